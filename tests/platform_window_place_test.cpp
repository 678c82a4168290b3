/*
 * Checks how a window's size and place are written, read back and fitted to the displays present
 * at start. Text goes through parse, which answers with a place or a reason; load and save add the
 * file handling around it. A place is stored relative to its display, and fit turns it into
 * desktop coordinates that lie within one display. Most cases feed in damaged files or changed
 * displays, because neither may stop the window from opening.
 */
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "GameProcess.h"
#include "platform/app/WindowPlace.h"

namespace fs = std::filesystem;
using platform::WindowPlace;

namespace {

const std::string kGood = R"({"x": 40, "y": 30, "width": 900, "height": 500, "fullscreen": true, "display": 1,
                              "displayName": "right"})";

// Two displays side by side, the second one smaller and lower down.
const std::vector<WindowPlace::Display> kTwo{{"left", 0, 0, 1920, 1050}, {"right", 1920, 100, 1280, 700}};

}  // namespace

TEST(WindowPlace, ReadsWhatItWrites) {
  std::string error;
  auto p = WindowPlace::parse(kGood, error);
  ASSERT_TRUE(p) << error;
  EXPECT_EQ(p->x, 40);
  EXPECT_EQ(p->y, 30);
  EXPECT_EQ(p->width, 900);
  EXPECT_EQ(p->height, 500);
  EXPECT_TRUE(p->fullscreen);
  EXPECT_EQ(p->display, 1);
  EXPECT_EQ(p->displayName, "right");

  // The length of 14 takes in the literal's closing zero byte. The name thus holds quotes, a
  // newline, a byte that is not UTF-8, a control character and a zero, which toText must turn into
  // text that parse accepts.
  p->displayName = std::string("odd \"name\"\n\xff\x01", 14);
  auto again = WindowPlace::parse(p->toText(), error);
  ASSERT_TRUE(again) << error << "\n" << p->toText();
  EXPECT_EQ(again->width, 900);
  EXPECT_TRUE(again->fullscreen);
  // The odd name need not survive unchanged, but after one round trip the text must settle:
  // reading and writing it again gives the same text.
  EXPECT_EQ(again->toText(), WindowPlace::parse(again->toText(), error)->toText());
}

// Every file that is not a window place of ours is refused with a reason.
TEST(WindowPlace, RefusesBrokenAndHostileText) {
  struct Case {
    std::string text;
    std::string reason;
  };
  // Lengths are given explicitly where the text contains zero bytes. 1e400 is too large for a
  // double, so the JSON reader itself refuses it, while 18446744073709551615 is valid JSON and
  // must be caught by the range check before it is narrowed to an int. The 5000 spaces stand
  // before a valid place, so length alone refuses it. The nested brackets come to 4000 bytes,
  // under the limit, and so do reach the JSON reader.
  const std::vector<Case> cases{
      {"", "not JSON"},
      {"{\"x\": 1,", "not JSON"},
      {std::string("\x89PNG\r\n\x1a\n\0\0", 10), "not JSON"},
      {"[1, 2, 3]", "not a JSON object"},
      {"\"window\"", "not a JSON object"},
      {"null", "not a JSON object"},
      {R"({"y": 0, "width": 800, "height": 600, "fullscreen": false, "display": 0})", "'x' is missing"},
      {R"({"x": "10", "y": 0, "width": 800, "height": 600, "fullscreen": false, "display": 0})", "'x' is not a whole"},
      {R"({"x": 1.5, "y": 0, "width": 800, "height": 600, "fullscreen": false, "display": 0})", "'x' is not a whole"},
      {R"({"x": 1e400, "y": 0, "width": 800, "height": 600, "fullscreen": false, "display": 0})", "not JSON"},
      {R"({"x": 0, "y": -99999999999, "width": 800, "height": 600, "fullscreen": false, "display": 0})",
       "'y' is out of range"},
      {R"({"x": 0, "y": 0, "width": 18446744073709551615, "height": 600, "fullscreen": false, "display": 0})",
       "'width' is out of range"},
      {R"({"x": 0, "y": 0, "width": 0, "height": 600, "fullscreen": false, "display": 0})", "'width' is out of range"},
      {R"({"x": 0, "y": 0, "width": 800, "height": -600, "fullscreen": false, "display": 0})",
       "'height' is out of range"},
      {R"({"x": 0, "y": 0, "width": 800, "height": 600, "fullscreen": 1, "display": 0})", "'fullscreen'"},
      {R"({"x": 0, "y": 0, "width": 800, "height": 600, "display": 0})", "'fullscreen'"},
      {R"({"x": 0, "y": 0, "width": 800, "height": 600, "fullscreen": false, "display": -1})",
       "'display' is out of range"},
      {R"({"x": 0, "y": 0, "width": 800, "height": 600, "fullscreen": false, "display": 0, "displayName": 7})",
       "'displayName'"},
      {R"({"x": 0, "y": 0, "width": 800, "height": 600, "fullscreen": false, "display": 0, "displayName": ")" +
           std::string(300, 'a') + "\"}",
       "'displayName'"},
      {std::string(5000, ' ') + kGood, "longer than 4096 bytes"},
      {std::string(2000, '[') + std::string(2000, ']'), "not a JSON object"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(WindowPlace::parse(c.text, error)) << c.text.substr(0, 80);
    // Matching a fragment of the reason makes sure the text was refused for the expected fault and
    // not for some other one.
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.text.substr(0, 80) << " -> " << error;
  }
}

