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
};

}  // namespace platform
