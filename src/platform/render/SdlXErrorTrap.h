#pragma once
#include <string>

struct SDL_Window;

namespace platform {

// While one lives, an error the X server sends about the window's display is
// noted instead of ending the program, as Xlib does by default: a machine whose
// GL driver cannot make a context answers SDL's GL renderer with such an
// error, and the game then draws with SDL's software renderer instead. Does
// nothing on a display that is not X11.
class SdlXErrorTrap {
 public:
  explicit SdlXErrorTrap(SDL_Window* window);
  ~SdlXErrorTrap();
  SdlXErrorTrap(const SdlXErrorTrap&) = delete;
  SdlXErrorTrap& operator=(const SdlXErrorTrap&) = delete;

  // Waits for the server's answers to everything asked so far; true when one was an error.
  bool failed();
  // The first error noted, as "request R.M, error E"; empty when none was.
  const std::string& what() const { return first_; }

 private:
  void* library_ = nullptr;
  void* display_ = nullptr;
  void* previous_ = nullptr;    // the handler to put back
  void* setHandler_ = nullptr;  // Xlib's XSetErrorHandler, looked up once
  int (*sync_)(void*, int) = nullptr;
  std::string first_;
};

}  // namespace platform
