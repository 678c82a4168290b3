#pragma once
#include <string>

namespace platform {

// Shows a message that stops the game from starting in a box of the system's
// own, for a player who started the game from a menu and sees no terminal.
// Waits until the box is closed; returns false when no box can be shown (no
// display).
bool sdlShowStartError(const std::string& title, const std::string& text);

}  // namespace platform
