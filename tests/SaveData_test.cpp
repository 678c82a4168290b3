// The saved game: what a save keeps, what a restart brings back, and what a
// damaged record still gives.
#include "flow/SaveData.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <random>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sys/stat.h>

#include "actors/Hero.h"
#include "flow/Controls.h"
#include "flow/Director.h"
#include "flow/Player.h"
#include "flow/SaveField.h"
#include "flow/SaveRecord.h"
#include "items/Combinator.h"
#include "items/InventoryGrid.h"
#include "items/ItemScaling.h"
#include "platform/app/Application.h"
#include "platform/audio/AudioSystem.h"
#include "platform/display/TouchEvent.h"
#include "platform/system/KeyValueStore.h"
#include "platform/system/TimerQueue.h"
#include "platform/system/WebOpener.h"
#include "shell/Game.h"
#include "shell/ScriptVerbs.h"
#include "shell/StateDump.h"
#include "ui/HudControls.h"
#include "ui/Inventory.h"
#include "ui/Wallet.h"
#include "world/ProgressBounds.h"
#include "world/TileEntity.h"
#include "world/TileEntityManager.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// A whole game (no window) on a data folder of its own; restart() ends it as
// quitting does and starts the next one on the same folder.
class SavedGame : public ::testing::Test {
 protected:
  // The services stand before game because members are destroyed in reverse order: the game holds
  // pointers to them and has to go first.
  platform::AudioSystem audio;
  // The clock always reads 0, so no time passes for the timers in these tests.
  platform::TimerQueue timers{[] { return uint64_t{0}; }};
  platform::WebOpener web;
  platform::Application app;  // for the script verbs; never opened
  fs::path dir;
  std::shared_ptr<Game> game;

  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "md-save-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir = pattern;
    start();
  }
  void TearDown() override {
    game.reset();
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  void start(const std::string& folder = "") {
    GameServices s;
    s.audio = &audio;
    s.timers = &timers;
    s.web = &web;
    s.dataDir = folder.empty() ? dir.string() : folder;
    game = Game::create(s, false, true, 800, 450);
    ASSERT_EQ(game->state, GameState::Init);
  }
  // Quits (the save and its write) and starts again.
  void restart() {
    save().save();
    save().finishWrites();
    game.reset();
    start();
  }
  // Two saves, of 100 gold and then of 300: the previous generation holds 100. The game is ended.
  void twoGenerationsOnDisk() {
    player().getGold(100);
    save().save();
    save().finishWrites();
    player().getGold(200);
    save().save();
    save().finishWrites();
    game.reset();
  }
  Director& director() { return *game->director; }
  Player& player() { return *director().player; }
  SaveData& save() { return *director().saveData; }
  Hero& hero(size_t i) { return *player().heroes.at(i); }
  void verb(const char* name) {
    ScriptVerbs::Context c{app, *game, {}, {}};
    ScriptVerbs::find(name)->run(c, {});
  }
  void seconds(double s) {
    for (int i = 0; i < static_cast<int>(s * 60 + 0.5); ++i) game->update(1.0 / 60);
  }
  json dump() { return StateDump::build(*game, 0); }
  // The record on disk now.
  json onDisk() {
    save().finishWrites();
    auto store = platform::KeyValueStore::open(SaveData::kStoreName, dir);
    auto record = store ? store->get(SaveData::kKey) : std::nullopt;
    return record ? *record : json();
  }
  json potion() {
    for (const auto& [key, t] : game->json->at("Items").items()) {
      if (t.value("name", "") == "Healing Potion") return t;
    }
    ADD_FAILURE() << "no Healing Potion in the data file";
    return json();
  }
};

TEST_F(SavedGame, ThreeHeroesAndALevelSevenWarriorLoadWithTheirLevelsAndOptions) {
  json record = {{"gold", 1234.0},        {"dungeons", 110000},       {"heroes", 3},    {"clickPower", 4},
                 {"soundEnabled", false}, {"inventoryPause", true},   {"shader", true}, {"screenshake", false},
                 {"tutorial", 2},         {"tutorialState", "Ended"}, {"reset", 2},     {"lastItemUID", 50}};
  record["inventory"] = json::array();
  // The grid has 23 columns and 3 rows, hence 69 cells, each written out even when empty.
  for (int i = 0; i < 69; ++i) record["inventory"].push_back(ItemScaling::emptyRecord());
  record["Warrior"] = {{"level", 7}, {"equipment", json::object()}};
  record["Healer"] = {{"level", 4}, {"equipment", json::object()}};
  record["Archer"] = {{"level", 2}, {"equipment", json::object()}};
  save().loadRecord(record);

  ASSERT_EQ(player().partySize(), 3);
  EXPECT_EQ(hero(0).level, 7);
  EXPECT_EQ(hero(1).level, 4);
  EXPECT_EQ(hero(2).level, 2);
  EXPECT_EQ(hero(1).data.value("name", ""), "Healer");
  EXPECT_EQ(hero(2).data.value("name", ""), "Archer");
  EXPECT_EQ(player().inventory->itemCount(), 0);
  EXPECT_EQ(player().gold(), 1234);
  EXPECT_TRUE(player().inventoryPause);
  EXPECT_TRUE(player().shader);
  EXPECT_FALSE(player().screenshake);
  EXPECT_FALSE(game->soundEnabled);
  EXPECT_EQ(player().clickPower, 4);
  EXPECT_EQ(player().reset, 2);
  EXPECT_EQ(player().dungeons, 110000);
  // The message is evaluated only when the check fails, so front() is never called on an empty
  // list.
  EXPECT_TRUE(save().lastFaults.empty()) << save().lastFaults.front();
}

