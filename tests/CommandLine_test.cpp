// Command-line options and the input script format.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <sstream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "GameProcess.h"
#include "shell/Options.h"
#include "shell/ScriptNumber.h"
#include "shell/ScriptRunner.h"
#include "shell/ScriptVerbs.h"

namespace fs = std::filesystem;

// Checks the way from the command line and the script text to the running game. Options::parse
// turns words into settings; ScriptRunner::parse turns text into commands, which runDue hands out
// tick by tick; ScriptNumber reads the numbers in them. The parsers return false and leave a
// message in `error`, so the tables of cases pair an input with the message expected, and an empty
// message stands for acceptance. The early tests call these classes directly, while the later ones
// start the game as a process and judge its exit code and output.
TEST(Options, ParsesEveryOption) {
  Options o;
  std::string error;
  // ASSERT, not EXPECT: the lines below dereference values that a failed parse may never have set.
  ASSERT_TRUE(
      Options::parse({"--headless", "--ticks", "600", "--seed", "42", "--script", "s.txt", "--data-dir", "/tmp/x",
                      "--usage-log", "u.jsonl", "--window", "1024x600", "--mobile", "--mute", "--progress", "0", "--away", "5400"},
                     o, error))
      << error;
  EXPECT_TRUE(o.headless);
  EXPECT_EQ(*o.ticks, 600u);
  EXPECT_EQ(*o.seed, 42u);
  EXPECT_EQ(*o.script, "s.txt");
  EXPECT_EQ(*o.dataDir, "/tmp/x");
  EXPECT_EQ(*o.usageLog, "u.jsonl");
  EXPECT_EQ(o.width, 1024);
  EXPECT_EQ(o.height, 600);
  EXPECT_TRUE(o.mobile);
  EXPECT_TRUE(o.mute);
  // 0 is a value that --progress accepts, not a sign that the value is missing.
  EXPECT_EQ(o.progressEvery, 0);
  EXPECT_EQ(*o.away, 5400u);
}

TEST(Options, RejectsBadInputWithOneLine) {
  struct Case {
    std::vector<std::string> args;
    std::string mentions;
  };
  // A size of 10x10 has the right form but gets the same refusal as "big", so the window size is
  // checked for its range too. "extra" shows that a bare word is refused as an option when no
  // option before it takes it.
  for (const Case& c : {Case{{"--frobnicate"}, "unknown option"}, Case{{"--ticks"}, "needs a value"},
                        Case{{"--ticks", "-5"}, "whole number"}, Case{{"--seed", "12abc"}, "whole number"},
                        Case{{"--away", "1h"}, "whole number"},
                        Case{{"--window", "big"}, "1280x720"}, Case{{"--window", "10x10"}, "1280x720"},
                        Case{{"--script", ""}, "non-empty"}, Case{{"--mobile", "--desktop"}, "together"},
                        Case{{"extra"}, "unknown option"}}) {
    Options o;
    std::string error;
    EXPECT_FALSE(Options::parse(c.args, o, error)) << c.args[0];
    EXPECT_NE(error.find(c.mentions), std::string::npos) << error;
    // The message carries no line break, not even at its end.
    EXPECT_EQ(error.find('\n'), std::string::npos);
  }
}

TEST(Options, CheckDataTakesAnOptionalFile) {
  // Two objects, so that what the first parse sets cannot show up in the second.
  Options a, b;
  std::string error;
  ASSERT_TRUE(Options::parse({"--check-data"}, a, error));
  EXPECT_TRUE(a.checkData);
  EXPECT_FALSE(a.checkDataFile);
  // The word right after --check-data is taken as its file, and reading then goes on with
  // --headless. In the first call nothing follows, so the file stays unset.
  ASSERT_TRUE(Options::parse({"--check-data", "my.json", "--headless"}, b, error));
  EXPECT_EQ(*b.checkDataFile, "my.json");
  EXPECT_TRUE(b.headless);
}

