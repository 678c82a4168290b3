// A seeded monkey plays with the loot of a raid: random taps, drags from the
// cells and from anywhere, hovers, Space, Shift and Control, the sell-all
// corner and its answer, with loot falling at the heroes' feet. After every
// frame every cell holds the widget of its record, no item is in two places,
// and every item ever seen is still somewhere, was used up, or was sold with
// its price credited exactly once.
#include <map>
#include <random>
#include <set>
#include <sstream>

#include "Gates.h"
#include "ItemDesk.h"
#include "actors/Item.h"
#include "flow/Confirm.h"
#include "items/Combinator.h"
#include "platform/app/Application.h"
#include "platform/system/RandomStream.h"
#include "services/InputManager.h"
#include "ui/ItemBoard.h"
#include "world/LevelManager.h"

namespace {

using nlohmann::json;

// The sanitizers' build runs several times slower; MD_GATES=long plays ten times as long.
const int kFrames = gates::pick(gates::kSanitized ? 10000 : 100000, gates::kSanitized ? 100000 : 1000000);

struct ItemMonkey : ItemDesk {
  platform::Application window;

  void SetUp() override {
    ASSERT_TRUE(window.init({.width = 1280, .height = 720, .headless = true}, nullptr));
    app = &window;
    MyUtils::seed(77);
    // Shakes move the world under the monkey's touches, so what is only seen
    // is seeded too (as the game seeds both streams from --seed), or the same
    // touches land elsewhere in every run.
    platform::RandomStream::cosmetic().seed(78);
    forgetTheLedger();
    WorldFixture::SetUp();
    window.stage().addChild(game);
    setUpDesk();
    for (const auto& h : player->heroes) h->levelUp(12, false);
    director->enterDungeon(0);
    player->onSold = [this](const json& record, double credited) { sold(record, credited); };
  }
  void TearDown() override {
    player->onSold = nullptr;
    ItemDesk::TearDown();
    game->removeFromParent();
    game.reset();
    app = nullptr;
  }

  void forgetTheLedger() {
    seen.clear();
    gone.clear();
    sales.clear();
    combined.clear();
    inCombining.clear();
    uidsHandedOut = 0;
    resetLevel = 0;
    inResetTutorial = false;
  }

  // The sale ledger: one unit of the record went for `credited` gold.
  void sold(const json& record, double credited) {
    EXPECT_EQ(credited, std::trunc(ItemScaling::number(record, "price"))) << record.dump();
    const json& id = ItemScaling::get(record, "UID");
    if (!id.is_number()) return;
    const int64_t uid = id.get<int64_t>();
    EXPECT_FALSE(gone.count(uid)) << "sold after it was gone: " << uid;
    ++sales[uid];
  }

  // Every place an item can be, by UID.
  std::map<int64_t, std::string> census() {
    std::map<int64_t, std::string> where;
    auto note = [&](const json& record, const std::string& place) {
      if (ItemScaling::isEmpty(record)) return;
      const json& id = ItemScaling::get(record, "UID");
      ASSERT_TRUE(id.is_number()) << place << " holds an item without identity";
      auto [it, fresh] = where.emplace(id.get<int64_t>(), place);
      EXPECT_TRUE(fresh) << "UID " << it->first << " in " << it->second << " and in " << place;
    };
    for (int r = 0; r < world::kInventoryRows; ++r) {
      for (int c = 0; c < world::kInventoryColumns; ++c) {
        const std::string place = "cell " + std::to_string(c) + "," + std::to_string(r);
        auto widget = panel->at(c, r);
        if (!widget || &widget->data() != grid->slot(c, r)) {
          ADD_FAILURE() << place << " has no widget on its record";
          continue;
        }
        const json& record = grid->at(c, r);
        EXPECT_EQ(widget->uid(), ItemScaling::isEmpty(record) ? -1 : ItemScaling::number(record, "UID", -2)) << place;
        note(record, place);
      }
    }
    for (size_t h = 0; h < player->heroes.size(); ++h) {
      for (const auto& [slot, record] : player->heroes[h]->equipment.map)
        note(record, "hero " + std::to_string(h) + " " + slot);
    }
    // Items put into the combining panel are still the player's (its result
    // is only the preview of the main item combined).
    const Combinator& combining = *player->combinator;
    note(combining.main, "combining main");
    note(combining.add, "combining add");
    return where;
  }