TEST(WindowPlace, LoadsOnlyARegularFileAndSaysWhyNot) {
  TempDir dir;
  std::string message;
  EXPECT_FALSE(WindowPlace::load(dir.path / "window.json", message));
  // An empty message is how the caller tells a first start from a damaged file; both return no
  // place.
  EXPECT_EQ(message, "") << "no file yet is no problem";

  writeFile(dir.path / "window.json", kGood);
  auto p = WindowPlace::load(dir.path / "window.json", message);
  ASSERT_TRUE(p) << message;
  EXPECT_EQ(p->width, 900);

  writeFile(dir.path / "broken.json", "{\"x\": ");
  EXPECT_FALSE(WindowPlace::load(dir.path / "broken.json", message));
  // The message has to say what is wrong and also what happens instead.
  EXPECT_NE(message.find("damaged (it is not JSON)"), std::string::npos) << message;
  EXPECT_NE(message.find("default size and place"), std::string::npos) << message;

  // A folder, a pipe (reading it would wait for ever) and a device in its place.
  fs::create_directory(dir.path / "folder.json");
  // Opening a pipe that has no writer blocks, so load has to look at the kind of file before it
  // opens or reads it.
  ASSERT_EQ(mkfifo((dir.path / "pipe.json").c_str(), 0600), 0);
  // The link leads to a device that never ends. The check therefore has to judge what the link
  // points to.
  fs::create_symlink("/dev/zero", dir.path / "zero.json");
  for (const char* name : {"folder.json", "pipe.json", "zero.json"}) {
    EXPECT_FALSE(WindowPlace::load(dir.path / name, message)) << name;
    EXPECT_NE(message.find("not a regular file"), std::string::npos) << name << ": " << message;
  }

  // A huge file is refused after its first few kilobytes.
  {
    std::ofstream big(dir.path / "big.json");
    // The file starts with a valid place and continues with spaces, which JSON allows, so its
    // length is the sole reason to refuse it.
    big << kGood << std::string(1 << 20, ' ');
  }
  EXPECT_FALSE(WindowPlace::load(dir.path / "big.json", message));
  EXPECT_NE(message.find("longer than"), std::string::npos) << message;
}