TEST(ScriptRunner, ParsesAndRunsCommandsAtTheirTicks) {
  ScriptRunner s;
  std::string error;
  // Seven lines give five commands: the comment and the blank line are skipped.
  ASSERT_TRUE(
      s.parse("# comment\n\nat 0 tap 400 300\nat 5 key space\nat 5 tapcell 6 14\n"
              "at 9 screenshot out.png\nat 10 quit\n",
              "s.txt", error))
      << error;
  ASSERT_EQ(s.commands.size(), 5u);
  std::vector<std::string> ran;
  // Visits each tick once, as a running game would. Nothing is due at ticks 1 to 4 and 6 to 8, and
  // the two commands of tick 5 must come out in the order in which the script lists them.
  for (uint64_t t = 0; t <= 10; ++t) {
    s.runDue(t, [&](const ScriptRunner::Command& c) { ran.push_back(std::to_string(t) + " " + c.verb); });
  }
  EXPECT_EQ(ran, (std::vector<std::string>{"0 tap", "5 key", "5 tapcell", "9 screenshot", "10 quit"}));
  EXPECT_TRUE(s.finished());
}

TEST(ScriptRunner, ErrorsNameTheLine) {
  struct Case {
    std::string text, message;
  };
  // Each message is only the start of the expected error. The blank first line of the tapcell case
  // still counts, hence "s:2". In the last case both lines are well formed and only their order is
  // refused; equal ticks are allowed, as the test above shows.
  for (const Case& c :
       {Case{"tap 1 2", "s:1: expected"}, Case{"at x tap 1 2", "s:1: 'x' is not a tick"},
        Case{"at 1 jump", "s:1: unknown command 'jump'"}, Case{"at 1 tap 1", "s:1: 'tap' takes 2"},
        Case{"at 1 tap a b", "s:1: 'a' is not a number"}, Case{"\nat 1 tapcell 30 2", "s:2: cells go from 0 to 29"},
        Case{"at 1 key hyperspace", "s:1: unknown key"}, Case{"at 5 quit\nat 4 quit", "s:2: ticks must not go down"}}) {
    ScriptRunner s;
    std::string error;
    EXPECT_FALSE(s.parse(c.text, "s", error)) << c.text;
    // rfind with position 0 can match only at the start, so this is a "starts with" check.
    EXPECT_EQ(error.rfind(c.message, 0), 0u) << error;
    // A refused script leaves no commands at all, not even those from good lines before the bad
    // one: "at 5 quit" in the last case must not stay behind.
    EXPECT_TRUE(s.commands.empty());
  }
}

// A drag's last argument may be left out; its frames, columns and rows are
// checked against their ranges. A running drag schedules its moves and its
// end after every command already due at those ticks.
// A word of control bytes is quoted no longer than a word of letters: the
// refusal stays one short line.
TEST(ScriptRunner, ARefusalOfControlBytesStaysShort) {
  // 2 + 100 + 20 = 122 bytes, the length that the refusal must report. Keep the "(122 bytes)"
  // below in step with this.
  const std::string junk = "1a" + std::string(100, '\x13') + std::string(20, '\x1C');
  // The same word stands in turn for the tick, the command and the key name, so three different
  // refusals are tried.
  for (const std::string& text : {"at " + junk + " tap 1 1\n", "at 1 " + junk + "\n", "at 1 key " + junk + "\n"}) {
    ScriptRunner s;
    std::string error;
    ASSERT_FALSE(s.parse(text, "fuzz.txt", error));
    EXPECT_EQ(error.rfind("fuzz.txt:1: ", 0), 0u) << error;
    EXPECT_NE(error.find("(122 bytes)"), std::string::npos) << error;
    EXPECT_LE(error.size(), 150u) << error;
  }
}

