#pragma once
#include <string>

namespace platform {

// Opens url in the system's browser through SDL. Returns false when SDL cannot
// (no browser, or an SDL older than 2.0.14). Check the address first with
// WebOpener; this passes on whatever it is given.
bool sdlOpenUrl(const std::string& url);

}  // namespace platform