TEST(WindowPlace, SavesOverItsOwnFileButNotThroughALink) {
  TempDir dir;
  WindowPlace p;
  p.width = 1024;
  std::string error;
  ASSERT_TRUE(p.save(dir.path / "window.json", error)) << error;
  p.width = 640;
  // Saving again replaces the earlier file, and the narrower width is what load finds.
  ASSERT_TRUE(p.save(dir.path / "window.json", error)) << error;
  std::string message;
  EXPECT_EQ(WindowPlace::load(dir.path / "window.json", message)->width, 640);

  writeFile(dir.path / "other.txt", "keep me");
  fs::create_symlink(dir.path / "other.txt", dir.path / "link.json");
  EXPECT_FALSE(p.save(dir.path / "link.json", error));
  EXPECT_FALSE(error.empty());
  // The target is read directly, since a save that followed the link would have overwritten it
  // even if it then reported failure.
  std::ifstream other(dir.path / "other.txt");
  std::string text((std::istreambuf_iterator<char>(other)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text, "keep me");
}

// However the remembered place and today's displays disagree, the window
// comes out whole on one display, on its own one when that is still there.
TEST(WindowPlace, FitsTheWindowOnADisplayThereIsNow) {
  struct Case {
    const char* what;
    WindowPlace place;
    std::vector<WindowPlace::Display> displays;
    WindowPlace::Rect want;
  };
  auto place = [](int x, int y, int w, int h, int display, const char* name) {
    WindowPlace p;
    p.x = x, p.y = y, p.width = w, p.height = h, p.display = display, p.displayName = name;
    return p;
  };
  // Stored positions count from the display's own corner: 40, 30 on "right" becomes 1920 + 40 =
  // 1960 and 100 + 30 = 130. The name is tried before the index, so the display is still found
  // after it moves to the front. The index serves when there is no name, and the first usable
  // display when neither fits. A window too far out is pushed back to the edge. The least size of
  // 480 x 270 gives way when the display itself is smaller, as with 400 x 200.
  const std::vector<Case> cases{
      {"as it was", place(40, 30, 900, 500, 1, "right"), kTwo, {1960, 130, 900, 500, 1}},
      {"its display moved to the front",
       place(40, 30, 900, 500, 1, "right"),
       {kTwo[1], kTwo[0]},
       {1960, 130, 900, 500, 0}},
      {"its display is gone", place(40, 30, 900, 500, 1, "right"), {kTwo[0]}, {40, 30, 900, 500, 0}},
      {"unnamed, found by index", place(40, 30, 900, 500, 1, ""), kTwo, {1960, 130, 900, 500, 1}},
      {"far off to the right and below",
       place(900000, 900000, 900, 500, 0, "left"),
       kTwo,
       {1920 - 900, 1050 - 500, 900, 500, 0}},
      {"far off to the left and above", place(-900000, -900000, 900, 500, 1, "right"), kTwo, {1920, 100, 900, 500, 1}},
      {"larger than its display", place(10, 10, 5000, 4000, 1, "right"), kTwo, {1920, 100, 1280, 700, 1}},
      {"smaller than the least size", place(10, 10, 20, 10, 0, "left"), kTwo, {10, 10, 480, 270, 0}},
      {"on a display smaller than the least size",
       place(10, 10, 800, 600, 0, "tiny"),
       {{"tiny", 0, 0, 400, 200}},
       {0, 0, 400, 200, 0}},
      {"a display with no area is passed over",
       place(10, 10, 800, 600, 0, "broken"),
       {{"broken", 0, 0, 0, 0}, kTwo[1]},
       {1930, 110, 800, 600, 1}},
      {"index out of range", place(10, 10, 800, 600, 200, "nowhere"), kTwo, {10, 10, 800, 600, 0}},
  };
  for (const auto& c : cases) {
    // The last two arguments are the least width and height a window may get.
    const auto r = c.place.fit(c.displays, 480, 270);
    EXPECT_EQ(r.x, c.want.x) << c.what;
    EXPECT_EQ(r.y, c.want.y) << c.what;
    EXPECT_EQ(r.w, c.want.w) << c.what;
    EXPECT_EQ(r.h, c.want.h) << c.what;
    EXPECT_EQ(r.display, c.want.display) << c.what;
  }
}

TEST(WindowPlace, CentresANewWindowOnItsDisplay) {
  auto p = WindowPlace::centered(kTwo, 1, 1000, 500, false);
  EXPECT_EQ(p.displayName, "right");
  const auto r = p.fit(kTwo, 480, 270);
  // Centring leaves (1280 - 1000) / 2 = 140 and (700 - 500) / 2 = 100 inside the display, and fit
  // then adds the display's corner at 1920, 100.
  EXPECT_EQ(r.x, 1920 + 140);
  EXPECT_EQ(r.y, 100 + 100);
  // With no displays at all there is nothing to centre on, but the call still returns a place and
  // keeps the fullscreen wish.
  EXPECT_EQ(WindowPlace::centered({}, 3, 800, 600, true).fullscreen, true);
}
