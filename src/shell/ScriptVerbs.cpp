#include "shell/ScriptVerbs.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include "actors/Actor.h"
#include "actors/Enemy.h"
#include "actors/Hero.h"
#include "flow/Controls.h"
#include "flow/Director.h"
#include "flow/Player.h"
#include "flow/SaveData.h"
#include "items/Equipment.h"
#include "items/InventoryGrid.h"
#include "items/ItemScaling.h"
#include "items/ItemView.h"
#include "platform/app/Application.h"
#include "platform/display/Container.h"
#include "platform/display/KeyCode.h"
#include "platform/system/MessageText.h"
#include "platform/system/OutputFile.h"
#include "services/SoundManager.h"
#include "shell/Game.h"
#include "shell/ScriptNumber.h"
#include "shell/ScriptRunner.h"
#include "ui/Inventory.h"
#include "ui/ItemUI.h"
#include "ui/Portrait.h"
#include "world/LevelManager.h"
#include "world/ProgressBounds.h"
#include "world/Room.h"
#include "world/SpriteEntityManager.h"
#include "world/TileEntity.h"
#include "world/TileEntityManager.h"
#include "world/WorldConstants.h"

namespace {

using Args = std::vector<std::string>;
using Arg = ScriptVerbs::Arg;
using When = ScriptVerbs::When;
using platform::TouchPhase;

constexpr ScriptNumber::Kind kCoordinate{"number", "stage coordinates", -100000, 100000};
constexpr ScriptNumber::Kind kCell{"number", "cells", 0, world::kLastCell};
constexpr ScriptNumber::Kind kDungeon{"number", "dungeons", 0, world::kDungeonCount - 1};
constexpr ScriptNumber::Kind kLevel{"number", "levels", 1, ScriptVerbs::kMaxLevel};
constexpr ScriptNumber::Kind kHero{"number", "heroes", 0, 3};
constexpr ScriptNumber::Kind kFrames{"number", "frames", 1, ScriptVerbs::kMaxFrames};
constexpr ScriptNumber::Kind kColumn{"number", "inventory columns", 0, world::kInventoryColumns - 1};
constexpr ScriptNumber::Kind kRow{"number", "inventory rows", 0, world::kInventoryRows - 1};
// The frames a drag lasts when its script line does not say.
constexpr int kDragFrames = 10;

// Arguments were checked when the script was read.
float coordinate(const Args& args, size_t i) { return ScriptNumber::decimal(args[i], kCoordinate).value_or(0); }
int cell(const Args& args, size_t i) { return static_cast<int>(ScriptNumber::whole(args[i], kCell).value_or(0)); }

void touch(ScriptVerbs::Context& c, TouchPhase phase, const Args& args) {
  c.app.stage().touch(phase, coordinate(args, 0), coordinate(args, 1));
}

void tapAt(ScriptVerbs::Context& c, platform::Point p) {
  c.app.stage().touch(TouchPhase::Began, p.x, p.y);
  c.app.stage().touch(TouchPhase::Ended, p.x, p.y);
}

// What the tapenemy and taphero verbs touch: the shown living enemy nearest
// the first living hero, or the living hero with the smallest share of life.
Actor* tapTarget(const Game& game, bool hero) {
  const Director* d = game.director.get();
  if (!d || d->state != DirectorState::Dungeon) return nullptr;
  Actor* best = nullptr;
  double bestScore = 0;
  if (hero) {
    for (Hero* h : d->player->heroes) {
      if (!h->alive() || h->life >= h->lifeMax) continue;
      const double share = static_cast<double>(h->life) / h->lifeMax;
      if (!best || share < bestScore) best = h, bestScore = share;
    }
    return best;
  }
  const Hero* first = d->player->firstLivingHero();
  if (!first) return nullptr;
  for (Enemy* a : d->spriteEntityManager->enemies) {
    if (!a->alive() || !a->image || !a->image->visible || !a->image->parent()) continue;
    const double dist = first->getDistTo(*a);
    if (!best || dist < bestScore) best = a, bestScore = dist;
  }
  return best;
}

// A player's tap: on the shown enemy nearest the party, or on the most hurt hero.
void tapActor(ScriptVerbs::Context& c, bool hero) {
  if (auto target = tapTarget(c.game, hero)) tapAt(c, c.game.layers.sprite->localToGlobal(target->bodyCentre()));
}

void key(ScriptVerbs::Context& c, const Args& args, bool press, bool release) {
  const auto key = static_cast<platform::KeyCode>(ScriptRunner::keyCode(args[0]));
  if (press) c.app.onKey(true, key, false);
  if (release) c.app.onKey(false, key, false);
}

void tapCell(ScriptVerbs::Context& c, const Args& args) {
  platform::Point p{static_cast<float>(world::cellCentre(cell(args, 0))),
                    static_cast<float>(world::cellCentre(cell(args, 1)))};
  if (c.game.layers.main) p = c.game.layers.main->localToGlobal(p);
  tapAt(c, p);
}

// A run can begin on the title screen: the game is started first, as a tap would.
void enter(ScriptVerbs::Context& c, const Args& args) {
  if (c.game.director) c.game.director->controls->startGame();
  if (c.game.director)
    c.game.director->enterDungeon(static_cast<int>(ScriptNumber::whole(args[0], kDungeon).value_or(0)));
}

void openRooms(ScriptVerbs::Context& c, const Args&) {
  if (!c.game.director) return;
  for (auto& room : c.game.director->levelManager->roomList) room->open();
}

// The auto-raid switch, as its button sets it but shown or not; a run can
// begin on the title screen: the game is started first, as a tap would.
void autoRaid(ScriptVerbs::Context& c, const Args& args) {
  Director* d = c.game.director.get();
  if (!d) return;
  d->controls->startGame();
  if (args[0] == "on")
    d->player->switchAutoRaidOn();
  else
    d->player->switchAutoRaidOff();
}

// The saved screen-shake option (the pause screen's button flips it, with a sample shake).
void screenshake(ScriptVerbs::Context& c, const Args& args) {
  if (c.game.director && c.game.director->player) c.game.director->player->screenshake = args[0] == "on";
}

// The player's sound switch: music and effects off, or on again with the last music.
void sound(ScriptVerbs::Context& c, const Args& args) {
  c.game.soundEnabled = args[0] == "on";
  if (!c.game.soundManager) return;
  if (c.game.soundEnabled) {
    c.game.soundManager->resume();
  } else {
    c.game.soundManager->stop();
  }
}

// All four heroes, each raised to the level (without spending experience) and
// at full life: a strong party for checking the deep dungeons. Heroes who
// join now stand with the first hero until the party is placed again.
void party(ScriptVerbs::Context& c, const Args& args) {
  Director* d = c.game.director.get();
  if (!d) return;
  Player& player = *d->player;
  for (const char* key : {"warrior", "healer", "archer", "wizard"}) {
    const bool present = std::any_of(player.heroes.begin(), player.heroes.end(),
                                     [key](const auto& h) { return h->data.value("texture", "") == key; });
    if (present) continue;
    Hero* hero = player.createHero(key);
    if (hero && player.firstHero() != hero) hero->addTo(player.firstHero()->posX, player.firstHero()->posY);
  }
  const int level = static_cast<int>(ScriptNumber::whole(args[0], kLevel).value_or(1));
  for (const auto& hero : player.heroes) {
    if (hero->level < level) hero->levelUp(level - hero->level, false);
    hero->fullHeal();
  }
}

// Item templates of the data file in their order, without the gold piles.
std::vector<const nlohmann::json*> itemTemplates(const Game& game) {
  std::vector<const nlohmann::json*> out;
  if (!game.json || !game.json->contains("Items")) return out;
  for (const auto& [key, t] : game.json->at("Items").items()) {
    (void)key;
    if (!ItemView(t).is(ItemFamily::Gold)) out.push_back(&t);
  }
  return out;
}

// A copy of a template at a level, with its identity.
nlohmann::json madeItem(Player& player, const nlohmann::json& t, int level) {
  const bool usable = ItemView(t).is(ItemFamily::Usable);
  nlohmann::json item = ItemScaling::itemLevelUp(t, level, player.reset, !usable);
  int64_t counter = player.lastItemUID;
  ItemScaling::assignUID(item, counter);
  player.lastItemUID = counter;
  player.ledger.arrived(item, ItemLedger::Entry::Given);
  return item;
}

// Every hero in a full set: a one-handed weapon, a shield, chest, head,
// boots and five rings, each hero other pieces, brought to level 5.
void gear(ScriptVerbs::Context& c, const Args&) {
  Director* d = c.game.director.get();
  if (!d) return;
  const auto templates = itemTemplates(c.game);
  int hero = 0;
  for (const auto& h : d->player->heroes) {
    std::map<std::string, int> seen;
    for (const char* family : {"weapon", "shield", "chest", "head", "boots", "ring", "ring", "ring", "ring", "ring"}) {
      const int wanted = hero + seen[family]++ * 4;
      int n = 0;
      for (const nlohmann::json* t : templates) {
        if (ItemView(*t).familyName() != family || ItemScaling::isTwoHanded(*t)) continue;
        if (n++ < wanted) continue;
        h->equipment.autoEquip(madeItem(*d->player, *t, 5));
        break;
      }
    }
    ++hero;
  }
}

// The inventory filled with items of every kind: levelled equipment, stacks of
// potions, every seventeenth piece soulbound.
void stock(ScriptVerbs::Context& c, const Args&) {
  Director* d = c.game.director.get();
  if (!d) return;
  const auto templates = itemTemplates(c.game);
  InventoryGrid& grid = *d->player->inventory;
  for (size_t i = 0; i < 500 && !templates.empty() && !grid.isFull(); ++i) {
    nlohmann::json item = madeItem(*d->player, *templates[(i * 7) % templates.size()], 3 + static_cast<int>(i % 7));
    if (i % 17 == 0 && !ItemScaling::isStackable(item)) item["soulbound"] = true, item["charges"] = 1;
    grid.add(item, false);
  }
  grid.reorder();
  d->player->inventoryReloaded();
}

// A player's tap on the base door of a dungeon where it is drawn (entering it,
// or buying it when the purse allows). Away from the base there is no door to
// tap: the run goes on and says so.
void door(ScriptVerbs::Context& c, const Args& args) {
  Director* d = c.game.director.get();
  const int index = static_cast<int>(ScriptNumber::whole(args[0], kDungeon).value_or(0));
  const TileEntity* found = nullptr;
  if (d && d->inBase()) {
    for (const auto& tile : d->tileEntityManager->tiles.flat()) {
      if (tile && tile->image && tile->image->parent() && tile->data.value("index", -1) == index) found = tile.get();
    }
  }
  if (!found) {
    std::fprintf(stderr, "door %d: no door of that dungeon is shown\n", index);
    return;
  }
  const platform::Rect r = found->image->bounds(nullptr);
  tapAt(c, {r.x + r.width / 2, r.y + r.height / 2});
}

// The reset level raised to N, as after that many resets once the tutorial
// that follows is over: the auto-sell control and the combining panel show.
void resetLevel(ScriptVerbs::Context& c, const Args& args) {
  Director* d = c.game.director.get();
  if (!d) return;
  int level = static_cast<int>(ScriptNumber::whole(args[0], kLevel).value_or(1));
  // No further than play itself goes.
  if (level > world::kMaxResetLevel) {
    std::fprintf(stderr, "resetlevel %d: the highest reset level is %d; it is set to that\n", level,
                 world::kMaxResetLevel);
    level = world::kMaxResetLevel;
  }
  d->player->reset = level;
  d->player->showHUDForStart();
}

// The shown object of that name nearest the front: the last one drawn whose
// every ancestor is visible. Null when none is shown.
const platform::DisplayObject* shownControl(const platform::DisplayObject& node, std::string_view name) {
  if (!node.visible || node.alpha <= 0) return nullptr;
  const platform::DisplayObject* found = node.name == name ? &node : nullptr;
  if (const auto* box = dynamic_cast<const platform::Container*>(&node)) {
    for (const auto& child : box->children()) {
      if (const auto* inChild = shownControl(*child, name)) found = inChild;
    }
  }
  return found;
}

// A player's tap on a control where it is drawn. A control that is not shown
// cannot be pressed: the run goes on and says so.
void press(ScriptVerbs::Context& c, const Args& args) {
  const platform::DisplayObject* control = shownControl(c.app.stage(), args[0]);
  if (!control) {
    std::fprintf(stderr, "press %s: that control is not shown\n", args[0].c_str());
    return;
  }
  const platform::Rect r = control->bounds(nullptr);
  tapAt(c, {r.x + r.width / 2, r.y + r.height / 2});
}

// A finger put down at `from`, moved in a straight line over `frames` frames
// and lifted at `to`: one move a frame, the last one on `to`, then the end.
void dragBetween(ScriptVerbs::Context& c, platform::Point from, platform::Point to, int frames) {
  c.app.stage().touch(TouchPhase::Began, from.x, from.y);
  auto text = [](float v) { return std::to_string(v); };
  for (int i = 1; i <= frames; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(frames);
    const float x = from.x + (to.x - from.x) * t, y = from.y + (to.y - from.y) * t;
    c.later(static_cast<uint64_t>(i), "move", {text(x), text(y)});
  }
  c.later(static_cast<uint64_t>(frames), "up", {text(to.x), text(to.y)});
}

int dragFrames(const Args& args, size_t i) {
  return args.size() > i ? static_cast<int>(ScriptNumber::whole(args[i], kFrames).value_or(kDragFrames)) : kDragFrames;
}

void drag(ScriptVerbs::Context& c, const Args& args) {
  dragBetween(c, {coordinate(args, 0), coordinate(args, 1)}, {coordinate(args, 2), coordinate(args, 3)},
              dragFrames(args, 4));
}

// A drag that starts on the middle of an inventory cell's picture, wherever
// the panel is now.
void dragCell(ScriptVerbs::Context& c, const Args& args) {
  const Director* d = c.game.director.get();
  const Inventory* panel = d ? d->player->inventoryPanel.get() : nullptr;
  const int column = static_cast<int>(ScriptNumber::whole(args[0], kColumn).value_or(0));
  const int row = static_cast<int>(ScriptNumber::whole(args[1], kRow).value_or(0));
  std::shared_ptr<ItemUI> widget = panel ? panel->at(column, row) : nullptr;
  if (!widget) {
    std::fprintf(stderr, "dragcell %d %d: that cell holds no widget\n", column, row);
    return;
  }
  dragBetween(c, widget->screenCentre(), {coordinate(args, 2), coordinate(args, 3)}, dragFrames(args, 4));
}

// The range of an argument kind that is a whole number; null for the other kinds.
const ScriptNumber::Kind* wholeKind(Arg kind) {
  static const std::pair<Arg, const ScriptNumber::Kind*> kinds[] = {
      {Arg::Cell, &kCell},     {Arg::Dungeon, &kDungeon}, {Arg::Level, &kLevel}, {Arg::Frames, &kFrames},
      {Arg::Column, &kColumn}, {Arg::Row, &kRow},         {Arg::Hero, &kHero}};
  for (const auto& [arg, range] : kinds) {
    if (arg == kind) return range;
  }
  return nullptr;
}

// A drag that starts on the middle of a hero's equipment slot, wherever its
// portrait is now. A hero the party does not have, or a slot of a folded
// portrait, is said so and the run goes on.
void dragSlot(ScriptVerbs::Context& c, const Args& args) {
  Director* d = c.game.director.get();
  const size_t at = static_cast<size_t>(ScriptNumber::whole(args[0], kHero).value_or(0));
  auto* portrait =
      d && at < d->player->heroes.size() ? dynamic_cast<Portrait*>(d->player->heroes[at]->portrait.get()) : nullptr;
  if (!portrait) {
    std::fprintf(stderr, "dragslot %s: the party has no such hero\n", args[0].c_str());
    return;
  }
  const platform::Point from = portrait->slotCentre(args[1]);
  const platform::Stage& stage = c.app.stage();
  if (from.x < 0 || from.y < 0 || from.x > stage.stageWidth || from.y > stage.stageHeight) {
    std::fprintf(stderr, "dragslot %s %s: that slot is not shown (the portrait is folded away)\n", args[0].c_str(),
                 args[1].c_str());
    return;
  }
  dragBetween(c, from, {coordinate(args, 2), coordinate(args, 3)}, dragFrames(args, 4));
}

// How good an item is to the wearbest habit: its level first, then its rarity.
std::pair<double, int> worth(const nlohmann::json& record) {
  static const std::map<std::string, int> kRank{{"uncommon", 1}, {"epic", 2}, {"legendary", 3}, {"combine", 4}};
  const nlohmann::json& level = ItemView(record).level();
  auto rank = kRank.find(ItemView(record).rarityName());
  return {level.is_number() ? level.get<double>() : 0, rank == kRank.end() ? 0 : rank->second};
}

// A player's habit after a raid: every hero in party order puts on, slot by
// slot, the best item of the inventory for that slot when it beats what the
// slot holds. What comes off goes back to the inventory.
void wearBest(ScriptVerbs::Context& c, const Args&) {
  Director* d = c.game.director.get();
  if (!d || !d->player->inventory) return;
  InventoryGrid& inventory = *d->player->inventory;
  for (const auto& hero : d->player->heroes) {
    for (const Equipment::Slot& slot : Equipment::slots()) {
      const std::string family = std::string(slot.name).rfind("ring", 0) == 0 ? "ring" : slot.name;
      std::optional<Cell> best;
      const nlohmann::json* worn = hero->equipment.getItem(slot.name);
      std::pair<double, int> bar = worn ? worth(*worn) : std::pair<double, int>{-1, -1};
      for (int i = 0; i < world::kInventoryColumns * world::kInventoryRows; ++i) {
        const Cell cell{i % world::kInventoryColumns, i / world::kInventoryColumns};
        const nlohmann::json& record = inventory.at(cell.x, cell.y);
        if (ItemView(record).familyName() != family || worth(record) <= bar) continue;
        best = cell, bar = worth(record);
      }
      if (best) hero->equipment.equip(inventory.remove(best->x, best->y), slot.index);
    }
  }
}

// What is wrong with one argument, or an empty text.
std::string argumentError(Arg kind, const std::string& a) {
  std::string why;
  if (const ScriptNumber::Kind* whole = wholeKind(kind)) {
    ScriptNumber::whole(a, *whole, &why);
    return why;
  }
  switch (kind) {
    case Arg::Coordinate:
      ScriptNumber::decimal(a, kCoordinate, &why);
      return why;
    case Arg::Key:
      return ScriptRunner::keyError(a);
    case Arg::File:
      return platform::OutputFile::refusal(a, platform::OutputFile::Mode::Replace);
    case Arg::Switch:
      return a == "on" || a == "off" ? "" : platform::MessageText::quote(a) + " is not on or off";
    case Arg::Slot:
      return Equipment::slotToIndex(a) ? "" : platform::MessageText::quote(a) + " is not an equipment slot";
    case Arg::Control: {
      const auto& names = ScriptVerbs::controlNames();
      return std::find(names.begin(), names.end(), a) != names.end()
                 ? ""
                 : platform::MessageText::quote(a) + " is not a control's name";
    }
    default:
      return "";
  }
}

}  // namespace

