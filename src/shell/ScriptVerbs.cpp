#include "shell/ScriptVerbs.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

#include "actors/Actor.h"
#include "actors/Hero.h"
#include "flow/Director.h"
#include "flow/Player.h"
#include "platform/app/Application.h"
#include "platform/display/Container.h"
#include "platform/system/MessageText.h"
#include "platform/system/OutputFile.h"
#include "services/SoundManager.h"
#include "shell/Game.h"
#include "shell/ScriptNumber.h"
#include "shell/ScriptRunner.h"
#include "world/LevelManager.h"
#include "world/Room.h"
#include "world/SpriteEntityManager.h"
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
std::shared_ptr<Actor> tapTarget(const Game& game, bool hero) {
  const Director* d = game.director.get();
  if (!d || d->state != DirectorState::Dungeon) return nullptr;
  std::shared_ptr<Actor> best;
  double bestScore = 0;
  if (hero) {
    for (const auto& h : d->player->heroes) {
      if (!h->alive() || h->life >= h->lifeMax) continue;
      const double share = static_cast<double>(h->life) / h->lifeMax;
      if (!best || share < bestScore) best = h, bestScore = share;
    }
    return best;
  }
  const std::shared_ptr<Hero> first = d->player->firstLivingHero();
  if (!first) return nullptr;
  for (const auto& e : d->spriteEntityManager->enemies) {
    auto a = std::dynamic_pointer_cast<Actor>(e);
    if (!a || !a->alive() || !a->image || !a->image->visible || !a->image->parent()) continue;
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
  const int code = ScriptRunner::keyCode(args[0]);
  if (press) c.app.onKey(true, code, false);
  if (release) c.app.onKey(false, code, false);
}

void tapCell(ScriptVerbs::Context& c, const Args& args) {
  platform::Point p{static_cast<float>(world::cellCentre(cell(args, 0))),
                    static_cast<float>(world::cellCentre(cell(args, 1)))};
  if (c.game.layers.main) p = c.game.layers.main->localToGlobal(p);
  tapAt(c, p);
}

// A run can begin on the title screen: the game is started first, as a tap would.
void enter(ScriptVerbs::Context& c, const Args& args) {
  if (c.game.director) c.game.director->startGame();
  if (c.game.director)
    c.game.director->enterDungeon(static_cast<int>(ScriptNumber::whole(args[0], kDungeon).value_or(0)));
}

void openRooms(ScriptVerbs::Context& c, const Args&) {
  if (!c.game.director) return;
  for (auto& room : c.game.director->levelManager->roomList) room->open();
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
    auto hero = player.createHero(key);
    if (hero && player.firstHero() != hero.get()) hero->addTo(player.firstHero()->posX, player.firstHero()->posY);
  }
  const int level = static_cast<int>(ScriptNumber::whole(args[0], kLevel).value_or(1));
  for (const auto& hero : player.heroes) {
    if (hero->level < level) hero->levelUp(level - hero->level, false);
    hero->fullHeal();
  }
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

// What is wrong with one argument, or an empty text.
std::string argumentError(Arg kind, const std::string& a) {
  std::string why;
  switch (kind) {
    case Arg::Coordinate:
      ScriptNumber::decimal(a, kCoordinate, &why);
      return why;
    case Arg::Cell:
      ScriptNumber::whole(a, kCell, &why);
      return why;
    case Arg::Dungeon:
      ScriptNumber::whole(a, kDungeon, &why);
      return why;
    case Arg::Level:
      ScriptNumber::whole(a, kLevel, &why);
      return why;
    case Arg::Key:
      return ScriptRunner::keyError(a);
    case Arg::File:
      return platform::OutputFile::refusal(a, platform::OutputFile::Mode::Replace);
    case Arg::Switch:
      return a == "on" || a == "off" ? "" : platform::MessageText::quote(a) + " is not on or off";
    case Arg::Control: {
      const auto& names = ScriptVerbs::controlNames();
      return std::find(names.begin(), names.end(), a) != names.end()
                 ? ""
                 : platform::MessageText::quote(a) + " is not a control's name";
    }
  }
  return "";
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
      {"tapenemy", {}, kBefore, [](Context& c, const Args&) { tapActor(c, false); }},
      {"taphero", {}, kBefore, [](Context& c, const Args&) { tapActor(c, true); }},
      {"key", {Arg::Key}, kBefore, [](Context& c, const Args& a) { key(c, a, true, true); }},
      {"keydown", {Arg::Key}, kBefore, [](Context& c, const Args& a) { key(c, a, true, false); }},
      {"keyup", {Arg::Key}, kBefore, [](Context& c, const Args& a) { key(c, a, false, true); }},
      {"enter", {Arg::Dungeon}, kBefore, enter},
      {"nextfloor",
       {},
       kBefore,
       [](Context& c, const Args&) {
         if (c.game.director) c.game.director->nextLevel();
       }},
      {"openrooms", {}, kBefore, openRooms},
      {"party", {Arg::Level}, kBefore, party},
      {"press", {Arg::Control}, kBefore, press},
      {"screenshake", {Arg::Switch}, kBefore, screenshake},
      {"sound", {Arg::Switch}, kBefore, sound},
      {"screenshot", {Arg::File}, kAfter, [](Context& c, const Args& a) { c.screenshot(a[0]); }},
      {"dump", {Arg::File}, kAfter, [](Context& c, const Args& a) { c.dump(a[0]); }},
      {"quit", {}, kAfter, [](Context& c, const Args&) { c.app.quit(); }},
  };
  return verbs;
}

const std::vector<std::string_view>& ScriptVerbs::controlNames() {
  static const std::vector<std::string_view> names{
      // The title and pause screens.
      "titleMoreGames", "storeAndroid", "storeIos", "exit", "shader", "screenshake", "inventoryPause", "delete"};
  return names;
}

const ScriptVerbs::Verb* ScriptVerbs::find(std::string_view name) {
  const auto& verbs = all();
  auto it = std::find_if(verbs.begin(), verbs.end(), [name](const Verb& v) { return v.name == name; });
  return it == verbs.end() ? nullptr : &*it;
}

std::string ScriptVerbs::check(const Verb& verb, const std::vector<std::string>& args) {
  if (args.size() != verb.args.size())
    return "'" + std::string(verb.name) + "' takes " + std::to_string(verb.args.size()) + " argument(s)";
  for (size_t i = 0; i < args.size(); ++i) {
    if (std::string why = argumentError(verb.args[i], args[i]); !why.empty()) return why;
  }
  return "";
}
