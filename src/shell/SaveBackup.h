#pragma once
#include <filesystem>
#include <string>

// The player's own copies of the saved game: --export-save writes the saved
// game to a file, --import-save puts a file's saved game in its place. An
// import is checked first and refused when the file is not a sound saved
// game; the save it replaces stays on as the previous generation.
class SaveBackup {
 public:
  // Exit codes: 0 done, 1 refused or failed (the reason in *message either way).
  static int exportTo(const std::filesystem::path& dataDir, const std::filesystem::path& file, std::string* message);
  static int importFrom(const std::filesystem::path& dataDir, const std::filesystem::path& file, std::string* message);

  // The largest file an import reads.
  static constexpr size_t kMaxBytes = 16u << 20;
};
