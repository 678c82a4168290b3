// The party's hint in the base while AUTO is off: what it says for the doors
// and the gold, once a visit, never during the lessons, never over another
// bubble or with AUTO on.
#include "flow/BaseHint.h"

#include <string>
#include <vector>

#include "WorldFixture.h"
#include "actors/Hero.h"
#include "core/MyUtils.h"
#include "flow/Confirm.h"
#include "shell/StateDump.h"

namespace {

struct Hint : WorldFixture {
  Player& player() { return *director->player; }
  void party(int size) {
    static const char* const keys[] = {"warrior", "healer", "archer", "wizard"};
    for (int i = player().partySize(); i < size; ++i) player().createHero(keys[i]);
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) game->update(1.0 / 60);
  }
  // The lines the heroes' bubbles say now.
  std::vector<std::string> speech() {
    std::vector<std::string> out;
    for (const Tooltip* t : director->tooltipList) {
      if (t->target.actor && !t->dueRemove && !t->removed()) out.push_back(t->text);
    }
    return out;
  }
  std::string said() { return StateDump::build(*game, 0)["baseHint"]["said"].get<std::string>(); }
  std::string price(int index) { return MyUtils::ezNum(director->dungeonPrice(index)) + "$"; }
};

TEST_F(Hint, SaysTheNextStepForTheDoorsAndTheGold) {
  const std::string autoPart = ", or tap AUTO to raid on your own";
  struct Case {
    const char* what;
    int heroes;
    int32_t dungeons;
    std::vector<bool> bosses;
    double gold;  // in prices of the Void's door
    std::string text;
  } cases[] = {
      {"nothing open but the first door", 1, 100000, {}, 0, "Enter Wildlands" + autoPart},
      {"gold for a door the party is too small to see", 1, 100000, {}, 100, "Enter Wildlands" + autoPart},
      {"gold for the Void's door short by a coin", 2, 100000, {}, -1, "Enter Wildlands" + autoPart},
      {"gold for the Void's door", 2, 100000, {}, 1, "Unlock The Void for PRICE1" + autoPart},
      {"the Void open, its boss standing", 2, 110000, {true}, 0, "Enter The Void" + autoPart},
      {"the Void's boss beaten, the Wildlands' not", 2, 110000, {false, true}, 0, "Enter Wildlands" + autoPart},
      {"every boss beaten: the deepest door", 4, 111100, {true, true, true, true}, 0, "Enter King's Keep" + autoPart},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    party(c.heroes);
    player().dungeons = c.dungeons;
    player().resetBosses();
    for (size_t i = 0; i < c.bosses.size(); ++i) player().bosses[i] = c.bosses[i];
    const double voidPrice = director->dungeonPrice(world::kTheVoid);
    player().getGold((c.gold < 0 ? voidPrice - 1 : c.gold * voidPrice) - player().gold());
    player().autoRaid = false;
    director->goBase();
    std::string expected = c.text;
    if (auto at = expected.find("PRICE1"); at != std::string::npos) expected.replace(at, 6, price(world::kTheVoid));
    EXPECT_EQ(director->baseHint->text(), expected);
    frames(BaseHint::kDelayFrames + 2);
    EXPECT_EQ(speech(), std::vector<std::string>{expected});
    EXPECT_EQ(said(), expected);
  }
}

TEST_F(Hint, OnceAVisitAndAgainInTheNext) {
  party(1);
  player().autoRaid = false;
  director->goBase();
  frames(BaseHint::kDelayFrames - 5);
  EXPECT_TRUE(speech().empty()) << "not at once";
  EXPECT_EQ(StateDump::build(*game, 0)["baseHint"]["due"], true);
  frames(10);
  ASSERT_EQ(speech().size(), 1u);
  // Gone, it does not come back in the same visit.
  frames(static_cast<int>(BaseHint::kKeepSeconds * 60) + 60);
  EXPECT_TRUE(speech().empty());
  frames(BaseHint::kDelayFrames * 3);
  EXPECT_TRUE(speech().empty());
  EXPECT_EQ(StateDump::build(*game, 0)["baseHint"]["due"], false);
  // Back from a raid: the next visit has its own.
  director->enterDungeon(world::kWildlands);
  frames(5);
  EXPECT_EQ(said(), "") << "a dungeon is no visit to the base";
  director->goBase();
  EXPECT_EQ(said(), "");
  frames(BaseHint::kDelayFrames + 2);
  EXPECT_EQ(speech().size(), 1u);
}

TEST_F(Hint, NeverDuringTheLessonsWithAutoOnOverAnotherBubbleOrAnOpenQuestion) {
  party(2);
  struct Case {
    const char* what;
    TutorialState lesson;
    bool autoRaid;
  } silent[] = {{"the first visit's lesson", TutorialState::Intro, false},
                {"the lesson after a reset", TutorialState::Reset, false},
                {"AUTO on (the party is about to leave)", TutorialState::Ended, true}};
  for (const Case& c : silent) {
    SCOPED_TRACE(c.what);
    player().tutorialState = c.lesson;
    player().autoRaid = c.autoRaid;
    // Raids from the base would leave it; only the hint is watched here.
    player().lastDungeonIndex = world::kDracosLair;
    director->goBase();
    frames(BaseHint::kDelayFrames * 2);
    EXPECT_EQ(said(), "");
    for (const std::string& line : speech()) EXPECT_EQ(line.find("AUTO"), std::string::npos) << line;
    for (Tooltip* t : director->tooltipList) t->doRemove();
  }

  // Another hero talking: the hint waits until that bubble is gone.
  player().tutorialState = TutorialState::Ended;
  player().autoRaid = false;
  director->goBase();
  frames(BaseHint::kDelayFrames - 10);
  player().heroes[1]->say("Busy", true, 2);
  frames(20);
  EXPECT_EQ(speech(), std::vector<std::string>{"Busy"});
  frames(2 * 60);
  ASSERT_EQ(speech().size(), 1u);
  EXPECT_EQ(speech()[0], said());

  // An open question: the hint waits for the answer.
  director->goBase();
  for (Tooltip* t : director->tooltipList) t->doRemove();
  director->confirm.show("Really?", [] {});
  frames(BaseHint::kDelayFrames * 2);
  EXPECT_EQ(said(), "");
  director->confirm.no();
  frames(2);
  EXPECT_NE(said(), "");

  // After a lost raid the heroes' word on it comes first, the hint after it.
  director->goBase();
  for (Tooltip* t : director->tooltipList) t->doRemove();
  player().tutorialState = TutorialState::Dead;
  director->goBase();
  std::vector<std::string> heard;
  for (int i = 0; i < 10 * 60; ++i) {
    frames(1);
    const std::vector<std::string> now = speech();
    EXPECT_LE(now.size(), 1u) << "never two at once";
    if (!now.empty() && (heard.empty() || heard.back() != now[0])) heard.push_back(now[0]);
  }
  ASSERT_EQ(heard.size(), 2u);
  EXPECT_EQ(heard[1], said());
}

}  // namespace