const std::vector<ScriptVerbs::Verb>& ScriptVerbs::all() {
  constexpr When kBefore = When::BeforeUpdate, kAfter = When::AfterUpdate;
  const std::vector<Arg> xy{Arg::Coordinate, Arg::Coordinate};
  static const std::vector<Verb> verbs{
      {"tap", xy, kBefore,
       [](Context& c, const Args& a) {
         touch(c, TouchPhase::Began, a);
         touch(c, TouchPhase::Ended, a);
       }},
      {"down", xy, kBefore, [](Context& c, const Args& a) { touch(c, TouchPhase::Began, a); }},
      {"move", xy, kBefore, [](Context& c, const Args& a) { touch(c, TouchPhase::Moved, a); }},
      {"up", xy, kBefore, [](Context& c, const Args& a) { touch(c, TouchPhase::Ended, a); }},
      {"hover", xy, kBefore, [](Context& c, const Args& a) { touch(c, TouchPhase::Hover, a); }},
      {"tapcell", {Arg::Cell, Arg::Cell}, kBefore, tapCell},
      {"drag", {Arg::Coordinate, Arg::Coordinate, Arg::Coordinate, Arg::Coordinate, Arg::Frames}, kBefore, drag, 1},
      {"dragcell", {Arg::Column, Arg::Row, Arg::Coordinate, Arg::Coordinate, Arg::Frames}, kBefore, dragCell, 1},
      {"tapenemy", {}, kBefore, [](Context& c, const Args&) { tapActor(c, false); }},
      {"taphero", {}, kBefore, [](Context& c, const Args&) { tapActor(c, true); }},
      {"key", {Arg::Key}, kBefore, [](Context& c, const Args& a) { key(c, a, true, true); }},
      {"keydown", {Arg::Key}, kBefore, [](Context& c, const Args& a) { key(c, a, true, false); }},
      {"keyup", {Arg::Key}, kBefore, [](Context& c, const Args& a) { key(c, a, false, true); }},
      {"enter", {Arg::Dungeon}, kBefore, enter},
      {"door", {Arg::Dungeon}, kBefore, door},
      {"nextfloor",
       {},
       kBefore,
       [](Context& c, const Args&) {
         if (c.game.director) c.game.director->nextLevel();
       }},
      {"openrooms", {}, kBefore, openRooms},
      {"party", {Arg::Level}, kBefore, party},
      {"press", {Arg::Control}, kBefore, press},
      {"wearbest", {}, kBefore, wearBest},
      {"dragslot", {Arg::Hero, Arg::Slot, Arg::Coordinate, Arg::Coordinate, Arg::Frames}, kBefore, dragSlot, 1},
      {"resetlevel", {Arg::Level}, kBefore, resetLevel},
      {"screenshake", {Arg::Switch}, kBefore, screenshake},
      {"autoraid", {Arg::Switch}, kBefore, autoRaid},
      {"sound", {Arg::Switch}, kBefore, sound},
      {"screenshot", {Arg::File}, kAfter, [](Context& c, const Args& a) { c.screenshot(a[0]); }},
      {"dump", {Arg::File}, kAfter, [](Context& c, const Args& a) { c.dump(a[0]); }},
      {"quit", {}, kAfter, [](Context& c, const Args&) { c.app.quit(); }},
      {"save",
       {},
       kBefore,
       [](Context& c, const Args&) {
         if (c.game.director) c.game.director->saveData->save();
       }},
      {"deletesave",
       {},
       kBefore,
       [](Context& c, const Args&) {
         if (c.game.director) c.game.director->saveData->clear();
       }},
      {"gear", {}, kBefore, gear},
      {"stock", {}, kBefore, stock},
  };
  return verbs;
}

