// The key codes the game hears: the window's keys and the scripts' words
// arrive as the same numbers, the common web key codes.
#include "platform/display/KeyCode.h"

#include <cctype>
#include <set>
#include <string>

#include <SDL.h>
#include <gtest/gtest.h>

#include "platform/app/SdlWindow.h"
#include "shell/ScriptRunner.h"

namespace {

using platform::KeyCode;

TEST(KeyCode, TheWindowSendsTheWebNumbers) {
  struct Case {
    SDL_Keycode sdl;
    int code;  // 0: the game hears nothing
  } cases[] = {{SDLK_a, 65},       {SDLK_q, 81},     {SDLK_z, 90},        {SDLK_0, 48},      {SDLK_9, 57},
               {SDLK_F1, 112},     {SDLK_F11, 122},  {SDLK_F12, 123},     {SDLK_LSHIFT, 16}, {SDLK_RSHIFT, 16},
               {SDLK_LCTRL, 17},   {SDLK_RCTRL, 17}, {SDLK_LALT, 18},     {SDLK_RALT, 18},   {SDLK_SPACE, 32},
               {SDLK_LEFT, 37},    {SDLK_UP, 38},    {SDLK_RIGHT, 39},    {SDLK_DOWN, 40},   {SDLK_RETURN, 13},
               {SDLK_ESCAPE, 27},  {SDLK_TAB, 9},    {SDLK_BACKSPACE, 8}, {SDLK_F13, 0},     {SDLK_CAPSLOCK, 0},
               {SDLK_KP_ENTER, 0}, {SDLK_DELETE, 0}, {SDLK_LGUI, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(static_cast<int>(platform::SdlWindow::keyCode(c.sdl)), c.code) << SDL_GetKeyName(c.sdl);
  }
}

// Every word of the table reads back as its key, in any case, and in scripts;
// a key's name is its first word; no word is given twice.
TEST(KeyCode, EveryNameReadsBackAsItsKey) {
  std::set<std::string_view> words;
  for (const platform::KeyName& row : platform::kKeyNames) {
    EXPECT_TRUE(words.insert(row.name).second) << row.name;
    EXPECT_EQ(platform::keyNamed(row.name), row.key) << row.name;
    EXPECT_EQ(platform::keyNamed(platform::keyName(row.key)), row.key) << row.name;
    std::string upper(row.name);
    for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    EXPECT_EQ(ScriptRunner::keyCode(upper), static_cast<int>(row.key)) << upper;
  }
  EXPECT_EQ(platform::keyName(KeyCode::Escape), "escape");
  EXPECT_EQ(platform::keyName(KeyCode::F11), "");
}

TEST(KeyCode, ScriptsReadTheSameWordsAndNumbers) {
  struct Case {
    const char* word;
    int code;  // 0: no key
  } cases[] = {{"backspace", 8}, {"tab", 9},     {"enter", 13}, {"return", 13}, {"shift", 16}, {"ctrl", 17},
               {"control", 17},  {"escape", 27}, {"esc", 27},   {"space", 32},  {"left", 37},  {"up", 38},
               {"right", 39},    {"down", 40},   {"0", 48},     {"1", 49},      {"9", 57},     {"a", 65},
               {"Z", 90},        {"122", 122},   {"255", 255},  {"alt", 0},     {"f11", 0},    {"256", 0},
               {"aa", 0},        {"", 0},        {"space ", 0}};
  for (const Case& c : cases) EXPECT_EQ(ScriptRunner::keyCode(c.word), c.code) << "'" << c.word << "'";
}

}  // namespace
