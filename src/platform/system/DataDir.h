#pragma once
#include <filesystem>
#include <optional>
#include <string>

namespace platform {

// Where the game keeps its saved data.
class DataDir {
 public:
  // The folder to use: the override (the --data-dir option) when given, else
  // $XDG_DATA_HOME/marrowdeep when XDG_DATA_HOME is set to an absolute path,
  // else $HOME/.local/share/marrowdeep. The folder is created when missing.
  // On failure the result is empty and *error (when given) says why.
  static std::filesystem::path resolve(const std::optional<std::filesystem::path>& override,
                                       std::string* error = nullptr);

  // resolve() with the two environment values passed in (null for unset).
  static std::filesystem::path resolveFrom(const std::optional<std::filesystem::path>& override,
                                           const char* xdgDataHome, const char* home, std::string* error = nullptr);

  // A note when XDG_DATA_HOME is set but ignored because it is not an absolute
  // path (as the XDG rules say), naming the folder used instead; "" otherwise.
  static std::string ignoredXdgNote(const char* xdgDataHome, const std::filesystem::path& used);
  static std::string ignoredXdgNote(const std::filesystem::path& used);

  // The folder name under the user's data home.
  static constexpr const char* kAppFolder = "marrowdeep";
};

}  // namespace platform
