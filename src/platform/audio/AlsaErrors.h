#pragma once

namespace platform {

// The ALSA library, which SDL loads at run time for the sound on Linux,
// writes every error it meets to standard error: a machine without a sound
// card gets a screenful of them at each start. Its error handler can be
// replaced with a quiet one through the library itself, found at run time, so
// the program gains no link to it.
class AlsaErrors {
 public:
  // Drops the library's error messages from now on. Call before SDL's sound
  // starts; does nothing where the library is not installed. The library stays
  // loaded, so SDL opens this same copy with the quiet handler in place.
  static void silence();
};

}  // namespace platform
