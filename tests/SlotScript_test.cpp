// The script lines for the portraits: dragslot's hero, slot and frames are
// checked when the script is read.
#include <string>

#include <gtest/gtest.h>

#include "shell/ScriptRunner.h"

namespace {

TEST(SlotScripts, DragslotNamesAHeroOfThePartyAndASlot) {
  struct Case {
    std::string text, message;  // no message: accepted
  };
  for (const Case& c : {Case{"at 1 dragslot 0 weapon 490 300", ""}, Case{"at 1 dragslot 3 ring5 10 10 30", ""},
                        Case{"at 1 dragslot 4 weapon 1 1", "s:1: heroes go from 0 to 3"},
                        Case{"at 1 dragslot 0 hand 1 1", "s:1: 'hand' is not an equipment slot"},
                        Case{"at 1 dragslot 0 ring6 1 1", "s:1: 'ring6' is not an equipment slot"},
                        Case{"at 1 dragslot 0 weapon 1 1 0", "s:1: frames go from 1 to 600"},
                        Case{"at 1 dragslot 0 weapon 1", "s:1: 'dragslot' takes"}, Case{"at 1 wearbest", ""},
                        Case{"at 1 press portraitBg", ""}, Case{"at 1 press extendedBg", ""}}) {
    ScriptRunner s;
    std::string error;
    EXPECT_EQ(s.parse(c.text, "s", error), c.message.empty()) << c.text;
    EXPECT_EQ(error.rfind(c.message, 0), 0u) << c.text << ": " << error;
  }
}

}  // namespace
