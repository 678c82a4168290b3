/*
 * Settles on one candidate folder first and touches the disk only afterwards, to create it and
 * check it. A candidate that cannot be created is an error; the next one is not tried. Failures
 * all leave through fail(), so an empty path is the sign to test for. The ignored-XDG note is
 * worked out apart from this and needs the folder already resolved.
 */
#include "platform/system/DataDir.h"

#include <cstdlib>
#include <system_error>

#include "platform/system/MessageText.h"

namespace platform {

namespace fs = std::filesystem;

namespace {

fs::path fail(std::string* error, std::string message) {
  if (error) *error = std::move(message);
  return {};
}

// Set, but not to an absolute path: the XDG rules say to ignore it.
bool relativeXdg(const char* xdgDataHome) {
  // Unset and empty both count as not set, so neither gets a note.
  return xdgDataHome && *xdgDataHome && !fs::path(xdgDataHome).is_absolute();
}

}  // namespace

std::string DataDir::ignoredXdgNote(const char* xdgDataHome, const fs::path& used) {
  if (!relativeXdg(xdgDataHome)) return "";
  return "XDG_DATA_HOME " + MessageText::quote(xdgDataHome) +
         " is ignored because it is not an absolute path; the data folder is '" +
         MessageText::cut(used.string(), 200) + "'";
}

std::string DataDir::ignoredXdgNote(const fs::path& used) { return ignoredXdgNote(std::getenv("XDG_DATA_HOME"), used); }

fs::path DataDir::resolve(const std::optional<fs::path>& override, std::string* error) {
  return resolveFrom(override, std::getenv("XDG_DATA_HOME"), std::getenv("HOME"), error);
}

fs::path DataDir::resolveFrom(const std::optional<fs::path>& override, const char* xdgDataHome, const char* home,
                              std::string* error) {
  fs::path dir;
  if (override) {
    if (override->empty()) return fail(error, "the data folder given is empty");
    std::error_code ec;
    // Ties a relative override to the current directory now: "saves" given in /tmp becomes
    // /tmp/saves, and a later change of directory does not move it.
    dir = fs::absolute(*override, ec);
    if (ec) return fail(error, "cannot use data folder " + override->string() + ": " + ec.message());
  } else if (xdgDataHome && *xdgDataHome && fs::path(xdgDataHome).is_absolute()) {
    // A relative XDG_DATA_HOME is invalid and is ignored, as the XDG rules say.
    dir = fs::path(xdgDataHome) / kAppFolder;
  } else if (home && *home) {
    dir = fs::path(home) / ".local" / "share" / kAppFolder;
  } else if (relativeXdg(xdgDataHome)) {
    // Reached only with HOME unset or empty too; with HOME=/home/me a relative value falls through
    // to /home/me/.local/share/marrowdeep.
    return fail(error, "cannot find a data folder: XDG_DATA_HOME " + MessageText::quote(xdgDataHome) +
                           " is ignored because it is not an absolute path, and HOME is not set (use --data-dir DIR)");
  } else {
    return fail(error, "cannot find a data folder: neither XDG_DATA_HOME nor HOME is set (use --data-dir DIR)");
  }

  std::error_code ec;
  // An existing folder returns false without an error, so ec is tested rather than the result.
  fs::create_directories(dir, ec);
  if (ec) return fail(error, "cannot create data folder " + dir.string() + ": " + ec.message());
  if (!fs::is_directory(dir, ec)) {
    return fail(error, "data folder " + dir.string() + " is not a folder");
  }
  return dir;
}

}  // namespace platform
