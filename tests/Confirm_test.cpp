// The yes/no dialog: answers by where the touch ends, the one action it runs
// (with its value or without), its rise into the middle of the screen and
// its controls; the floor banner's timing and its replaced texts.
#include "flow/Confirm.h"

#include <cmath>
#include <string>
#include <vector>

#include "WorldFixture.h"
#include "flow/Controls.h"
#include "platform/display/Stage.h"
#include "platform/display/TouchEvent.h"
#include "core/MyUtils.h"
#include "shell/ScriptVerbs.h"
#include "shell/StateDump.h"
#include "ui/ConfirmDialog.h"
#include "ui/IntroText.h"

namespace {

// Steps the yes/no dialog and the floor banner through counted updates and checks what they show,
// run and report to the state dump. The dialog is answered first by touches on an 800 by 450
// stage, whose middle is x 400 and y 225, then by the script's press verb in a headless window.
// Stage and window belong to the derived fixtures, so they are destroyed before the game is;
// TearDown must take the game off them first.
struct Dialog : WorldFixture {
  std::shared_ptr<platform::Stage> stage = std::make_shared<platform::Stage>();
  void SetUp() override {
    WorldFixture::SetUp();
    stage->stageWidth = 800;
    stage->stageHeight = 450;
    stage->addChild(game);
  }
  void TearDown() override { stage->removeChildren(); }
  Confirm& confirm() { return *game->confirm; }
  void frames(int n) {
    for (int i = 0; i < n; ++i) confirm().update();
  }
  // The middle of a half of the open dialog, on the stage.
  platform::Point half(bool yes) {
    // The bounds are taken on the stage and the halves move with their holder, so the result holds
    // only for the current frame.
    const platform::Rect r = (yes ? confirm().dialog->yesHalf : confirm().dialog->noHalf)->bounds(nullptr);
    return {r.x + r.width / 2, r.y + r.height / 2};
  }
};

TEST_F(Dialog, AnswersByWhereTheTouchEndsAndRunsItsActionOnce) {
  struct Case {
    const char* what;
    bool beganOnYes;
    float endX;  // where the touch ends, on the stage
    bool ran;
  };
  // Only endX decides the answer: 399 is still yes and 400 is already no, whichever half the touch
  // began on.
  const Case cases[] = {
      {"yes half", true, 300, true},
      {"no half", false, 500, false},
      {"began on yes, ended on the right", true, 700, false},
      {"began on no, ended on the left", false, 100, true},
      {"just left of the middle", false, 399, true},
      {"the middle itself is no", true, 400, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int runs = 0;
    confirm().show("Sure?", [&runs] { ++runs; });
    // Lets the dialog finish rising, so that the touch starts on a half that has stopped moving.
    frames(60);
    const platform::Point start = half(c.beganOnYes);
    bool reachedRoot = false;
    // The listener sits on the game, above the dialog, and would see a touch the dialog let
    // through. It refers to a local of this pass, so it has to be removed before the pass ends.
    const uint64_t id =
        game->addEventListener(platform::TouchEvent::kType, [&](platform::Event&) { reachedRoot = true; });
    stage->touch(platform::TouchPhase::Began, start.x, start.y);
    EXPECT_FALSE(reachedRoot) << "the dialog keeps its touches";
    EXPECT_FALSE(confirm().hidden) << "nothing is answered before the touch ends";
    stage->touch(platform::TouchPhase::Ended, c.endX, start.y);
    EXPECT_FALSE(reachedRoot);
    game->removeEventListener(platform::TouchEvent::kType, id);
    EXPECT_TRUE(confirm().hidden);
    EXPECT_EQ(runs, c.ran ? 1 : 0);
    confirm().yes();
    EXPECT_EQ(runs, c.ran ? 1 : 0) << "an answered question runs nothing more";
  }
}

TEST_F(Dialog, AQuestionWithAValueAndThenOneWithoutRunsTheSecondWithoutIt) {
  std::vector<std::string> ran;
  InterfaceHooks& flow = *director->controls;
  flow.ask(
      "Sell ALL equipment?", [&ran](double level) { ran.push_back("sell " + MyUtils::numberText(level)); }, 3);
  confirm().yes();
  ASSERT_EQ(ran, std::vector<std::string>{"sell 3"}) << "the value asked with reaches the action";

  // This question is replaced before it is answered. Had its action or its 5 survived, the next
  // yes would add "sell 5".
  flow.ask(
      "Sell ALL equipment?", [&ran](double level) { ran.push_back("sell " + MyUtils::numberText(level)); }, 5);
  flow.ask("Delete saved data?", [&ran] { ran.push_back("delete"); });
  EXPECT_EQ(confirm().text, "Delete saved data?");
  confirm().yes();
  EXPECT_EQ(ran, (std::vector<std::string>{"sell 3", "delete"})) << "the first question's action and value are gone";

  flow.ask("Delete saved data?", [&ran] { ran.push_back("delete again"); });
  confirm().no();
  confirm().yes();
  EXPECT_EQ(ran.size(), 2u) << "no drops the action";
}

TEST_F(Dialog, AnActionMayAskTheNextQuestion) {
  int second = 0;
  // The second show runs inside the first yes, so yes must be done with the first question before
  // it calls the action; closing or clearing afterwards would wipe out the second one.
  confirm().show("First?", [this, &second] { confirm().show("Second?", [&second] { ++second; }); });
  confirm().yes();
  EXPECT_FALSE(confirm().hidden);
  EXPECT_EQ(confirm().text, "Second?");
  confirm().yes();
  EXPECT_EQ(second, 1);
}

TEST_F(Dialog, RisesIntoTheMiddleAndSinksBelowTheBottomEdge) {
  const auto& holder = *confirm().dialog->holder;
  EXPECT_FLOAT_EQ(holder.alpha, 0);
  EXPECT_FALSE(holder.touchable);
  confirm().show("Delete saved data?", [] {});
  EXPECT_EQ(confirm().dialog->txt->text(), "Delete saved data?");
  frames(1);
  EXPECT_TRUE(holder.touchable);
  EXPECT_NEAR(holder.alpha, 0.3, 1e-5);
  // The dialog is 191 wide: 400 - 95.5 is 304.5, which rounds to 305. Its x is right from the
  // first frame; only y and alpha are still moving.
  EXPECT_FLOAT_EQ(holder.x, std::round(400 - 191 / 2.0f));
  EXPECT_GT(holder.y, 225 - 111 / 2.0f) << "still on its way up";
  frames(60);
  EXPECT_NEAR(holder.alpha, 1, 1e-3);
  EXPECT_NEAR(holder.y, 225 - 111 / 2.0f, 3) << "in the middle of the screen";
  // The resting place would be 225 - 55.5 = 169.5, but the holder is kept on whole pixels, hence
  // the tolerance of 3 above.
  EXPECT_FLOAT_EQ(holder.y, std::round(holder.y));

  // The controls of the script's press verb.
  EXPECT_EQ(confirm().dialog->yesHalf->name, "yes");
  EXPECT_EQ(confirm().dialog->noHalf->name, "no");
  EXPECT_LT(half(true).x, 400);
  EXPECT_GT(half(false).x, 400);
  EXPECT_EQ(StateDump::build(*game, 0)["question"], "Delete saved data?");

  confirm().no();
  frames(1);
  EXPECT_FALSE(holder.touchable);
  frames(60);
  EXPECT_LT(holder.alpha, 0.01);
  EXPECT_GT(holder.y, 440) << "sunk to the bottom edge";
  EXPECT_EQ(StateDump::build(*game, 0)["question"], "");
}

// The script's press verb answers the open question by its controls' names.
struct PressedDialog : WorldFixture {
  platform::Application window;
  // Replaces the base SetUp instead of extending it: the window is started and set as app before
  // build makes the world.
  void SetUp() override {
    ASSERT_TRUE(window.init({.width = 800, .height = 450, .headless = true}, nullptr));
    app = &window;
    build(false);
    window.stage().addChild(game);
  }
  void TearDown() override { window.stage().removeChildren(); }
  // A failed ASSERT in here leaves only this helper; the calling test goes on and fails at its own
  // checks.
  void press(const std::string& control) {
    ScriptVerbs::Context context{window, *game, {}, {}};
    const ScriptVerbs::Verb* verb = ScriptVerbs::find("press");
    ASSERT_TRUE(verb);
    ASSERT_EQ(ScriptVerbs::check(*verb, {control}), "");
    verb->run(context, {control});
  }
};

TEST_F(PressedDialog, YesRunsTheActionNoDoesNot) {
  for (const char* control : {"yes", "no"}) {
    SCOPED_TRACE(control);
    int runs = 0;
    director->controls->ask("Delete saved data?", [&runs] { ++runs; });
    for (int i = 0; i < 40; ++i) game->update(1.0 / 60);
    press(control);
    EXPECT_TRUE(game->confirm->hidden);
    EXPECT_EQ(runs, std::string(control) == "yes" ? 1 : 0);
    // Closing has to bring alpha down to 0 itself, not just near it, before the next control gets
    // its turn.
    for (int i = 0; i < 40; ++i) game->update(1.0 / 60);
    EXPECT_FLOAT_EQ(game->confirm->dialog->holder->alpha, 0) << "a closed dialog shows no controls";
  }
}

struct Banner : WorldFixture {
  IntroText& banner() { return *director->introText; }
  void frames(int n) {
    for (int i = 0; i < n; ++i) banner().update();
  }
};

TEST_F(Banner, ShowsForItsDurationThenSlidesUpOutOfView) {
  EXPECT_FLOAT_EQ(banner().txt->y, -140);
  EXPECT_EQ(banner().txt->parent(), game->layers.ui.get());
  banner().show("Wildlands\n 1st floor");
  // Visible after 199 updates and hidden by the 200th. The text leaves the screen only afterwards,
  // so the flag and the position are checked separately.
  frames(199);
  EXPECT_TRUE(banner().visible);
  EXPECT_NEAR(banner().txt->y, 75, 5) << "slid down into view";
  EXPECT_FLOAT_EQ(banner().txt->x, std::floor(400 - 140));
  frames(1);
  EXPECT_FALSE(banner().visible) << "200 frames";
  frames(100);
  EXPECT_LE(banner().txt->y, -140) << "out of view above the screen";
  EXPECT_GE(banner().txt->y, -160);
}

TEST_F(Banner, ASecondTextReplacesTheFirstForItsFullDuration) {
  director->showBanner("Wildlands\n 2nd floor");
  frames(150);
  const float y = banner().txt->y;
  director->showBanner("Raid Over");
  EXPECT_EQ(banner().txt->text(), "Raid Over");
  EXPECT_EQ(director->bannerText, "Raid Over");
  frames(1);
  EXPECT_GE(banner().txt->y, y) << "no slide out first";
  // With the one above this makes 199 frames for the second text. On the first text's clock only
  // 50 of its 200 were left, and the banner would be long gone.
  frames(198);
  EXPECT_TRUE(banner().visible) << "the second text's own 200 frames";
  EXPECT_EQ(StateDump::build(*game, 0)["banner"], "Raid Over");
  frames(1);
  EXPECT_FALSE(banner().visible);
  EXPECT_EQ(StateDump::build(*game, 0)["banner"], "");
}

TEST_F(Banner, MovesWhileTheWorldIsFrozenAndStandsStillWhilePaused) {
  director->showBanner("BEWARE\nEvil draws near...");
  director->freeze(100);
  director->update(1.0 / 60);
  EXPECT_GT(banner().txt->y, -140);
  const float y = banner().txt->y;
  // Ends the freeze, so that the pause alone accounts for the banner standing still.
  director->sleep = 0;
  director->pause();
  director->update(1.0 / 60);
  EXPECT_FLOAT_EQ(banner().txt->y, y);
  // One update of the 200 was counted, the one during the freeze; the paused one took nothing off.
  EXPECT_EQ(banner().duration, 199);
}

}  // namespace