  void check(int frame) {
    SCOPED_TRACE("frame " + std::to_string(frame));
    const std::map<int64_t, std::string> now = census();
    // A reset gives up the heroes' equipment, whether or not its question
    // raises the reset level afterwards: the ledger starts over.
    const bool resetNow = player->tutorialState == TutorialState::Reset && !inResetTutorial;
    inResetTutorial = player->tutorialState == TutorialState::Reset;
    if (player->reset != resetLevel || resetNow) {
      resetLevel = player->reset;
      seen.clear();
    }
    // A combination uses up the two items in the combining panel and makes a
    // new one: the panel empties as a new UID is handed out.
    const Combinator& combining = *player->combinator;
    if (ItemScaling::isEmpty(combining.main) && ItemScaling::isEmpty(combining.add) &&
        player->lastItemUID > uidsHandedOut) {
      combined.insert(inCombining.begin(), inCombining.end());
    }
    inCombining.clear();
    for (const json* record : {&combining.main, &combining.add}) {
      if (!ItemScaling::isEmpty(*record)) inCombining.push_back(ItemScaling::number(*record, "UID", -1));
    }
    uidsHandedOut = player->lastItemUID;
    for (const auto& [uid, family] : seen) {
      if (now.count(uid)) continue;
      if (!gone.count(uid)) {
        EXPECT_TRUE(sales.count(uid) || combined.count(uid) || family == "usable")
            << "UID " << uid << " (" << family << ") vanished";
        gone.insert(uid);
      }
    }
    for (const auto& [uid, place] : now) {
      EXPECT_FALSE(gone.count(uid)) << "UID " << uid << " came back in " << place;
      if (!seen.count(uid)) seen[uid] = family(place);
    }
    if (auto dragged = director->player->itemBoard->drag.draggedItem()) {
      ASSERT_TRUE(dragged->image);
      EXPECT_EQ(dragged->image->parent(), game->layers.dragged.get());
    }
    for (int64_t uid : gone) seen.erase(uid);
  }

  // Plays `frames` frames, checking after each; gives the number of drags that
  // picked an item up. `course`, when given, gets a line every 100 frames:
  // where the world is shown, the purse, the items handed out, the floor, the
  // state and the heroes' cells.
  int play(int frames, std::vector<std::string>* course = nullptr) {
    std::mt19937 rnd(2026);
    auto chance = [&](double p) { return std::uniform_real_distribution<double>(0, 1)(rnd) < p; };
    auto coord = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rnd); };
    std::vector<std::string> loot;
    for (const auto& [key, record] : items().items()) {
      // Not the items that start the progression over: a reset gives up the heroes' equipment.
      if (ItemScaling::text(record, "family") != "gold" && record.dump().find("\"reset\"") == std::string::npos)
        loot.push_back(key);
    }
    platform::Stage& stage = window.stage();
    const float w = game->viewport.width, h = game->viewport.height;
    // The touch under way: its frames left and where it is heading.
    int touchLeft = -1;
    int drags = 0;
    float tx = 0, ty = 0, px = 0, py = 0;
    bool shift = false;

