// Values echoed in messages are cut by what they show, escapes included, so a
// value of control bytes makes no longer a line than a value of letters.
#include "platform/system/MessageText.h"

#include <string>

#include <gtest/gtest.h>

using platform::MessageText;

TEST(MessageText, CutsWhatIsShownNeverInsideAnEscapeOrACharacter) {
  struct Case {
    const char* what;
    std::string text;
    size_t max;
    std::string shown;
  };
  const std::string e = "\xC3\xA9";  // a two-byte UTF-8 character
  for (const Case& c : {
           Case{"short text as it is", "abc", 60, "abc"},
           Case{"exactly the limit", std::string(60, 'a'), 60, std::string(60, 'a')},
           Case{"letters cut at the limit", std::string(100, 'a'), 60, std::string(60, 'a') + "..."},
           Case{"control bytes count their escapes", std::string(100, '\x13'), 60,
                [] {
                  std::string s;
                  for (int i = 0; i < 15; ++i) s += "\\x13";
                  return s + "...";
                }()},
           Case{"escapes that just fit", std::string(15, '\x01'), 60,
                [] {
                  std::string s;
                  for (int i = 0; i < 15; ++i) s += "\\x01";
                  return s;
                }()},
           Case{"an escape is not split", "a" + std::string(30, '\n'), 10, "a\\n\\n\\n\\n..."},
           Case{"a character is not split", std::string(59, 'a') + e, 60, std::string(59, 'a') + "..."},
           Case{"a character after an escape", "\x01" + e + e, 5, "\\x01..."},
       }) {
    EXPECT_EQ(MessageText::cut(c.text, c.max), c.shown) << c.what;
  }
}

TEST(MessageText, AQuotedValueGivesItsLengthOnlyWhenCut) {
  EXPECT_EQ(MessageText::quote("tap"), "'tap'");
  EXPECT_EQ(MessageText::quote(std::string(70, 'x')), "'" + std::string(60, 'x') + "...' (70 bytes)");
  // Twenty control bytes are fewer than the limit but show as eighty.
  const std::string quoted = MessageText::quote(std::string(20, '\x1C'));
  EXPECT_EQ(quoted.size(), 2 + 60 + 3 + std::string(" (20 bytes)").size()) << quoted;
  EXPECT_EQ(quoted.substr(quoted.size() - 11), " (20 bytes)");
}
