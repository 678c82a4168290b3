#include "flow/BaseHint.h"

#include <optional>

#include "actors/Hero.h"
#include "core/MyUtils.h"
#include "flow/Director.h"
#include "flow/Player.h"
#include "ui/Tooltip.h"
#include "world/LevelManager.h"
#include "world/TileEntity.h"
#include "world/WorldConstants.h"

void BaseHint::arrived() {
  said.clear();
  wait_ = kDelayFrames;
  due_ = true;
}

std::string BaseHint::text() const {
  if (!director_.inBase()) return "";
  const LevelManager& level = *director_.levelManager;
  const Player& player = *director_.player;
  // The doors the base shows (a small party sees fewer); the gate of The
  // End only once its label is up, with every other door open.
  auto doorName = [&level, &player](int index) -> std::optional<std::string> {
    if (index == world::kTheEnd && std::to_string(player.dungeons).find("1111") == std::string::npos)
      return std::nullopt;
    const auto door = level.labelledDoor(index);
    if (!door || !door->image || door->image->name.empty()) return std::nullopt;
    return door->image->name;
  };
  const std::string autoPart = "or tap AUTO to raid on your own";
  for (int i = 0; i <= world::kTheEnd; ++i) {
    if (i >= world::kBossDungeons && i != world::kTheEnd) continue;
    const std::optional<std::string> door = doorName(i);
    if (door && level.doorAffordable(i) == std::optional<bool>(true)) {
      return "Unlock " + *door + " for " + MyUtils::ezNum(director_.dungeonPrice(i)) + "$, " + autoPart;
    }
  }
  std::optional<std::string> next, deepest;
  for (int i = 0; i < world::kBossDungeons; ++i) {
    const std::optional<std::string> door = doorName(i);
    if (!door || !director_.isUnlocked(i)) continue;
    deepest = door;
    const bool beaten = i < static_cast<int>(player.bosses.size()) && player.bosses[i];
    if (!beaten) next = door;
  }
  if (!next) next = deepest;
  if (!next) return "Tap AUTO to raid on your own";
  return "Enter " + *next + ", " + autoPart;
}

void BaseHint::update() {
  // Out of the base the visit, and its hint, are over.
  if (!director_.inBase()) {
    said.clear();
    due_ = false;
  }
  if (!due_) return;
  const Player& player = *director_.player;
  // AUTO on (the party leaves by itself) or a lesson: nothing to hint this visit.
  if (player.autoRaid || player.tutorialState != TutorialState::Ended) {
    due_ = false;
    return;
  }
  if (wait_ > 0) {
    --wait_;
    return;
  }
  if (!director_.confirm.hidden) return;
  for (const Tooltip* t : director_.tooltipList) {
    if (t->target.actor && !t->dueRemove && !t->removed()) return;
  }
  Hero* hero = player.firstLivingHero();
  const std::string hint = text();
  if (!hero || hint.empty()) return;
  due_ = false;
  said = hint;
  hero->say(hint, true, kKeepSeconds);
}

nlohmann::json BaseHint::toJson() const { return {{"said", said}, {"due", due_}}; }