const std::vector<std::string_view>& ScriptVerbs::controlNames() {
  static const std::vector<std::string_view> names{
      "inventory",
      "portraitBg",  // a hero's portrait panel: folds it one step (the front-most hero's)
      "extendedBg",  // a hero's extended panel with the combat values
      "yes",         // the yes/no dialog's halves
      "no",
      // The HUD.
      "tapPower",
      "autoSellUp",
      "autoSellDown",
      "sound",
      "pause",
      "moreGames",
      "autoRaid",
      "combinator",
      "combinePrice",
      // The title and pause screens.
      "titleMoreGames",
      "storeAndroid",
      "storeIos",
      "exit",
      "shader",
      "screenshake",
      "inventoryPause",
      "delete",
      // The statistics panel over the pause screen: its button, and the tap that closes it.
      "stats",
      "statsClose",
      // The welcome-back screen.
      "awaySkip",
      "awayClose",
  };
  return names;
}

const ScriptVerbs::Verb* ScriptVerbs::find(std::string_view name) {
  const auto& verbs = all();
  auto it = std::find_if(verbs.begin(), verbs.end(), [name](const Verb& v) { return v.name == name; });
  return it == verbs.end() ? nullptr : &*it;
}

std::string ScriptVerbs::check(const Verb& verb, const std::vector<std::string>& args) {
  const size_t most = verb.args.size(), least = most - std::min(verb.optional, most);
  if (args.size() < least || args.size() > most) {
    const std::string count =
        least == most ? std::to_string(most) : std::to_string(least) + " or " + std::to_string(most);
    return "'" + std::string(verb.name) + "' takes " + count + " argument(s)";
  }
  for (size_t i = 0; i < args.size(); ++i) {
    if (std::string why = argumentError(verb.args[i], args[i]); !why.empty()) return why;
  }
  return "";
}