    for (int frame = 0; frame < frames; ++frame) {
      if (touchLeft > 0) {
        px += (tx - px) / static_cast<float>(touchLeft);
        py += (ty - py) / static_cast<float>(touchLeft);
        stage.touch(platform::TouchPhase::Moved, px, py);
        --touchLeft;
      } else if (touchLeft == 0) {
        stage.touch(platform::TouchPhase::Ended, tx, ty);
        touchLeft = -1;
      } else if (chance(0.08)) {
        // A drag: from a cell of the open panel most of the time, else from anywhere.
        auto from = panel->opened && chance(0.7) ? panel->at(static_cast<int>(rnd() % world::kInventoryColumns),
                                                             static_cast<int>(rnd() % world::kInventoryRows))
                                                 : nullptr;
        const platform::Point start = from ? from->screenCentre() : platform::Point{coord(0, w), coord(0, h)};
        px = start.x, py = start.y;
        tx = coord(0, w), ty = chance(0.3) ? coord(h - 60, h) : coord(0, h);
        touchLeft = static_cast<int>(rnd() % 12);
        stage.touch(platform::TouchPhase::Began, px, py);
        if (director->player->itemBoard->drag.draggedItem()) ++drags;
      } else if (chance(0.02)) {
        stage.touch(platform::TouchPhase::Hover, coord(0, w), coord(0, h));
      }
      if (chance(0.01)) {
        game->input->onKey(platform::KeyCode::Space, true, false);
        game->input->onKey(platform::KeyCode::Space, false, false);
      }
      if (chance(0.01)) game->input->onKey(platform::KeyCode::Shift, shift = !shift, false);
      if (chance(0.003)) game->input->onKey(platform::KeyCode::Control, chance(0.5), false);
      if (chance(0.002) && panel->opened) stage.touch(platform::TouchPhase::Began, 780, h - 10);
      if (!director->confirm.hidden && chance(0.05)) chance(0.5) ? director->confirm.yes() : director->confirm.no();
      if (chance(0.004)) player->inventoryPause = !player->inventoryPause;
      // Loot at the feet of a hero, to be picked up on its next step.
      if (chance(0.01) && director->inDungeon()) {
        if (auto first = player->firstLivingHero()) {
          auto item =
              sprites->make<Item>(ItemScaling::itemLevelUp(this->item(loot[rnd() % loot.size()]),
                                                                1 + static_cast<int>(rnd() % 20), player->reset),
                                       first->posX, first->posY);
          item->data["UID"] = player->lastItemUID++;
          first->pickUpItemAt(first->posX, first->posY);
        }
      }
      if (director->inBase() && chance(0.01)) director->enterDungeon(static_cast<int>(rnd() % 2));
      game->update(1.0 / 60);
      check(frame);
      if (HasFailure()) break;
      if (course && frame % 100 == 0) {
        std::ostringstream line;
        line << "frame " << frame << " world at " << game->layers.main->x << "," << game->layers.main->y << " gold "
             << player->gold() << " UID " << player->lastItemUID << " floor " << director->levelManager->currentLevel
             << " state " << static_cast<int>(director->state) << " heroes";
        for (const auto& hero : player->heroes) line << " " << hero->posX << "," << hero->posY;
        course->push_back(line.str());
      }
    }
    return drags;
  }

  std::string family(const std::string& place) {
    int c = 0, r = 0;
    if (std::sscanf(place.c_str(), "cell %d,%d", &c, &r) == 2) return ItemScaling::text(grid->at(c, r), "family");
    return "worn";
  }

  std::map<int64_t, std::string> seen;  // UID to family
  std::set<int64_t> gone;
  std::map<int64_t, int> sales;
  std::set<int64_t> combined;        // used up by a combination
  std::vector<int64_t> inCombining;  // in the combining panel after the last frame
  int64_t uidsHandedOut = 0;
  int resetLevel = 0;
  bool inResetTutorial = false;
};

TEST_F(ItemMonkey, NothingIsLostOrDuplicatedUnderRandomTouchesDragsAndKeys) {
  const int drags = play(kFrames);
  EXPECT_GT(seen.size() + gone.size(), 50u) << "the monkey saw enough items";
  EXPECT_FALSE(sales.empty());
  EXPECT_GT(drags, kFrames / 1000) << "the monkey picked items up";
}

// The same seeds play the same course: a second game in the same process,
// after the first, is shown, touched and played exactly as the first was.
TEST_F(ItemMonkey, TheSameSeedsPlayTheSameCourseAgain) {
  const int frames = gates::kSanitized ? 5000 : 20000;
  std::vector<std::string> first, second;
  play(frames, &first);
  TearDown();
  SetUp();
  play(frames, &second);
  ASSERT_EQ(first.size(), second.size());
  for (size_t i = 0; i < first.size(); ++i) ASSERT_EQ(first[i], second[i]) << "the courses part";
}

}  // namespace