TEST_F(SavedGame, StacksKeepEveryUnitAndExperienceAutoRaidAndAutoSellStartOver) {
  const json p = potion();
  // Three adds of one potion share a cell: after the restart the amount is 3 while itemCount,
  // which counts cells, is 1.
  for (int i = 0; i < 3; ++i) player().inventory->add(p);
  // Two levels up from 1 gives the 3 expected below. The experience, auto-raid and auto-sell
  // values differ from 0 and false so that their return to those shows.
  hero(0).levelUp(2, false);
  hero(0).experience = 17;
  player().autoRaid = true;
  player().autoSellLevel = 5;
  restart();

  const auto cell = player().inventory->find("Healing Potion");
  ASSERT_TRUE(cell);
  EXPECT_EQ(ItemScaling::amount(player().inventory->at(cell->x, cell->y)), 3);
  EXPECT_EQ(player().inventory->itemCount(), 1);
  EXPECT_EQ(hero(0).level, 3);
  EXPECT_EQ(hero(0).experience, 0);
  EXPECT_FALSE(player().autoRaid);
  EXPECT_EQ(player().autoSellLevel, 0);
}

TEST_F(SavedGame, TwoStacksOfOnePotionStayTwoWithAllTheirUnits) {
  // Holes left while the panel was open can give one potion two stacks.
  json a = potion(), b = potion();
  // The stacks are written straight into their cells, because add() would join them into one.
  a["amount"] = 4;
  b["amount"] = 2;
  *player().inventory->slot(0, 0) = a;
  *player().inventory->slot(5, 1) = b;
  restart();
  int units = 0, stacks = 0;
  // Cells are numbered row by row: 28 is column 28 % 23 = 5, row 28 / 23 = 1. The whole grid is
  // searched because a load sorts it.
  for (int i = 0; i < 69; ++i) {
    const json& item = player().inventory->at(i % 23, i / 23);
    if (!ItemScaling::isEmpty(item)) units += ItemScaling::amount(item), ++stacks;
  }
  EXPECT_EQ(stacks, 2);
  EXPECT_EQ(units, 6);
}

TEST_F(SavedGame, AfterADeletionTheStoreHoldsAFreshGameOnceTheWarriorFalls) {
  verb("gear");
  verb("stock");
  player().getGold(5000);
  player().createHero("healer");
  // A player past a reset with two items waiting in the open combining panel.
  Combinator& combining = *player().combinator;
  combining.show = true;
  combining.open();
  combining.setMain(potion());
  combining.setAdd(potion());
  // Makes sure an item really waits in the panel; otherwise the checks after clear() would pass
  // without showing anything.
  ASSERT_TRUE(Combinator::holdsItem(combining.main));
  save().save();
  save().clear();
  // The record is emptied, not removed: the key is still in the store. The fresh game is written
  // only at the next save.
  EXPECT_EQ(onDisk(), json::object());  // the empty record first
  EXPECT_FALSE(combining.show) << "the panel's button stays until the next reset";
  EXPECT_FALSE(combining.opened);
  EXPECT_FALSE(Combinator::holdsItem(combining.main) || Combinator::holdsItem(combining.add) ||
               Combinator::holdsItem(combining.result))
      << "items kept through a deleted game";

  EXPECT_EQ(player().partySize(), 1);
  EXPECT_EQ(hero(0).level, 1);
  EXPECT_EQ(player().gold(), 0);
  EXPECT_EQ(player().inventory->itemCount(), 0);
  // clear() has left a party of one, so a single death is the whole party's and ends the run.
  director().state = DirectorState::Dungeon;
  hero(0).die();  // the end of the run saves the fresh game
  const json fresh = onDisk();
  EXPECT_EQ(fresh["gold"], 0);
  EXPECT_EQ(fresh["heroes"], 1);
  EXPECT_EQ(fresh["Warrior"]["level"], 1);
  EXPECT_EQ(fresh["tutorialState"], "Intro");
  EXPECT_FALSE(fresh.contains("Healer"));
}

TEST_F(SavedGame, SavesEvery1800FramesAtTheEndOfARaidAndOnAPrestigeReset) {
  // The countdown runs in every state, the pause screen's included.
  director().pause();
  // One frame short of the autosave: 1800 frames of 1/60 second make 30 seconds. The counter still
  // being 0 also shows that neither starting nor pausing saves.
  for (int i = 0; i < 1799; ++i) director().update(1.0 / 60);
  EXPECT_EQ(save().saves, 0u);
  director().update(1.0 / 60);
  EXPECT_EQ(save().saves, 1u);
  director().resume();
  // The save has wound the countdown back to its full length.
  EXPECT_EQ(save().autosaveTimer, 1800);
  EXPECT_TRUE(onDisk().contains("gold"));

  player().everybodyDead();
  EXPECT_EQ(save().saves, 2u);
  player().everybodyDead();  // the raid is already over
  EXPECT_EQ(save().saves, 2u);

  player().prestigeReset();
  EXPECT_EQ(save().saves, 3u);
  // Saved before the question is answered: the first reset raised the level without asking.
  EXPECT_EQ(onDisk()["reset"], 1);
}

// A whole game goes through a restart unchanged: every field the dump shows
// of what is kept.
TEST_F(SavedGame, AFullGameComesBackFieldByField) {
  for (const char* key : {"healer", "archer", "wizard"}) player().createHero(key);
  // The heroes gain 3, 8, 13 and 18 levels, all different, so that two of them exchanged by the
  // load would show.
  for (size_t i = 0; i < 4; ++i) hero(i).levelUp(static_cast<int>(3 + 5 * i), false);
  verb("gear");
  verb("stock");
  // A combined item in place of the last cell's.
  json combined = player().inventory->at(22, 2);
  combined["name"] = "*Twice Forged";
  combined["rarity"] = "combine";
  combined["charges"] = 2;
  *player().inventory->slot(22, 2) = combined;
  player().inventory->reorder();  // a load sorts once, as closing the panel does
  ASSERT_TRUE(player().inventory->isFull());
  player().getGold(123456);
  // These are chosen to differ from a new game where they can, such as 111000 against the usual
  // 100000 for dungeons; a field the save forgot would then come back changed.
  player().dungeons = 111000;
  player().bosses = {true, false, true, false};
  player().clickPower = 6;
  player().reset = 3;
  player().inventoryPause = true;
  player().shader = true;
  player().screenshake = false;
  player().tutorial = 4;
  player().tutorialState = TutorialState::Ended;
  game->soundEnabled = false;
  const json before = dump();
  restart();
  const json after = dump();

  for (const char* key : {"gold", "resetLevel", "clickPower", "dungeons", "bosses", "options", "tutorial",
                          "tutorialState", "lastItemUID", "soundEnabled", "inventory", "equipment"}) {
    // On failure the difference is printed as a JSON patch, cut to 800 characters since a full
    // inventory is long.
    EXPECT_EQ(after[key], before[key]) << key << ": " << json::diff(before[key], after[key]).dump().substr(0, 800);
  }
  ASSERT_EQ(after["heroes"].size(), 4u);
  for (size_t i = 0; i < 4; ++i) {
    // Experience is left out of the comparison because a load starts it at 0.
    for (const char* key : {"name", "level", "lifeMax", "stats"}) {
      EXPECT_EQ(after["heroes"][i][key], before["heroes"][i][key]) << i << " " << key;
    }
  }
  // Soulbound items and the combined one are among them.
  EXPECT_NE(after["inventory"].dump().find("\"soulbound\":true"), std::string::npos);
  EXPECT_NE(after["inventory"].dump().find("*Twice Forged"), std::string::npos);
}

