#pragma once
// A game's flow for tests of the world: it is where the test puts it, notes
// the moves the world asks for instead of making them, and keeps the clock,
// the live pieces and the party the test gives it.
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "actors/Bullet.h"
#include "actors/Party.h"
#include "flow/DirectorState.h"
#include "ui/Message.h"
#include "ui/Tooltip.h"
#include "world/EntityHandle.h"
#include "world/OwningList.h"
#include "world/TileEntity.h"
#include "world/WorldFlow.h"

class FakeFlow : public WorldFlow {
 public:
  explicit FakeFlow(const nlohmann::json& data) : data_(data) {}

  // Where the game is, as the director keeps it.
  DirectorState state = DirectorState::Dungeon;
  // The moves asked for, in order ("goBase", "enterDungeon 2", "nextLevel" ...).
  std::vector<std::string> moves;
  // The floor change an effect asked for, waiting (run it with runFloorChange()).
  std::function<void()> floorChange;
  std::string banner;
  // The remarks sayLater was given.
  std::vector<std::string> later;
  // Dungeon i is open when unlocked[i] is set (the wildlands always are).
  std::vector<bool> unlocked = std::vector<bool>(8, false);
  std::vector<int> unlockedDoors;
  int32_t tick = 0, sleep = 0;
  // The title screen's update counter.
  int32_t titleTicks = 0;
  OwningList<Bullet> bulletList;
  OwningList<Message> messageList;
  OwningList<Tooltip> tooltipList;
  EntityHandle<SpriteEntity> lastDeadHero;

  void runFloorChange() {
    if (auto change = std::exchange(floorChange, nullptr)) change();
  }

  bool onTitle() const override { return state == DirectorState::Menu; }
  bool inBase() const override { return state == DirectorState::Base || state == DirectorState::StartGame; }
  bool inBaseProper() const override { return state == DirectorState::Base; }
  bool inDungeon() const override { return state == DirectorState::Dungeon; }
  bool paused() const override { return state == DirectorState::Pause; }

  void goBase() override { moves.push_back("goBase"); }
  void enterDungeon(int index) override { moves.push_back("enterDungeon " + std::to_string(index)); }
  void nextLevel() override { moves.push_back("nextLevel"); }
  void goSecret() override { moves.push_back("goSecret"); }
  void pause() override { moves.push_back("pause"); }
  void resume() override { moves.push_back("resume"); }
  bool changeFloorSoon(std::function<void()> change) override {
    if (floorChange || !change) return false;
    floorChange = std::move(change);
    return true;
  }

  bool isUnlocked(int index) const override {
    return index == 0 || (index > 0 && index < static_cast<int>(unlocked.size()) && unlocked[index]);
  }
  double dungeonPrice(int) const override { return INFINITY; }
  void unlockDungeon(TileEntity& door) override { unlockedDoors.push_back(door.data.value("index", 0)); }

  void showBanner(const std::string& text) override { banner = text; }
  void sayLater(const std::string& text, double) override { later.push_back(text); }
  // As the director reads them: entry i of a list of the data file.
  std::string message(const std::string& list, int i) const override {
    auto lines = data_.find(list);
    if (lines == data_.end() || !lines->is_array() || i < 0 || i >= static_cast<int>(lines->size())) return "";
    const nlohmann::json& line = lines->at(static_cast<size_t>(i));
    return line.is_string() ? line.get<std::string>() : "";
  }

  int32_t worldTick() const override { return tick; }
  int32_t titleTick() const override { return titleTicks; }
  void freeze(int32_t frames) override { sleep = frames; }
  bool frozen() const override { return sleep != 0; }

  OwningList<Bullet>& bullets() override { return bulletList; }
  OwningList<Message>& floatingTexts() override { return messageList; }
  OwningList<Tooltip>& tooltips() override { return tooltipList; }
  void removeTooltips() override {
    for (Tooltip* t : tooltipList) t->remove();
  }

  void setParty(Party& party) { party_ = &party; }
  void heroFell(SpriteEntity* hero) override { lastDeadHero = hero; }
  SpriteEntity* lastFallenHero() const override { return lastDeadHero.get(); }

 private:
  const nlohmann::json& data_;
};
