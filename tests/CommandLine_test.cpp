// Command-line options and the input script format.
#include <fstream>
#include <iterator>
#include <regex>
#include <set>

#include <gtest/gtest.h>

#include "shell/Options.h"
#include "shell/ScriptRunner.h"
#include "shell/ScriptVerbs.h"

TEST(Options, ParsesEveryOption) {
  Options o;
  std::string error;
  ASSERT_TRUE(
      Options::parse({"--headless", "--ticks", "600", "--seed", "42", "--script", "s.txt", "--data-dir", "/tmp/x",
                      "--usage-log", "u.jsonl", "--window", "1024x600", "--mobile", "--mute", "--progress", "0"},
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
  EXPECT_EQ(o.progressEvery, 0);
}

TEST(Options, RejectsBadInputWithOneLine) {
  struct Case {
    std::vector<std::string> args;
    std::string mentions;
  };
  for (const Case& c : {Case{{"--frobnicate"}, "unknown option"}, Case{{"--ticks"}, "needs a value"},
                        Case{{"--ticks", "-5"}, "whole number"}, Case{{"--seed", "12abc"}, "whole number"},
                        Case{{"--window", "big"}, "1280x720"}, Case{{"--window", "10x10"}, "1280x720"},
                        Case{{"--script", ""}, "non-empty"}, Case{{"--mobile", "--desktop"}, "together"},
                        Case{{"extra"}, "unknown option"}}) {
    Options o;
    std::string error;
    EXPECT_FALSE(Options::parse(c.args, o, error)) << c.args[0];
    EXPECT_NE(error.find(c.mentions), std::string::npos) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos);
  }
}

TEST(Options, CheckDataTakesAnOptionalFile) {
  Options a, b;
  std::string error;
  ASSERT_TRUE(Options::parse({"--check-data"}, a, error));
  EXPECT_TRUE(a.checkData);
  EXPECT_FALSE(a.checkDataFile);
  ASSERT_TRUE(Options::parse({"--check-data", "my.json", "--headless"}, b, error));
  EXPECT_EQ(*b.checkDataFile, "my.json");
  EXPECT_TRUE(b.headless);
}

TEST(ScriptRunner, ParsesAndRunsCommandsAtTheirTicks) {
  ScriptRunner s;
  std::string error;
  ASSERT_TRUE(
      s.parse("# comment\n\nat 0 tap 400 300\nat 5 key space\nat 5 tapcell 6 14\n"
              "at 9 screenshot out.png\nat 10 quit\n",
              "s.txt", error))
      << error;
  ASSERT_EQ(s.commands.size(), 5u);
  std::vector<std::string> ran;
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
  for (const Case& c :
       {Case{"tap 1 2", "s:1: expected"}, Case{"at x tap 1 2", "s:1: 'x' is not a tick"},
        Case{"at 1 jump", "s:1: unknown command 'jump'"}, Case{"at 1 tap 1", "s:1: 'tap' takes 2"},
        Case{"at 1 tap a b", "s:1: 'a' is not a number"}, Case{"\nat 1 tapcell 30 2", "s:2: cells go from 0 to 29"},
        Case{"at 1 key hyperspace", "s:1: unknown key"}, Case{"at 5 quit\nat 4 quit", "s:2: ticks must not go down"}}) {
    ScriptRunner s;
    std::string error;
    EXPECT_FALSE(s.parse(c.text, "s", error)) << c.text;
    EXPECT_EQ(error.rfind(c.message, 0), 0u) << error;
    EXPECT_TRUE(s.commands.empty());
  }
}

TEST(ScriptRunner, PartyLevelsAreWholeNumbersFromOneTo999) {
  struct Case {
    std::string text, message;  // no message: accepted
  };
  for (const Case& c :
       {Case{"at 1 party 1", ""}, Case{"at 1 party 999", ""}, Case{"at 1 party 0", "s:1: levels go"},
        Case{"at 1 party 1000", "s:1: levels go from 1 to 999"}, Case{"at 1 party 2.5", "s:1: levels go"},
        Case{"at 1 party 1e2", "s:1: levels go"}, Case{"at 1 party -3", "s:1: '-3' is not a number"},
        Case{"at 1 party", "s:1: 'party' takes 1"}}) {
    ScriptRunner s;
    std::string error;
    EXPECT_EQ(s.parse(c.text, "s", error), c.message.empty()) << c.text;
    EXPECT_EQ(error.rfind(c.message, 0), 0u) << c.text << ": " << error;
  }
}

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
  const size_t from = text.find("### Scripts"), to = text.find("### The state dump");
  ASSERT_NE(from, std::string::npos);
  const std::string section = text.substr(from, to - from);
  std::set<std::string> after;
  for (const ScriptVerbs::Verb& verb : ScriptVerbs::all()) {
    EXPECT_TRUE(std::regex_search(section, std::regex("\\b" + std::string(verb.name) + "\\b"))) << verb.name;
    if (verb.when == ScriptVerbs::When::AfterUpdate) after.insert(std::string(verb.name));
  }
  EXPECT_EQ(after, (std::set<std::string>{"screenshot", "dump", "quit"}));
}
