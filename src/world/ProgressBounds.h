#pragma once

// The highest values a player's progress takes. Play stops at each of them
// (and says so), the save holds each of them, and a saved value beyond one is
// unsound: the game, the save's check and --import-save all read them here.
namespace world {

// A hero stops levelling at this level.
inline constexpr int kMaxHeroLevel = 9999;
// A prestige reset no longer raises the reset level past this one.
inline constexpr int kMaxResetLevel = 100;
// The purse holds no more gold than this.
inline constexpr double kMaxGold = 1e15;
// Tap power is bought up to this level.
inline constexpr int kMaxTapPower = 10000;

}  // namespace world