// The frame count is the optional fifth argument of both drag and dragcell. The cases sit on the
// edges: 600 frames pass while 0 and 601 do not, and column 22 with row 2 is the last inventory
// cell accepted.
TEST(ScriptRunner, DragsTakeAnOptionalFrameCountAndScheduleTheirMoves) {
  struct Case {
    std::string line, error;
  } cases[] = {
      {"at 0 drag 1 2 3 4", ""},
      {"at 0 drag 1 2 3 4 600", ""},
      {"at 0 drag 1 2 3", "s:1: 'drag' takes 4 or 5 argument(s)"},
      {"at 0 drag 1 2 3 4 5 6", "s:1: 'drag' takes 4 or 5 argument(s)"},
      {"at 0 drag 1 2 3 4 0", "s:1: frames go from 1 to 600"},
      {"at 0 drag 1 2 3 4 601", "s:1: frames go from 1 to 600"},
      {"at 0 dragcell 22 2 300 200", ""},
      {"at 0 dragcell 23 0 300 200", "s:1: inventory columns go from 0 to 22"},
      {"at 0 dragcell 0 3 300 200 4", "s:1: inventory rows go from 0 to 2"},
      {"at 0 tap 1 2 3", "s:1: 'tap' takes 2 argument(s)"},
  };
  for (const Case& c : cases) {
    ScriptRunner s;
    std::string error;
    EXPECT_EQ(s.parse(c.line, "s", error), c.error.empty()) << c.line << ": " << error;
    // Compares the whole text, so this also requires that an accepted line leaves `error` empty.
    EXPECT_EQ(error, c.error) << c.line;
  }

  ScriptRunner s;
  std::string error;
  ASSERT_TRUE(s.parse("at 0 tap 1 1\nat 2 tap 2 2\nat 3 quit\n", "s", error)) << error;
  std::vector<std::string> ran;
  for (uint64_t t = 0; t <= 3; ++t) {
    s.runDue(t, [&](const ScriptRunner::Command& c) {
      ran.push_back(std::to_string(t) + " " + c.verb);
      // Only the tap of tick 0 schedules moves. Without the tick check, the tap of tick 2 would
      // add two more, one of them for a tick already past.
      if (c.verb == "tap" && t == 0) {
        // Adds commands from inside the callback, while runDue is still at work, and with the
        // later tick first. The move for tick 1 must still run at tick 1, and the one for tick 2
        // must run after the script's own tap there, which gives "2 tap", "2 move".
        for (uint64_t later : {2u, 1u}) s.later({later, "move", {"5", "5"}, 0});
      }
    });
  }
  EXPECT_EQ(ran, (std::vector<std::string>{"0 tap", "1 move", "2 tap", "2 move", "3 quit"}));
}

TEST(ScriptRunner, PartyLevelsAreWholeNumbersFromOneTo999) {
  struct Case {
    std::string text, message;  // no message: accepted
  };
  // 2.5 and 1e2 are numbers but not plain digits, so they get the range, even though 1e2 would be
  // 100. -3 is called no number, because levels never go below 0.
  for (const Case& c :
       {Case{"at 1 party 1", ""}, Case{"at 1 party 999", ""}, Case{"at 1 party 0", "s:1: levels go"},
        Case{"at 1 party 1000", "s:1: levels go from 1 to 999"}, Case{"at 1 party 2.5", "s:1: levels go"},
        Case{"at 1 party 1e2", "s:1: levels go"}, Case{"at 1 party -3", "s:1: '-3' is not a number"},
        Case{"at 1 party", "s:1: 'party' takes 1"}}) {
    ScriptRunner s;
    std::string error;
    EXPECT_EQ(s.parse(c.text, "s", error), c.message.empty()) << c.text;
    // For accepted cases the expected message is empty and matches any error text, so the check
    // above is the one that counts for them.
    EXPECT_EQ(error.rfind(c.message, 0), 0u) << c.text << ": " << error;
  }
}

// Names are matched whatever their case ("Shift"), a letter gives the code of its upper-case form
// (q gives 81, 'Q'), and digits are taken as the code itself. 0 means an unknown name, which
// cannot clash with a real key because codes start at 1.
TEST(ScriptRunner, KeyNames) {
  EXPECT_EQ(ScriptRunner::keyCode("space"), 32);
  EXPECT_EQ(ScriptRunner::keyCode("Shift"), 16);
  EXPECT_EQ(ScriptRunner::keyCode("ctrl"), 17);
  EXPECT_EQ(ScriptRunner::keyCode("left"), 37);
  EXPECT_EQ(ScriptRunner::keyCode("down"), 40);
  EXPECT_EQ(ScriptRunner::keyCode("q"), 81);
  EXPECT_EQ(ScriptRunner::keyCode("65"), 65);
  EXPECT_EQ(ScriptRunner::keyCode("nope"), 0);
}

// The verb table against what the README promises: every verb is shown in the
// script section, and only the verbs that record or end the run act after the
// tick's update.
TEST(ScriptVerbs, EveryVerbIsDocumentedAndRecordsActAfterTheUpdate) {
  std::ifstream readme(std::string(MD_SOURCE_DIR) + "/README.md");
  const std::string text((std::istreambuf_iterator<char>(readme)), std::istreambuf_iterator<char>());
  // The two headings mark where the script section starts and ends, so renaming either in the
  // README affects this test and TheReadmeExampleRuns.
  const size_t from = text.find("### Scripts"), to = text.find("### The state dump");
  // Must stop here when the heading is missing, because substr throws on a start past the end of
  // the text.
  ASSERT_NE(from, std::string::npos);
  const std::string section = text.substr(from, to - from);
  std::set<std::string> after;
  for (const ScriptVerbs::Verb& verb : ScriptVerbs::all()) {
    // The word boundaries keep "tap" from being found inside "tapcell", so each verb needs a
    // mention of its own.
    EXPECT_TRUE(std::regex_search(section, std::regex("\\b" + std::string(verb.name) + "\\b"))) << verb.name;
    if (verb.when == ScriptVerbs::When::AfterUpdate) after.insert(std::string(verb.name));
  }
  // A new verb that acts after the update fails here until it is added to this set.
  EXPECT_EQ(after, (std::set<std::string>{"screenshot", "dump", "quit"}));
}

