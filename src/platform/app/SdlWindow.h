#pragma once
#include <memory>
#include <string>

#include "platform/render/SdlRenderBackend.h"

struct SDL_Window;

namespace platform {

class WindowListener;

// The game window on SDL: creation, the GPU renderer, events, full screen and
// the system pointer.
class SdlWindow {
 public:
  ~SdlWindow();
  static std::unique_ptr<SdlWindow> open(const std::string& title, int width, int height, bool fullscreen,
                                         std::string* error);

  SdlRenderBackend& backend() { return *backend_; }
  void pixelSize(int& w, int& h) const;
  // Handles every pending event.
  void pollEvents(WindowListener& listener);
  void toggleFullscreen();
  void setSystemCursorVisible(bool visible);
  // Maps an SDL key code to the web key numbering; 0 when it has none.
  static int webKeyCode(int sdlKey);

 private:
  SdlWindow() = default;
  SDL_Window* window_ = nullptr;
  std::unique_ptr<SdlRenderBackend> backend_;
  bool mouseDown_ = false;
  struct Place {
    int x, y, w, h;
  } windowed_{};  // where the window goes back to after full screen
};

}  // namespace platform
