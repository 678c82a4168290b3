#pragma once
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// One file built into the executable at build time.
struct EmbeddedFile {
  const char* name;
  const unsigned char* begin;
  const unsigned char* end;
};

// Read-only access to the files embedded in the executable.
class Resources {
 public:
  // The bytes of an embedded file; an empty span when there is none of that name.
  static std::span<const unsigned char> get(std::string_view name);
  static bool has(std::string_view name);
  static std::string_view text(std::string_view name);
  static std::vector<std::string> names();
  // Whether the bytes lie within one embedded file (so they last as long as the program).
  static bool embeds(std::span<const unsigned char> bytes);
  // Tells the system that these bytes are not needed for a while (a picture now
  // decoded): their memory pages are dropped, and read again from the executable
  // if the bytes are used later. The bytes stay valid.
  static void release(std::span<const unsigned char> bytes);
};

}  // namespace platform