// Every number of a script goes through one reader: what is no number at all
// (or below 0 where nothing is) is "not a number"; a number written otherwise
// than in plain digits, or out of the range of what it stands for, gets the
// range. Each refusal names the file and the line.
TEST(ScriptRunner, NumbersAreCheckedAgainstTheRangeOfTheirArgument) {
  struct Case {
    std::string line, error;  // an empty error: the line is accepted
  };
  // The upper limit is 2^63 - 1, the largest signed 64-bit value. The cases below accept exactly
  // that tick.
  const std::string ticks = "s:1: ticks go from 0 to 9223372036854775807";
  const std::string stage = "s:1: stage coordinates go from -100000 to 100000";
  // 1 followed by 40 zeros is 1e40, more than a float can hold. It must be refused by range and
  // not turn into infinity.
  const std::string hugeCoordinate = "1" + std::string(40, '0');
  // About -1e-51, too close to 0 for a float to tell apart. It is written as a plain decimal and
  // lies in range, so it is accepted.
  const std::string tinyCoordinate = "-0." + std::string(50, '0') + "1";
  // The ending ", written in digits" or ", written as a plain decimal" appears only when the form
  // is refused. A plainly written number that is merely too large gets the bare range: key 256
  // does, while key 2.5 gets the longer text.
  for (const Case& c : {
           // Ticks: whole, from 0 up.
           Case{"at inf quit", "s:1: 'inf' is not a tick number"},
           Case{"at nan quit", "s:1: 'nan' is not a tick number"},
           Case{"at 0x10 quit", "s:1: '0x10' is not a tick number"},
           Case{"at +5 quit", "s:1: '+5' is not a tick number"},
           Case{"at -1 quit", "s:1: '-1' is not a tick number"},
           Case{"at 1e5 quit", ticks + ", written in digits"},
           Case{"at 1.5 quit", ticks + ", written in digits"},
           Case{"at 99999999999999999999 quit", ticks},
           Case{"at 9223372036854775807 quit", ""},
           // Cells: whole, 0 to 29.
           Case{"at 0 tapcell 2147483648 0", "s:1: cells go from 0 to 29"},
           Case{"at 0 tapcell 0 -1", "s:1: '-1' is not a number"},
           Case{"at 0 tapcell 3e1 0", "s:1: cells go from 0 to 29, written in digits"},
           Case{"at 0 tapcell 2.5 0", "s:1: cells go from 0 to 29, written in digits"},
           Case{"at 0 tapcell 29 0", ""},
           // Key codes: whole, 1 to 255.
           Case{"at 0 key 99999999999", "s:1: key codes go from 1 to 255"},
           Case{"at 0 key 256", "s:1: key codes go from 1 to 255"},
           Case{"at 0 key -3", "s:1: '-3' is not a number"},
           Case{"at 0 key 2.5", "s:1: key codes go from 1 to 255, written in digits"},
           Case{"at 0 key 255", ""},
           // Stage coordinates: with fractions, -100000 to 100000.
           Case{"at 0 tap inf 1", "s:1: 'inf' is not a number"},
           Case{"at 0 tap 1 -nan", "s:1: '-nan' is not a number"},
           Case{"at 0 tap - 1", "s:1: '-' is not a number"},
           Case{"at 0 tap 1e39 1", stage + ", written as a plain decimal"},
           Case{"at 0 hover -1e-40 -450", stage + ", written as a plain decimal"},
           Case{"at 0 tap .5 1", stage + ", written as a plain decimal"},
           Case{"at 0 tap 5. 1", stage + ", written as a plain decimal"},
           Case{"at 0 tap 100000.5 1", stage},
           Case{"at 0 tap " + hugeCoordinate + " 1", stage},
           Case{"at 0 hover " + tinyCoordinate + " -450", ""},
           Case{"at 0 tap -100000 100000", ""},
           // Dungeons: whole, 0 to 7.
           Case{"at 0 enter nan", "s:1: 'nan' is not a number"},
           Case{"at 0 enter -1", "s:1: '-1' is not a number"},
           Case{"at 0 enter 1e39", "s:1: dungeons go from 0 to 7, written in digits"},
           Case{"at 0 enter 8", "s:1: dungeons go from 0 to 7"},
           Case{"at 0 enter 7", ""},
       }) {
    ScriptRunner s;
    std::string error;
    EXPECT_EQ(s.parse(c.line, "s", error), c.error.empty()) << c.line << ": " << error;
    EXPECT_EQ(error, c.error) << c.line;
  }
}

