#include "shell/ScriptVerbs.h"

#include <algorithm>
#include <memory>
#include <string>

#include "actors/Actor.h"
#include "actors/Hero.h"
#include "flow/Director.h"
#include "flow/Player.h"
#include "platform/app/Application.h"
#include "services/SoundManager.h"
#include "shell/Game.h"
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

float number(const Args& args, size_t i) { return std::stof(args[i]); }

void touch(ScriptVerbs::Context& c, TouchPhase phase, const Args& args) {
  c.app.stage().touch(phase, number(args, 0), number(args, 1));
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
  platform::Point p{world::kTileSize * number(args, 0) + world::kHalfTile,
                    world::kTileSize * number(args, 1) + world::kHalfTile};
  if (c.game.layers.main) p = c.game.layers.main->localToGlobal(p);
  tapAt(c, p);
}

void enter(ScriptVerbs::Context& c, const Args& args) {
  if (c.game.director)
    c.game.director->enterDungeon(std::clamp(static_cast<int>(number(args, 0)), 0, world::kDungeonCount - 1));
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
  const int level = std::stoi(args[0]);
  for (const auto& hero : player.heroes) {
    if (hero->level < level) hero->levelUp(level - hero->level, false);
    hero->fullHeal();
  }
}

// The argument's form: a number where one is wanted, a known key name.
std::string formError(Arg kind, const std::string& a) {
  switch (kind) {
    case Arg::Coordinate:
    case Arg::Number:
      return ScriptRunner::isNumber(a, true) ? "" : "'" + a + "' is not a number";
    case Arg::Cell:
    case Arg::Level:
      return ScriptRunner::isNumber(a, false) ? "" : "'" + a + "' is not a number";
    case Arg::Key:
      return ScriptRunner::keyCode(a) != 0 ? "" : "unknown key '" + a + "'";
    case Arg::File:
      return "";
    case Arg::Switch:
      return a == "on" || a == "off" ? "" : "'" + a + "' is not on or off";
  }
  return "";
}

// The argument's range, once every argument has the right form.
std::string rangeError(Arg kind, const std::string& a) {
  if (kind == Arg::Cell && (a.find('.') != std::string::npos || std::stoi(a) > world::kLastCell))
    return "cells go from 0 to " + std::to_string(world::kLastCell);
  if (kind == Arg::Level && (a.find_first_not_of("0123456789") != std::string::npos || std::stod(a) < 1 ||
                             std::stod(a) > ScriptVerbs::kMaxLevel))
    return "levels go from 1 to " + std::to_string(ScriptVerbs::kMaxLevel);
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
      {"enter", {Arg::Number}, kBefore, enter},
      {"nextfloor",
       {},
       kBefore,
       [](Context& c, const Args&) {
         if (c.game.director) c.game.director->nextLevel();
       }},
      {"openrooms", {}, kBefore, openRooms},
      {"party", {Arg::Level}, kBefore, party},
      {"screenshake", {Arg::Switch}, kBefore, screenshake},
      {"sound", {Arg::Switch}, kBefore, sound},
      {"screenshot", {Arg::File}, kAfter, [](Context& c, const Args& a) { c.screenshot(a[0]); }},
      {"dump", {Arg::File}, kAfter, [](Context& c, const Args& a) { c.dump(a[0]); }},
      {"quit", {}, kAfter, [](Context& c, const Args&) { c.app.quit(); }},
  };
  return verbs;
}

const ScriptVerbs::Verb* ScriptVerbs::find(std::string_view name) {
  const auto& verbs = all();
  auto it = std::find_if(verbs.begin(), verbs.end(), [name](const Verb& v) { return v.name == name; });
  return it == verbs.end() ? nullptr : &*it;
}

std::string ScriptVerbs::check(const Verb& verb, const std::vector<std::string>& args) {
  if (args.size() != verb.args.size())
    return "'" + std::string(verb.name) + "' takes " + std::to_string(verb.args.size()) + " argument(s)";
  // Every argument's form first, then the ranges.
  for (size_t i = 0; i < args.size(); ++i) {
    if (std::string why = formError(verb.args[i], args[i]); !why.empty()) return why;
  }
  for (size_t i = 0; i < args.size(); ++i) {
    if (std::string why = rangeError(verb.args[i], args[i]); !why.empty()) return why;
  }
  return "";
}
