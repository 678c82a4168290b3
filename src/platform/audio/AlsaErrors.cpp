/*
 * Replaces ALSA's error handler with one that does nothing, which keeps the library's messages off
 * the terminal.
 */
#include "platform/audio/AlsaErrors.h"

#include <dlfcn.h>

namespace platform {

namespace {

// The form of ALSA's error handler (snd_lib_error_handler_t).
using ErrorHandler = void (*)(const char* file, int line, const char* function, int err, const char* fmt, ...);
using SetErrorHandler = int (*)(ErrorHandler);

void dropError(const char*, int, const char*, int, const char*, ...) {}

}  // namespace

void AlsaErrors::silence() {
  // The static runs this once, even after a failure. The library stays open so that the handler
  // remains set.
  static const bool silenced = [] {
    void* library = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (!library) return false;
    auto set = reinterpret_cast<SetErrorHandler>(dlsym(library, "snd_lib_error_set_handler"));
    return set && set(dropError) == 0;
  }();
  (void)silenced;
}

}  // namespace platform
