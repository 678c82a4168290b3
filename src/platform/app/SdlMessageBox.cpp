/*
 * Shows an error box with no parent window, so it works before any exists.
 */
#include "platform/app/SdlMessageBox.h"

#include <SDL.h>

namespace platform {

bool sdlShowStartError(const std::string& title, const std::string& text) {
  return SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), text.c_str(), nullptr) == 0;
}

}  // namespace platform
