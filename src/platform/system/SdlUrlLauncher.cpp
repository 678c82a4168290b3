/*
 * Turns SDL's zero for success into true; without SDL_OpenURL the answer is false.
 */
#include "platform/system/SdlUrlLauncher.h"

#include <SDL.h>

namespace platform {

bool sdlOpenUrl(const std::string& url) {
#if SDL_VERSION_ATLEAST(2, 0, 14)
  return SDL_OpenURL(url.c_str()) == 0;
#else
  (void)url;
  return false;
#endif
}

}  // namespace platform
