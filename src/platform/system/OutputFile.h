#pragma once
#include <filesystem>
#include <string>
#include <string_view>

namespace platform {

// Whole files the game writes on request (screenshots, state dumps), written
// only where a file of the game's may go: over a regular file or under a new
// name, never through a link or into a device, a pipe or a folder. The bytes
// go to a hidden temporary file beside the target that is then renamed onto
// it, so a reader sees the old file or the whole new one, and the temporary
// is removed whenever a step fails.
class OutputFile {
 public:
  enum class Mode {
    Replace,  // a new file, or a regular file replaced
    NewOnly,  // a new file only: an existing file of that name is never replaced
  };

  // Why path cannot be written in that mode ("'x' is a folder", ...), or an
  // empty text when it can.
  static std::string refusal(const std::filesystem::path& path, Mode mode);
  // Writes the bytes to path; false, with the reason in *error and nothing
  // left behind, when it cannot.
  static bool write(const std::filesystem::path& path, std::string_view bytes, Mode mode, std::string* error);

 private:
  // Creates a new temporary file beside path; its descriptor, or -1 with *error set.
  static int createTemp(const std::filesystem::path& path, std::filesystem::path& temp, std::string* error);
  // Renames the finished temporary onto path as the mode allows; 0 or the errno.
  static int moveInto(const std::filesystem::path& temp, const std::filesystem::path& path, Mode mode);
};

}  // namespace platform
