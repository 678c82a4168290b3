#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Where the game window was and how it was shown when the game last closed,
// kept as a few lines of JSON (window.json in the data folder) so that the
// next run opens the same way. The position is relative to the usable area of
// the display the window was on, so the window comes back on that display
// even when the displays are arranged differently now.
struct WindowPlace {
  int x = 0, y = 0;                // top-left corner, from the display's usable top-left
  int width = 1280, height = 720;  // the windowed size, also while in full screen
  bool fullscreen = false;
  int display = 0;          // the display's index when the window closed
  std::string displayName;  // its name, to find it again if the order changed

  // One display's usable area in desktop coordinates.
  struct Display {
    std::string name;
    int x = 0, y = 0, w = 0, h = 0;
  };
  // A window's rectangle in desktop coordinates and the display it is on.
  struct Rect {
    int x = 0, y = 0, w = 0, h = 0;
    int display = 0;
  };

  // The largest file read; anything longer is not a window file of ours.
  static constexpr size_t kMaxFileBytes = 4096;

  // The place written in text, or nothing with the reason in `error`.
  static std::optional<WindowPlace> parse(std::string_view text, std::string& error);
  std::string toText() const;

  // The place kept in the file at path. A missing file gives nothing and no
  // message; a file that cannot be read or used gives nothing and a message
  // for the player in `message`.
  static std::optional<WindowPlace> load(const std::filesystem::path& path, std::string& message);
  // Writes the place to path (replacing only a regular file); false with the reason in `error`.
  bool save(const std::filesystem::path& path, std::string& error) const;

  // Where the window goes on the displays there are now: on its own display
  // when it is still there (by name, then by index), else on the first; never
  // larger than that display's usable area nor smaller than minW x minH when
  // the display allows it, and wholly inside it.
  Rect fit(const std::vector<Display>& displays, int minW, int minH) const;
  // The window of that size centred on displays[index] (or the first).
  static WindowPlace centered(const std::vector<Display>& displays, int index, int width, int height, bool fullscreen);
};

}  // namespace platform