TEST(ScriptNumber, ReadsTheValueWritten) {
  // Both limits belong to the range: -100000 is read below, and 100001 is refused.
  const ScriptNumber::Kind any{"number", "numbers", -100000, 100000};
  EXPECT_EQ(ScriptNumber::decimal("400", any), 400.0f);
  EXPECT_EQ(ScriptNumber::decimal("-12.5", any), -12.5f);
  EXPECT_EQ(ScriptNumber::decimal("0.1", any), 0.1f);
  // The value is too small for a float and becomes zero. Its sign does not matter here, since
  // -0.0f equals 0.0f.
  EXPECT_EQ(ScriptNumber::decimal("-0." + std::string(60, '0') + "7", any), 0.0f);
  EXPECT_EQ(ScriptNumber::whole("007", any), 7);
  EXPECT_EQ(ScriptNumber::whole("-0", any), 0);
  EXPECT_EQ(ScriptNumber::whole("-100000", any), -100000);
  EXPECT_FALSE(ScriptNumber::whole("100001", any));
  EXPECT_FALSE(ScriptNumber::whole("", any));
  EXPECT_FALSE(ScriptNumber::decimal("", any));
}

TEST(ScriptRunner, CommentsRunFromAHashAtTheStartOfAWord) {
  ScriptRunner s;
  std::string error;
  // Covers a comment after leading spaces, one after a command, a hash inside a word, and a hash
  // directly followed by text.
  ASSERT_TRUE(
      s.parse("  # a whole line\nat 5 screenshot out.png # taken after the update\n"
              "at 6 screenshot a#b.png\nat 7 quit #done\n",
              "s", error))
      << error;
  ASSERT_EQ(s.commands.size(), 3u);
  EXPECT_EQ(s.commands[0].args, std::vector<std::string>{"out.png"});
  EXPECT_EQ(s.commands[1].args, std::vector<std::string>{"a#b.png"});
  EXPECT_TRUE(s.commands[2].args.empty());
  EXPECT_EQ(s.commands[2].line, 4);
  // A hash inside a word is part of it; a comment can leave a line without its command.
  for (const auto& [text, message] : std::vector<std::pair<std::string, std::string>>{
           {"at 5 tap 1 2#x", "s:1: '2#x' is not a number"}, {"at 5 #quit", "s:1: expected 'at TICK COMMAND ...'"}}) {
    // In the first case "2#x" stays one word and fails as a number. In the second the comment
    // takes away the command and leaves only "at 5".
    EXPECT_FALSE(s.parse(text, "s", error));
    EXPECT_EQ(error, message);
  }
}

// The script that the README shows is read, then played by the real game, so
// that the example cannot drift away from what the game accepts.
TEST(ScriptRunner, TheReadmeExampleRuns) {
  std::ifstream readme(std::string(MD_SOURCE_DIR) + "/README.md");
  const std::string text((std::istreambuf_iterator<char>(readme)), std::istreambuf_iterator<char>());
  const size_t from = text.find("### Scripts"), to = text.find("### The state dump");
  std::istringstream section(text.substr(from, to - from));
  std::string example;
  for (std::string line; std::getline(section, line);) {
    // Picks the lines indented by four spaces that start with "at " and drops the indent. An
    // example line written in another way would be passed over silently.
    if (line.rfind("    at ", 0) == 0) example += line.substr(4) + "\n";
  }
  ScriptRunner s;
  std::string error;
  ASSERT_TRUE(s.parse(example, "README.md", error)) << error;
  // Guards against a change in the README's layout that leaves few or no lines to test.
  EXPECT_GE(s.commands.size(), 10u) << example;

  TempDir dir;
  writeFile(dir.path / "readme.txt", example);
  // Runs inside the temporary folder, so the relative names in the example, out.png and
  // state.json, are written and found there.
  GameRun r = runCommand("cd '" + dir.path.string() + "' && '" + MD_TEST_EXE +
                         "' --headless --mute --seed 4 --data-dir . --script readme.txt");
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_TRUE(fs::is_regular_file(dir.path / "out.png"));
  std::ifstream dump(dir.path / "state.json");
  // Tied to the README's script: an example that dumps its state at another tick needs this number
  // changed too.
  EXPECT_EQ(nlohmann::json::parse(dump, nullptr, false)["tick"], 400);
}

