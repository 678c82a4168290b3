/*
 * Picks the data folder from the override or the environment, creates it and confirms that it is a
 * folder. resolve() only reads the environment and passes it to resolveFrom(), which makes the
 * decisions and can therefore run on chosen values.
 */
#include "platform/system/DataDir.h"

#include <cstdlib>
#include <system_error>

namespace platform {

namespace fs = std::filesystem;

namespace {

// Returns the empty path that signals failure, so a caller can report and return in one statement.
fs::path fail(std::string* error, std::string message) {
  if (error) *error = std::move(message);
  return {};
}

}  // namespace

fs::path DataDir::resolve(const std::optional<fs::path>& override, std::string* error) {
  return resolveFrom(override, std::getenv("XDG_DATA_HOME"), std::getenv("HOME"), error);
}

fs::path DataDir::resolveFrom(const std::optional<fs::path>& override, const char* xdgDataHome, const char* home,
                              std::string* error) {
  fs::path dir;
  if (override) {
    // A given override is final: if it is unusable the call fails instead of falling back to the
    // environment.
    if (override->empty()) return fail(error, "the data folder given is empty");
    std::error_code ec;
    dir = fs::absolute(*override, ec);
    if (ec) return fail(error, "cannot use data folder " + override->string() + ": " + ec.message());
  } else if (xdgDataHome && *xdgDataHome && fs::path(xdgDataHome).is_absolute()) {
    // A relative XDG_DATA_HOME is invalid and is ignored, as the XDG rules say.
    dir = fs::path(xdgDataHome) / kAppFolder;
  } else if (home && *home) {
    dir = fs::path(home) / ".local" / "share" / kAppFolder;
  } else {
    return fail(error, "cannot find a data folder: neither XDG_DATA_HOME nor HOME is set");
  }

  std::error_code ec;
  fs::create_directories(dir, ec);
  // create_directories returns false for a folder that already exists, so ec, not the return
  // value, tells failure.
  if (ec) return fail(error, "cannot create data folder " + dir.string() + ": " + ec.message());
  if (!fs::is_directory(dir, ec)) {
    return fail(error, "data folder " + dir.string() + " is not a folder");
  }
  return dir;
}

}  // namespace platform
