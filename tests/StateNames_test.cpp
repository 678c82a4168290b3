// The written names of the state enums: the texts the state dump, the progress
// line and the pacing tool read. They must stay exactly these.
#include <cctype>
#include <initializer_list>
#include <iterator>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "actors/AIState.h"
#include "actors/TutorialState.h"
#include "flow/DirectorState.h"
#include "services/MusicState.h"
#include "shell/GameState.h"
#include "shell/Quality.h"

namespace {

// Every value of E with its written name: the table names each value once,
// the name reads back as the value, and only the exact text does.
template <NamedEnum E>
void expectWrittenNames(std::initializer_list<std::pair<E, const char*>> expected) {
  // The loop below visits only the expected values, so an extra entry in the table would slip past
  // it without this comparison of sizes.
  EXPECT_EQ(std::size(EnumNames<E>::table), expected.size()) << "a value missing from the test or the table";
  for (const auto& [value, written] : expected) {
    // Compares the characters, not the pointers.
    EXPECT_STREQ(name(value), written);
    EXPECT_EQ(fromName<E>(written), value) << written;
    // PrintToString is what GoogleTest uses to print values in its failure messages.
    EXPECT_EQ(testing::PrintToString(value), written) << "failure messages show the name";
    std::string otherCase = written;
    // Flips the case of the first letter, so "menu" becomes "Menu" and "Intro" becomes "intro",
    // and the lookup must then fail. The written name must not be empty. The cast is needed
    // because isupper is undefined for negative char values.
    otherCase[0] = std::isupper(static_cast<unsigned char>(otherCase[0])) ? std::tolower(otherCase[0])
                                                                          : std::toupper(otherCase[0]);
    EXPECT_FALSE(fromName<E>(otherCase)) << otherCase;
  }
  // Text that names no value gives a result that tests false; "title" is a name in none of the
  // enums checked here.
  EXPECT_FALSE(fromName<E>(""));
  EXPECT_FALSE(fromName<E>("title"));
}

TEST(StateNames, EveryStateRoundTripsThroughItsWrittenName) {
  {
    // The helper's failures all point at the same lines, so the trace tells which enum was being
    // checked.
    SCOPED_TRACE("DirectorState");
    using enum DirectorState;
    expectWrittenNames<DirectorState>(
        {{Menu, "menu"}, {StartGame, "startGame"}, {Base, "base"}, {Dungeon, "dungeon"}, {Pause, "pause"}});
  }
  {
    SCOPED_TRACE("AIState");
    using enum AIState;
    // The block keeps the enumerators of using enum local: Init exists in both AIState and
    // GameState, and the two would clash in one scope.
    expectWrittenNames<AIState>({{Init, "init"},
                                 {Idle, "idle"},
                                 {Attack, "attack"},
                                 {Wait, "wait"},
                                 {Range, "range"},
                                 {Flee, "flee"},
                                 {Captured, "captured"},
                                 {Next, "next"}});
  }
  {
    SCOPED_TRACE("GameState");
    using enum GameState;
    expectWrittenNames<GameState>(
        {{Splash, "splash"}, {Splash2, "splash2"}, {Splash3, "splash3"}, {Init, "init"}, {Failed, "failed"}});
  }
  {
    SCOPED_TRACE("TutorialState");
    using enum TutorialState;
    // These names begin with a capital, unlike those of the other enums, so here the case flip
    // tries the lower-case form.
    expectWrittenNames<TutorialState>({{Intro, "Intro"},
                                       {Dungeon0, "Dungeon0"},
                                       {Kill0, "Kill0"},
                                       {Dungeon0_1, "Dungeon0_1"},
                                       {Reset, "Reset"},
                                       {Equip0, "Equip0"},
                                       {Dead, "Dead"},
                                       {Ended, "Ended"}});
  }
  {
    SCOPED_TRACE("MusicState");
    expectWrittenNames<MusicState>({{MusicState::Play, "play"}, {MusicState::Stop, "stop"}});
  }
  {
    SCOPED_TRACE("Quality");
    expectWrittenNames<Quality>({{Quality::Low, "low"}, {Quality::Medium, "medium"}});
  }
}

}  // namespace