// A lesson quit where it waits for something the restarted game no longer
// offers goes on: at its last line the first base's doors open at once, and
// the equipment lesson (its chest button is not shown after a start) gives
// way to the second floor's lines; taps in the base step on only the base's
// own lessons. Either way the Wildlands door leads on, and the lesson ends.
TEST_F(SavedGame, ALessonQuitWhereItWaitsGoesOnAfterARestart) {
  struct Case {
    const char* what;
    TutorialState state;
    int step;
    TutorialState inDungeon;  // the lesson once the door is tapped
  };
  using enum TutorialState;
  const Case cases[] = {
      {"at the last line of the first base, before its doors open", Intro, 4, Dungeon0},
      {"waiting for the first item to be put on", Equip0, 0, Dungeon0_1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    player().tutorialState = c.state;
    player().tutorial = c.step;
    restart();
    director().controls->startGame();  // a tap on the title
    seconds(1);
    ASSERT_TRUE(director().inBase());
    for (int i = 0; i < 3; ++i) {
      director().controls->touchBegan();  // a tap that reaches the root
      seconds(0.6);
    }
    seconds(2);
    // A tap on the Wildlands door.
    const auto& door = director().tileEntityManager->tiles.get(6, 14);
    ASSERT_TRUE(door && door->image);
    platform::TouchEvent tap(platform::TouchPhase::Began, 0, 0);
    door->image->dispatchEvent(tap);
    EXPECT_EQ(director().state, DirectorState::Dungeon) << "the Wildlands door opens";
    if (director().state != DirectorState::Dungeon) continue;
    EXPECT_EQ(player().tutorialState, c.inDungeon) << player().tutorial;
    if (c.inDungeon != Dungeon0_1) continue;
    // The second floor ends the lesson, and the whole HUD is back. Its lines
    // take 8 s of the world's clock, which a hit's freeze holds up a little.
    verb("nextfloor");
    for (int tick = 0; tick < 60 * 30 && player().tutorialState != Ended; ++tick) seconds(1.0 / 60);
    EXPECT_EQ(player().tutorialState, Ended);
    EXPECT_EQ(player().inventoryPanel->icon->alpha, 1);
  }
}

// Each boss flag comes back from the disk in its own place, the last dungeon's too.
TEST_F(SavedGame, EveryBossFlagComesBackInItsPlace) {
  const size_t flags = player().bosses.size();
  ASSERT_EQ(flags, 4u);
  for (size_t set = 0; set < flags; ++set) {
    SCOPED_TRACE("flag " + std::to_string(set));
    std::vector<bool> bosses(flags, false);
    bosses[set] = true;
    player().bosses = bosses;
    restart();
    EXPECT_EQ(player().bosses, bosses);
    EXPECT_EQ(dump()["bosses"], json(bosses));
  }
  // And all of them at once.
  player().bosses.assign(flags, true);
  restart();
  EXPECT_EQ(player().bosses, std::vector<bool>(flags, true));
}

// Where a sound record's numbers are read: a top-level field, a hero's
// level, or a field of the item in the first inventory cell.
struct NumberField {
  const char* name;
  std::vector<std::string> path;
};

json& at(json& record, const std::vector<std::string>& path) {
  json* v = &record;
  for (const std::string& key : path) v = v->is_array() ? &(*v)[std::stoul(key)] : &(*v)[key];
  return *v;
}

const json* find(const json& record, const std::vector<std::string>& path) {
  const json* v = &record;
  for (const std::string& key : path) {
    if (v->is_array() && key == "0" && !v->empty()) {
      v = &(*v)[0];
    } else if (v->is_object() && v->contains(key)) {
      v = &(*v)[key];
    } else {
      return nullptr;
    }
  }
  return v;
}

// A record with every bounded number in it, the checker finding nothing wrong.
json boundsRecord(SaveData& save) {
  json record = save.buildRecord();
  record["inventory"][0] = {{"name", "Sword"}, {"family", "weapon"}, {"texture", "long_sword"}, {"price", 10},
                            {"level", 2},      {"amount", 1},        {"charges", 1},           {"UID", 3}};
  // The starting gear's identities lie apart from those the cases give the first cell's item,
  // so that no case makes two items share one.
  int64_t uid = 100;
  for (auto& [slot, item] : record["Warrior"]["equipment"].items()) {
    (void)slot;
    if (item.contains("UID")) item["UID"] = uid++;
  }
  record["lastItemUID"] = 5;
  return record;
}

// Whether the checker takes `value` for the field as it is (true) or leaves
// it out with a fault (false); anything else fails the test.
bool accepted(const json& good, const NumberField& field, const json& value) {
  json record = good;
  at(record, field.path) = value;
  const SaveRecord::Checked c = SaveRecord::check(record);
  const json* kept = find(c.record, field.path);
  const bool same = kept && *kept == value;
  if (same == c.faults.empty()) return same;
  ADD_FAILURE() << value.dump() << (same ? ": kept, but with a fault: " + c.faults[0]
                                         : ": read as " + (kept ? kept->dump() : "nothing") + " without a word");
  return false;
}

// Each bounded number at, just inside and just outside each of its bounds.
// The bounds are the game's rules, written out here on purpose: a saved tap
// power of 0 would make the next level free, a hero level of 0 would start a
// hero below the first level.
TEST_F(SavedGame, EveryBoundedNumberIsTakenUpToItsBoundsAndRefusedBeyond) {
  const json good = boundsRecord(save());
  ASSERT_TRUE(SaveRecord::check(good).faults.empty()) << SaveRecord::check(good).faults[0];
  struct Bounds {
    NumberField field;
    double lo, hi;
    double step;  // the smallest move past a bound: 1 for whole numbers
  };
  const Bounds table[] = {
      {{"gold", {"gold"}}, 0, 1e15, 0.5},
      {{"clickPower", {"clickPower"}}, 1, 10000, 1},
      {{"tutorial", {"tutorial"}}, -1, 1000, 1},
      {{"reset", {"reset"}}, 0, 100, 1},
      {{"lastItemUID", {"lastItemUID"}}, 0, 2e9, 1},
      {{"heroes", {"heroes"}}, 1, 4, 1},
      {{"hero level", {"Warrior", "level"}}, 1, 9999, 1},
      {{"item price", {"inventory", "0", "price"}}, 0, 1e15, 0.5},
      {{"item level", {"inventory", "0", "level"}}, 0, 1e6, 1},
      {{"item charges", {"inventory", "0", "charges"}}, 0, 1e6, 1},
      {{"item UID", {"inventory", "0", "UID"}}, 0, 2e9, 1},
  };
  for (const Bounds& b : table) {
    SCOPED_TRACE(b.field.name);
    for (double v : {b.lo, b.lo + b.step, b.hi - b.step, b.hi}) EXPECT_TRUE(accepted(good, b.field, v)) << v;
    for (double v : {b.lo - b.step, b.hi + b.step}) EXPECT_FALSE(accepted(good, b.field, v)) << v;
  }
  // An item's amount outside 1 to 1,000,000 is put right to a single unit.
  const NumberField amount{"item amount", {"inventory", "0", "amount"}};
  for (double v : {1.0, 2.0, 999999.0, 1e6}) EXPECT_TRUE(accepted(good, amount, v)) << v;
  for (double v : {0.0, 1e6 + 1}) {
    json record = good;
    at(record, amount.path) = v;
    const SaveRecord::Checked c = SaveRecord::check(record);
    EXPECT_EQ(*find(c.record, amount.path), 1) << v;
    EXPECT_FALSE(c.faults.empty()) << v;
  }

  // What the game makes of it: a saved tap power of 0 leaves the new game's
  // 1, and the next level keeps its price.
  json record = good;
  record["clickPower"] = 0;
  save().clear();
  save().loadRecord(record);
  EXPECT_EQ(player().clickPower, 1);
  EXPECT_EQ(player().hud->nextClickPowerTxt->text(), "300$");
}

// A whole number with a fraction is no whole number: it is refused, never
// cut to the number below.
TEST_F(SavedGame, WholeNumberFieldsRefuseFractions) {
  const json good = boundsRecord(save());
  ASSERT_TRUE(SaveRecord::check(good).faults.empty());
  const std::pair<NumberField, double> table[] = {
      {{"clickPower", {"clickPower"}}, 2.5},
      {{"tutorial", {"tutorial"}}, 3.5},
      {{"reset", {"reset"}}, 1.5},
      {{"lastItemUID", {"lastItemUID"}}, 7.25},
      {{"heroes", {"heroes"}}, 2.5},
      {{"dungeons", {"dungeons"}}, 110000.5},
      {{"hero level", {"Warrior", "level"}}, 7.5},
      {{"item level", {"inventory", "0", "level"}}, 3.5},
      {{"item charges", {"inventory", "0", "charges"}}, 1.5},
      {{"item UID", {"inventory", "0", "UID"}}, 3.5},
  };
  for (const auto& [field, fraction] : table) {
    SCOPED_TRACE(field.name);
    EXPECT_FALSE(accepted(good, field, fraction));
    EXPECT_TRUE(accepted(good, field, std::floor(fraction))) << "the whole number below is sound";
  }
  // An item's amount with a fraction is one unit, not the units below it.
  json record = good;
  at(record, {"inventory", "0", "amount"}) = 3.5;
  const SaveRecord::Checked c = SaveRecord::check(record);
  EXPECT_EQ(c.record["inventory"][0]["amount"], 1);
  EXPECT_FALSE(c.faults.empty());

  // Loaded into the game, a tap power of 2.5 is not played as 2.
  record = good;
  record["clickPower"] = 2.5;
  save().clear();
  save().loadRecord(record);
  EXPECT_EQ(player().clickPower, 1);
}

// The fields of a good record, broken one at a time in every way a file can
// break them: each load takes what is sound, gives the rest its new-game
// value, and never crashes.
TEST_F(SavedGame, ADamagedFieldCostsOnlyThatField) {
  // With the warrior that makes three, the party size expected below.
  for (const char* key : {"healer", "archer"}) player().createHero(key);
  verb("gear");
  verb("stock");
  player().getGold(999);
  player().clickPower = 3;
  const json good = save().buildRecord();
  const int goodItems = player().inventory->itemCount();

  const double nan = std::numeric_limits<double>::quiet_NaN();
  // Wrong types (a text, a record), NaN, huge, negative.
  const std::vector<json> junk = {"x", json::object(), nan, 1e308, -1};
  for (const auto& [key, value] : good.items()) {
    for (const json& bad : junk) {
      // JSON has no NaN, so that case appears as null in the trace.
      SCOPED_TRACE(key + " = " + bad.dump());
      // Without a new game first, values from the previous round could hide a field that this load
      // failed to set.
      save().clear();  // a new game
      json record = good;
      record[key] = bad;
      save().loadRecord(record);
      // Gold has to be finite and not negative even when it is the broken field itself; each check
      // under an if leaves out the fields whose damage may change its value.
      EXPECT_TRUE(std::isfinite(player().gold()));
      EXPECT_GE(player().gold(), 0);
      if (key != "gold") EXPECT_EQ(player().gold(), 999);
      if (key != "clickPower") EXPECT_EQ(player().clickPower, 3);
      if (key != "inventory") EXPECT_EQ(player().inventory->itemCount(), goodItems);
      // The hero count and the two joined heroes' records can cost a party member; a broken
      // Warrior record cannot, as the party still has three.
      if (key != "heroes" && key != "Healer" && key != "Archer") EXPECT_EQ(player().partySize(), 3);
      if (key != "Warrior") EXPECT_EQ(hero(0).equipment.toJson(), good["Warrior"]["equipment"]);
      // Holds for a broken click power too: neither -1 nor 1e308 gets past the range from 1 to the
      // maximum.
      EXPECT_GE(player().clickPower, 1);
      EXPECT_LE(player().clickPower, SaveRecord::kMaxClickPower);
    }
  }
}

TEST_F(SavedGame, BrokenItemsAndCellsAreLeftOutAndTheRestLoads) {
  const json p = potion();
  json sword = {{"name", "Sword"}, {"family", "weapon"}, {"texture", "long_sword"}, {"price", 10}};
  struct Case {
    const char* name;
    json item;
    bool kept;
  };
  json nanPrice = p;
  // NaN and infinity cannot be written in JSON text, so these records go to loadRecord straight
  // from memory.
  nanPrice["price"] = std::numeric_limits<double>::quiet_NaN();
  json hugeAmount = p;
  hugeAmount["amount"] = 1e308;
  json badStats = sword;
  badStats["stats"] = {{"health", std::numeric_limits<double>::infinity()}, {"attackDamage", 5}};
  const Case cases[] = {
      {"unknown family", {{"name", "Thing"}, {"family", "hat"}, {"texture", "x"}}, false},
      {"gold in a cell", {{"name", "Gold Coins"}, {"family", "gold"}, {"texture", "pile"}}, false},
      {"no picture", {{"name", "Sword"}, {"family", "weapon"}, {"texture", "no_such_picture"}}, false},
      {"not a record", 42, false},
      {"10 MB name", {{"name", std::string(10 << 20, 'j')}, {"family", "weapon"}, {"texture", "x"}}, false},
      {"NaN price: kept without it", nanPrice, true},
      {"huge amount: one unit", hugeAmount, true},
      {"infinite stat: kept without it", badStats, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets a new game, so lastFaults and the grid hold nothing from the case before.
    game.reset();
    start();
    json record = save().buildRecord();
    // The item under test comes first and a sound potion follows, so 1 means only the potion
    // survived. Two of the kept items are potions themselves; a count of 2 shows that they were
    // not joined with it.
    record["inventory"][0] = c.item;
    record["inventory"][1] = p;
    save().loadRecord(record);
    const InventoryGrid& grid = *player().inventory;
    EXPECT_EQ(grid.itemCount(), c.kept ? 2 : 1);
    EXPECT_TRUE(grid.find("Healing Potion"));
    for (int i = 0; i < 69; ++i) {
      const json& item = grid.at(i % 23, i / 23);
      if (item.contains("price")) EXPECT_TRUE(std::isfinite(item["price"].get<double>()));
      EXPECT_LE(ItemScaling::amount(item), SaveRecord::kMaxAmount);
    }
    // An item that is kept with a value dropped or corrected is reported too, not just one left
    // out.
    EXPECT_FALSE(save().lastFaults.empty());
  }
  // More than 69 cells: what lies beyond takes the free cells.
  game.reset();
  start();
  json record = save().buildRecord();
  // The 69 empty cells plus 11 swords make 80 entries; every sword finds a place, each in a cell
  // of its own.
  for (int i = 0; i < 11; ++i) record["inventory"].push_back(sword);
  save().loadRecord(record);
  EXPECT_EQ(player().inventory->itemCount(), 11);
}

TEST_F(SavedGame, ARecordWithOnlyGoldIsAGameAndAVersionlessOneIsTheFirstFormat) {
  save().loadRecord({{"gold", 77}});
  EXPECT_EQ(player().gold(), 77);
  EXPECT_EQ(player().partySize(), 1);
  EXPECT_EQ(player().dungeons, 100000);
  // The missing fields are filled with new-game values, but the load still reports them.
  EXPECT_FALSE(save().lastFaults.empty());

  json record = save().buildRecord();
  EXPECT_EQ(record["version"], SaveRecord::kVersion);
  record.erase("version");
  const SaveRecord::Checked checked = SaveRecord::check(record);
  EXPECT_EQ(checked.version, 1);
  // A missing version is not a fault in itself: the record is read as version 1.
  EXPECT_TRUE(checked.faults.empty());
  // Without "gold" it is no saved game at all, whatever else it holds.
  record.erase("gold");
  EXPECT_FALSE(SaveRecord::check(record).isSave());
}

// The statistics of both columns come back after a restart, each count in
// its own place; the save that holds them is of the second format.
TEST_F(SavedGame, TheStatisticsOfBothColumnsComeBackAfterARestart) {
  using Count = Statistics::Count;
  Statistics& s = player().stats;
  for (size_t i = 0; i < Statistics::kCounts; ++i) s.add(static_cast<Count>(i), static_cast<int64_t>(10 + i));
  for (int d = 0; d < Statistics::kDungeons; ++d) s.reachedFloor(d, d + 3);
  s.earned(1234.5);
  s.resetMade();
  s.add(Count::EnemiesKilled, 4);
  s.add(Count::PlayTicks, 600);
  s.reachedFloor(1, 2);
  s.earned(99);
  const json before = s.toJson();
  ASSERT_NE(before["game"], before["sinceReset"]);
  restart();

  EXPECT_EQ(player().stats.toJson(), before);
  EXPECT_EQ(dump()["stats"], before);
  EXPECT_TRUE(save().lastFaults.empty()) << save().lastFaults.front();
  EXPECT_EQ(onDisk()["version"], 2);
  EXPECT_EQ(onDisk()["stats"], before);
}

// A save of the first format, before the statistics, loads whole: the game
// it holds starts its statistics at zero, and the next save adds them.
TEST_F(SavedGame, AFirstFormatSaveLoadsWithZeroStatistics) {
  player().getGold(300);
  player().stats.add(Statistics::Count::EnemiesKilled, 5);
  save().save();
  json old = onDisk();
  game.reset();
  old["version"] = 1;
  old.erase("stats");
  std::ofstream(dir / "marrowdeep.json", std::ios::binary) << json{{"game", old}}.dump();
  EXPECT_EQ(SaveData::judge(json{{"game", old}}, {}), platform::KeyValueStore::Verdict::Sound);
  start();

  EXPECT_EQ(player().gold(), 300);
  EXPECT_EQ(player().stats.toJson(), Statistics().toJson());
  EXPECT_TRUE(save().lastFaults.empty()) << save().lastFaults.front();
  EXPECT_TRUE(save().notice.shown().empty()) << save().notice.shown();
  save().save();
  EXPECT_EQ(onDisk()["version"], SaveRecord::kVersion);
  EXPECT_EQ(onDisk()["stats"], Statistics().toJson());
}

// Damaged statistics cost only their damaged entries: what is sound loads,
// the rest is zero, and the fault is told.
TEST_F(SavedGame, DamagedStatisticsKeepWhatIsSound) {
  json record = save().buildRecord();
  record["stats"] = {{"game", {{"enemiesKilled", -3}, {"raidsWon", 2.5}, {"itemsFound", 7}, {"goldEarned", "lots"},
                               {"bestFloor", {4, "deep", 6}}}},
                     {"sinceReset", "none"}};
  save().loadRecord(record);
  const Statistics::Totals& game = player().stats.game();
  EXPECT_EQ(game[Statistics::Count::ItemsFound], 7);
  EXPECT_EQ(game[Statistics::Count::EnemiesKilled], 0);
  EXPECT_EQ(game[Statistics::Count::RaidsWon], 0);
  EXPECT_EQ(game.goldEarned, 0);
  EXPECT_EQ(game.bestFloor[0], 4);
  EXPECT_EQ(game.bestFloor[1], 0);
  EXPECT_EQ(game.bestFloor[2], 6);
  EXPECT_EQ(player().stats.sinceReset().toJson(), Statistics::Totals{}.toJson());
  EXPECT_EQ(save().lastFaults, std::vector<std::string>{"\"stats\": unsound value"});
}

// A damaged newest save is set aside, never deleted; the previous one loads
// and the player is told in one line.
TEST_F(SavedGame, ADamagedSaveFallsBackToThePreviousGeneration) {
  twoGenerationsOnDisk();
  const fs::path main = dir / "marrowdeep.json";
  std::ifstream in(main, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  in.close();
  ASSERT_GT(text.size(), 200u);
  const fs::path backup = dir / "marrowdeep.json.bak";
  std::ifstream inBak(backup, std::ios::binary);
  const std::string previous((std::istreambuf_iterator<char>(inBak)), std::istreambuf_iterator<char>());
  inBak.close();

  std::mt19937 junkBytes(7);
  std::string junk(10 << 20, '\0');
  for (char& ch : junk) ch = static_cast<char>(junkBytes());
  std::vector<std::string> damaged = {junk};
  for (int i = 1; i <= 20; ++i) damaged.push_back(text.substr(0, text.size() * i / 21));
  for (const std::string& bytes : damaged) {
    SCOPED_TRACE("damaged file of " + std::to_string(bytes.size()) + " bytes");
    std::ofstream(main, std::ios::binary | std::ios::trunc) << bytes;
    std::ofstream(backup, std::ios::binary | std::ios::trunc) << previous;
    start();
    EXPECT_EQ(player().gold(), 100);
    EXPECT_NE(save().notice.shown().find("damaged"), std::string::npos) << save().notice.shown();
    game.reset();
  }
  int setAside = 0;
  for (const auto& e : fs::directory_iterator(dir))
    setAside += e.path().filename().string().find(".damaged-") != std::string::npos;
  EXPECT_GE(setAside, 1);
}

// A newest save that parses but is no sound save of this game never costs
// the previous one: it is kept aside as it was, the previous save loads and
// stays as it was through the next save, and the player is told in one line.
// With no sound previous save, what is sound of the newest one loads. A
// newer version's save is played, and never written over.
TEST_F(SavedGame, AnUnsoundNewestSaveIsKeptAsideAndThePreviousOneLoadsUntouched) {
  twoGenerationsOnDisk();
  const fs::path main = dir / "marrowdeep.json", backup = dir / "marrowdeep.json.bak";
  auto bytesOf = [](const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  };
  const std::string previous = bytesOf(backup);
  const json newest = json::parse(bytesOf(main));
  ASSERT_EQ(newest["game"]["gold"], 300);

  json sharedUIDs = newest;
  const json sword = {{"name", "Sword"}, {"family", "weapon"}, {"texture", "long_sword"}, {"level", 2}, {"UID", 7}};
  for (json& cell : sharedUIDs["game"]["inventory"]) cell = sword;
  for (auto& [slot, item] : sharedUIDs["game"]["Warrior"]["equipment"].items()) {
    (void)slot;
    if (item.contains("UID")) item["UID"] = 7;
  }
  json goldText = newest, newer = newest;
  goldText["game"]["gold"] = "123456";
  newer["game"]["version"] = 99;
  newer["game"]["cape"] = {{"colour", "red"}};

  const std::string previousLoaded = "The newest save was unsound and kept aside; the previous one was loaded.";
  struct Case {
    const char* name;
    json store;
    bool withPrevious;
    double gold;       // what the game starts with
    std::string line;  // on the screen
  };
  const Case cases[] = {
      {"a number for a game", json{{"game", 5}}, true, 100, previousLoaded},
      {"a record without gold", json{{"game", {{"tutorial", 3}}}}, true, 100, previousLoaded},
      {"gold as a text", goldText, true, 100, previousLoaded},
      {"items sharing an identity", sharedUIDs, true, 100, previousLoaded},
      {"gold as a text, nothing earlier", goldText, false, 0, "The save was partly damaged; what was sound was loaded."},
      {"a number for a game, nothing earlier", json{{"game", 5}}, false, 0,
       "The save held no saved game and was set aside; a new game starts."},
      {"a newer version's", newer, true, 300,
       "This save is from a newer version of the game: nothing of this session is saved."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const auto& e : fs::directory_iterator(dir)) fs::remove_all(e.path());
    const std::string broken = c.store.dump();
    std::ofstream(main, std::ios::binary) << broken;
    if (c.withPrevious) std::ofstream(backup, std::ios::binary) << previous;
    ::testing::internal::CaptureStderr();
    start();
    player().getGold(5);
    save().save();
    save().finishWrites();
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(player().gold(), c.gold + 5);
    if (c.line.rfind("This save", 0) == 0) {
      // Told again at each save it refuses; the opening's line is the first.
      EXPECT_NE(err.find("newer version"), std::string::npos) << err;
      EXPECT_EQ(bytesOf(main), broken);
    } else {
      EXPECT_EQ(save().notice.shown(), c.line);
      std::vector<fs::path> aside;
      for (const auto& e : fs::directory_iterator(dir))
        if (e.path().filename().string().rfind("marrowdeep.json.faulty-", 0) == 0) aside.push_back(e.path());
      ASSERT_EQ(aside.size(), 1u);
      EXPECT_EQ(bytesOf(aside[0]), broken);
    }
    if (c.withPrevious) EXPECT_EQ(bytesOf(backup), previous);
    game.reset();
  }
}

// Progress played up to and past each bound stops at it, and a restart
// brings back exactly what play reached.
TEST_F(SavedGame, ProgressPlayedPastItsBoundsStopsThereAndComesBackAfterARestart) {
  // Resets: the last one that raises the level, then one more.
  player().reset = world::kMaxResetLevel - 1;
  player().prestigeReset();
  director().confirm.yes();
  EXPECT_EQ(player().reset, world::kMaxResetLevel);
  player().prestigeReset();
  EXPECT_TRUE(director().confirm.hidden) << "no question when the level cannot rise";
  EXPECT_EQ(player().reset, world::kMaxResetLevel);

  // Heroes: levels a long game reaches, and one pushed far past the top.
  for (const char* key : {"healer", "archer", "wizard"}) player().createHero(key);
  const int wanted[] = {992, 991, 1054, 2 * world::kMaxHeroLevel};
  const int reached[] = {992, 991, 1054, world::kMaxHeroLevel};
  for (size_t i = 0; i < 4; ++i) hero(i).levelUp(wanted[i] - hero(i).level, true);
  hero(3).getExperience(1e9);
  hero(3).checkLevelUp();

  // Tap power bought to the top, and the purse filled past the brim.
  player().clickPower = world::kMaxTapPower - 1;
  player().getGold(world::kMaxGold);
  player().upgradeClickPower();
  player().upgradeClickPower();
  EXPECT_EQ(player().clickPower, world::kMaxTapPower);
  player().getGold(world::kMaxGold);
  EXPECT_EQ(player().gold(), world::kMaxGold);

  restart();
  EXPECT_TRUE(save().lastFaults.empty()) << save().lastFaults[0];
  ASSERT_EQ(player().partySize(), 4);
  for (size_t i = 0; i < 4; ++i) EXPECT_EQ(hero(i).level, reached[i]) << i;
  EXPECT_EQ(player().reset, world::kMaxResetLevel);
  EXPECT_EQ(player().clickPower, world::kMaxTapPower);
  EXPECT_EQ(player().gold(), world::kMaxGold);
}

// Items that share an identity (a hand-edited or mended save) all load, each
// with an identity of its own, and the load says so.
TEST_F(SavedGame, ItemsSharingAnIdentityAllLoadWithIdentitiesOfTheirOwn) {
  json record = save().buildRecord();
  const json sword = {{"name", "Sword"}, {"family", "weapon"}, {"texture", "long_sword"}, {"level", 2}, {"UID", 7}};
  for (json& cell : record["inventory"]) cell = sword;
  int worn = 0;
  for (auto& [slot, item] : record["Warrior"]["equipment"].items()) {
    (void)slot;
    if (!item.contains("UID")) continue;
    item["UID"] = 7;
    ++worn;
  }
  ASSERT_GT(worn, 0);
  save().loadRecord(record);
  ASSERT_FALSE(save().lastFaults.empty());
  EXPECT_NE(save().lastFaults.back().find("UID"), std::string::npos) << save().lastFaults.back();

  const json loaded = save().buildRecord();
  std::set<double> uids;
  int items = 0;
  auto note = [&](const json& item) {
    if (!item.contains("UID")) return;
    ++items;
    uids.insert(item["UID"].get<double>());
  };
  for (const json& cell : loaded["inventory"]) note(cell);
  for (const auto& [slot, item] : loaded["Warrior"]["equipment"].items()) note(item);
  EXPECT_EQ(items, SaveRecord::kCells + worn);
  EXPECT_EQ(uids.size(), static_cast<size_t>(items));
  EXPECT_GT(player().lastItemUID, *uids.rbegin());
}

TEST_F(SavedGame, TheSaveFileIsTheOwnersAlone) {
  save().save();
  save().finishWrites();
  const auto perms = fs::status(dir / "marrowdeep.json").permissions();
  // Only the bits of the group and of others are looked at, and all have to be clear; the owner's
  // are not checked.
  EXPECT_EQ(perms & (fs::perms::group_all | fs::perms::others_all), fs::perms::none);
}

}  // namespace

// What opening the store found, told in one line on the screen and in full on
// standard error: each arrangement of the main file, the previous generation
// and a temporary left by an unfinished write.
TEST_F(SavedGame, WhatOpeningFoundIsToldInOneLine) {
  player().getGold(100);
  save().save();
  save().finishWrites();
  const fs::path main = dir / "marrowdeep.json", backup = dir / "marrowdeep.json.bak", temp = dir / "marrowdeep.json.tmp";
  std::ifstream in(main, std::ios::binary);
  const std::string good((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  in.close();
  game.reset();

  enum File { Good, Missing, Junk, Folder, Pipe };
  struct Case {
    File main, backup;
    bool temp;
    std::string line;     // on the screen ("" for nothing)
    std::string details;  // on standard error, the time a file was set aside at written STAMP ("" for nothing)
  };
  const std::string newest = "The newest save was damaged; the previous one was loaded.";
  const std::string fresh = "The save was damaged and set aside; a new game starts.";
  const std::string missing = "The newest save was missing; the previous one was loaded.";
  const std::string mainKept = "The save file marrowdeep.json was damaged; it was kept as marrowdeep.json.damaged-STAMP.";
  const std::string backupKept =
      "The save file marrowdeep.json.bak was damaged; it was kept as marrowdeep.json.bak.damaged-STAMP.";
  const std::string unfinished = "An unfinished save from an earlier run was discarded.";
  const std::string empty = "No readable save was left; starting with an empty store.";
  const std::string mainPipe =
      "The save file marrowdeep.json is a pipe, not a regular file; it was not read, it was left as it is and saving is "
      "off.";
  const std::string backupPipe =
      "The save file marrowdeep.json.bak is a pipe, not a regular file; it was not read, it was left as it is and "
      "saving is off.";
  const Case cases[] = {
      {Good, Good, false, "", ""},
      {Missing, Missing, false, "", ""},
      {Missing, Good, false, missing, "The save file marrowdeep.json was missing; the previous save was loaded."},
      {Junk, Good, false, newest, mainKept + " The previous save was loaded instead."},
      {Folder, Good, false, newest,
       "Cannot read marrowdeep.json: Is a directory. " + mainKept + " The previous save was loaded instead."},
      {Junk, Missing, false, fresh, mainKept + " There was no earlier save; starting with an empty store."},
      {Junk, Junk, false, fresh, mainKept + " " + backupKept + " " + empty},
      {Missing, Junk, false, fresh, backupKept + " " + empty},
      {Missing, Folder, false, fresh, "Cannot read marrowdeep.json.bak: Is a directory. " + backupKept + " " + empty},
      // A temporary alone: the line says it was discarded, and what loaded.
      {Good, Good, true, "An unfinished save was discarded; the last complete one was loaded.", unfinished},
      {Missing, Missing, true, "An unfinished save was discarded; a new game starts.", unfinished},
      {Missing, Good, true, missing,
       unfinished + " The save file marrowdeep.json was missing; the previous save was loaded."},
      {Junk, Good, true, newest, unfinished + " " + mainKept + " The previous save was loaded instead."},
      // A pipe is never read nor moved, and saving stays off so that no write replaces it.
      {Pipe, Good, false, "The newest save cannot be read; the previous one was loaded and saving is off.",
       mainPipe + " The previous save was loaded instead."},
      {Pipe, Missing, false, "The save cannot be read; a new game starts and saving is off.",
       mainPipe + " No save could be read; starting with an empty store."},
      {Missing, Pipe, false, "The previous save cannot be read; a new game starts and saving is off.",
       backupPipe + " No save could be read; starting with an empty store."},
      {Good, Pipe, false, "Saving is off: the previous save is not a regular file.", backupPipe},
  };
  auto place = [&](const fs::path& path, File f) {
    if (f == Good) std::ofstream(path, std::ios::binary) << good;
    if (f == Junk) std::ofstream(path, std::ios::binary) << "{\"game\": {\"gold\"";
    if (f == Folder) fs::create_directory(path);
    if (f == Pipe) ::mkfifo(path.c_str(), 0600);
  };
  const std::regex stamp("damaged-[0-9]{8}T[0-9]{6}Z");
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("main ") + "GMJFP"[c.main] + ", backup " + "GMJFP"[c.backup] + (c.temp ? ", temporary" : ""));
    for (const auto& e : fs::directory_iterator(dir)) fs::remove_all(e.path());
    place(main, c.main);
    place(backup, c.backup);
    if (c.temp) std::ofstream(temp, std::ios::binary) << good.substr(0, 10);
    ::testing::internal::CaptureStderr();
    start();
    const std::string err = std::regex_replace(::testing::internal::GetCapturedStderr(), stamp, "damaged-STAMP");
    EXPECT_EQ(save().notice.shown(), c.line);
    if (c.details.empty()) {
      EXPECT_EQ(err.find("save"), std::string::npos) << err;
    } else {
      EXPECT_NE(err.find("marrowdeep: " + c.details + "\n"), std::string::npos) << err;
    }
    EXPECT_EQ(player().gold(), c.main == Good || c.backup == Good ? 100 : 0);
    EXPECT_FALSE(fs::exists(temp));
    const bool pipe = c.main == Pipe || c.backup == Pipe;
    EXPECT_EQ(save().persistent(), !pipe);
    if (pipe) {
      save().save();
      save().finishWrites();
      EXPECT_EQ(fs::symlink_status(c.main == Pipe ? main : backup).type(), fs::file_type::fifo);
    }
    game.reset();
  }
}

// Every field of the save's table: a new game holds its new-game value, and
// any other sound value comes back from the record as it was saved.
TEST_F(SavedGame, EveryFieldStartsAtItsNewGameValueAndComesBackAsSaved) {
  const json fresh = save().buildRecord();
  for (const SaveField& field : SaveField::table()) {
    SCOPED_TRACE(field.key);
    if (field.key == std::string("lastItemUID"))
      EXPECT_GE(fresh[field.key], field.newGame);  // the starting gear took identities
    else
      EXPECT_EQ(fresh[field.key], field.newGame);
    json other = fresh[field.key];
    switch (field.kind) {
      case SaveField::Kind::Real:
        other = other.get<double>() + 4321.5;
        break;
      case SaveField::Kind::Whole:
        other = std::min<int64_t>(other.get<int64_t>() + 3, static_cast<int64_t>(field.hi));
        break;
      case SaveField::Kind::Unlocks:
        other = other.get<int64_t>() + 10000;  // the first dungeon after the base opens
        break;
      case SaveField::Kind::Bool:
        other = !other.get<bool>();
        break;
      case SaveField::Kind::Name:
        other = "Ended";
        break;
      case SaveField::Kind::Flags:
        other[0] = !other[0].get<bool>();
        break;
      case SaveField::Kind::Record:
        other["game"]["enemiesKilled"] = 7;
        break;
    }
    ASSERT_NE(other, fresh[field.key]);
    json record = fresh;
    record[field.key] = other;
    save().loadRecord(record);
    EXPECT_TRUE(save().lastFaults.empty()) << save().lastFaults.front();
    EXPECT_EQ(save().buildRecord()[field.key], other);
    save().loadRecord(fresh);
  }
}
