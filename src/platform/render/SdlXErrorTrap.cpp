#include "platform/render/SdlXErrorTrap.h"

#include <cstdio>

#include <SDL.h>
#include <SDL_syswm.h>

namespace platform {

namespace {

using Handler = int (*)(Display*, XErrorEvent*);
using SetHandler = Handler (*)(Handler);

// The trap alive now (one at a time: they are made and dropped on the main thread).
std::string* noted = nullptr;

int note(Display*, XErrorEvent* e) {
  if (noted && noted->empty()) {
    char text[64];
    std::snprintf(text, sizeof text, "request %d.%d, error %d", e->request_code, e->minor_code, e->error_code);
    *noted = text;
  }
  return 0;
}

}  // namespace

SdlXErrorTrap::SdlXErrorTrap(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
  // Xlib is already loaded by SDL; asked for by name, so the game does not link it itself.
  library_ = SDL_LoadObject("libX11.so.6");
  if (!library_) return;
  setHandler_ = SDL_LoadFunction(library_, "XSetErrorHandler");
  sync_ = reinterpret_cast<int (*)(void*, int)>(SDL_LoadFunction(library_, "XSync"));
  if (!setHandler_ || !sync_) {
    SDL_UnloadObject(library_);
    library_ = nullptr;
    return;
  }
  display_ = info.info.x11.display;
  sync_(display_, 0);  // earlier errors are not this trap's
  noted = &first_;
  previous_ = reinterpret_cast<void*>(reinterpret_cast<SetHandler>(setHandler_)(note));
}

SdlXErrorTrap::~SdlXErrorTrap() {
  if (!library_) return;
  sync_(display_, 0);
  reinterpret_cast<SetHandler>(setHandler_)(reinterpret_cast<Handler>(previous_));
  noted = nullptr;
  SDL_UnloadObject(library_);
}

bool SdlXErrorTrap::failed() {
  if (library_) sync_(display_, 0);
  return !first_.empty();
}

}  // namespace platform