TEST(ScriptRunner, LoadReadsOnlyFilesAndPipes) {
  TempDir dir;
  // One byte over the limit, and nothing but blank lines, so that size is the only reason to
  // refuse it.
  writeFile(dir.path / "big.txt", std::string(ScriptRunner::kMaxBytes + 1, '\n'));
  struct Case {
    std::string path, message;
  };
  // /dev/zero never ends, so it has to be turned down by its kind and not by reading it.
  for (const Case& c : {Case{dir.path.string(), "it is a folder"}, Case{"/dev/zero", "it is not a file"},
                        Case{(dir.path / "missing.txt").string(), "cannot read the script"},
                        Case{(dir.path / "big.txt").string(), "it is larger than 16 MB"}}) {
    ScriptRunner s;
    std::string error;
    EXPECT_FALSE(s.load(c.path, error)) << c.path;
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
  }
  // A pipe, as from a shell's <(...), is read to its end.
  GameRun r = runGame("--headless --mute --data-dir '" + dir.path.string() + "' --script /dev/stdin",
                      "printf 'at 5 quit\\n' | ");
  // No --ticks is given: the run ends because the quit command arrived through the pipe.
  EXPECT_EQ(r.exitCode, 0) << r.output;
  // A folder is refused before the game starts, instead of a run that never ends.
  GameRun folder = runGame(
      "--headless --mute --data-dir '" + dir.path.string() + "' --script '" + dir.path.string() + "'", "timeout 20 ");
  // A run that hangs would be stopped by timeout, which then exits with 124, so 2 shows that the
  // game itself refused the folder.
  EXPECT_EQ(folder.exitCode, 2);
  EXPECT_NE(folder.output.find("it is a folder"), std::string::npos) << folder.output;
}

// Messages that echo what they were given stay one short line, whatever it was.
TEST(EndToEnd, MessagesCutLongValuesAndStayOnOneLine) {
  TempDir dir;
  const std::string huge(100000, '7');
  writeFile(dir.path / "verb.txt", "at 1 " + std::string(100000, 'x') + "\n");
  // The file name holds a real line break, which the message has to show as a backslash and an n.
  writeFile(dir.path / "line\nbreak.txt", "at 1 jump\n");
  struct Case {
    std::string args, mentions;
    int exitCode;
  };
  // Refused options and scripts exit with 2, an unreadable data file with 1. The --window case has
  // the right shape, digits around an x, but far too many of them.
  for (const Case& c : {
           Case{"--seed " + huge, "needs a whole number, not '777", 2},
           Case{"--window " + huge.substr(0, 50000) + "x" + huge.substr(0, 50000), "needs a size like 1280x720", 2},
           Case{"--" + std::string(100000, 'q'), "unknown option '--qqq", 2},
           Case{"--seed '1\n2'", "not '1\\n2'", 2},
           Case{"--headless --script '" + (dir.path / "verb.txt").string() + "'", "verb.txt:1: unknown command 'xxx",
                2},
           Case{"--headless --script '" + (dir.path / "line\nbreak.txt").string() + "'", "line\\nbreak.txt:1: unknown",
                2},
           Case{"--check-data '" + (dir.path / std::string(200, 'd')).string() + "'", "cannot read the data file", 1},
       }) {
    GameRun r = runGame(c.args);
    // The failure texts are cut as well, since the arguments reach 100000 characters.
    EXPECT_EQ(r.exitCode, c.exitCode) << c.args.substr(0, 40) << ": " << r.output.substr(0, 300);
    EXPECT_NE(r.output.find(c.mentions), std::string::npos) << r.output.substr(0, 300);
    // The first line break must also be the last character: exactly one finished line. Empty
    // output would pass this comparison, as both sides become npos, but the check above catches
    // it.
    EXPECT_EQ(r.output.find('\n'), r.output.size() - 1) << r.output.substr(0, 300);
    EXPECT_LT(r.output.size(), 400u) << r.output.substr(0, 300);
  }
}
