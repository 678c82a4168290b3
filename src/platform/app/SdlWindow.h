#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/app/WindowPlace.h"
#include "platform/display/KeyCode.h"
#include "platform/render/SdlRenderBackend.h"

struct SDL_Window;

namespace platform {

class WindowListener;

// The game window on SDL: creation, the GPU renderer, events, full screen and
// the system pointer.
class SdlWindow {
 public:
  ~SdlWindow();
  // Opens the window centred on the first display at width x height, or, when
  // a remembered place is given, where it says (fitted to the displays there
  // are now, see WindowPlace::fit).
  static std::unique_ptr<SdlWindow> open(const std::string& title, int width, int height, bool fullscreen,
                                         const WindowPlace* remembered, std::string* error);

  SdlRenderBackend& backend() { return *backend_; }
  void pixelSize(int& w, int& h) const;
  // Handles every pending event.
  void pollEvents(WindowListener& listener);
  void toggleFullscreen();
  // Where the window is now, for the next run: its windowed place and size
  // (also while in full screen), full screen or not, and its display.
  WindowPlace place() const;
  // The usable area of every display, in the system's order.
  static std::vector<WindowPlace::Display> displays();
  void setSystemCursorVisible(bool visible);
  // The game's key for an SDL key code; KeyCode::None when the game has none for it.
  static KeyCode keyCode(int sdlKey);

 private:
  SdlWindow() = default;
  static constexpr int kMinWidth = 480, kMinHeight = 270;
  void showIcon();
  SDL_Window* window_ = nullptr;
  std::unique_ptr<SdlRenderBackend> backend_;
  bool mouseDown_ = false;
  struct Place {
    int x, y, w, h;
  } windowed_{};  // where the window goes back to after full screen
};

}  // namespace platform
