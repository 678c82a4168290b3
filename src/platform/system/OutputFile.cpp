/*
 * Puts the bytes into a temporary file beside the target and then gives it the target's name.
 * write() drives the steps: refusal() checks the target, createTemp() opens the temporary,
 * writeAll() fills it, refusal() looks once more and moveInto() renames. The temporary sits in the
 * target's own folder because a rename cannot cross file systems.
 */
#include "platform/system/OutputFile.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/system/MessageText.h"

namespace platform {

namespace fs = std::filesystem;

namespace {

std::string errnoText(int err) { return std::error_code(err, std::generic_category()).message(); }

// The result is false in every case, so a caller can set the message and return in one statement;
// a null error drops the message.
bool fail(std::string* error, std::string message) {
  if (error) *error = std::move(message);
  return false;
}

// Writes all the bytes; 0 or the errno.
int writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    // write() may take fewer bytes than asked, so the loop goes on with the rest.
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return 0;
}

}  // namespace

std::string OutputFile::refusal(const fs::path& path, Mode mode) {
  const std::string shown = MessageText::quote(path.string());
  if (path.filename().empty()) return shown + " names no file";
  std::error_code ec;
  // symlink_status does not follow a link, so even a link to a regular file is refused below as
  // not regular.
  const fs::file_status st = fs::symlink_status(path, ec);
  // Tested before ec, because a missing name may set ec too and is no error here.
  if (st.type() == fs::file_type::not_found) {
    const fs::path dir = path.parent_path().empty() ? fs::path(".") : path.parent_path();
    if (!fs::is_directory(dir, ec)) return "the folder of " + shown + " does not exist";
    return "";
  }
  if (ec) return "cannot look at " + shown + ": " + ec.message();
  if (st.type() == fs::file_type::directory) return shown + " is a folder";
  if (st.type() != fs::file_type::regular) return shown + " is not a regular file";
  if (mode == Mode::NewOnly) return shown + " already exists";
  return "";
}

int OutputFile::createTemp(const fs::path& path, fs::path& temp, std::string* error) {
  static std::atomic<unsigned> counter{0};
  const fs::path dir = path.parent_path();
  for (int attempt = 0; attempt < 100; ++attempt) {
    // For shots/a.png in process 4242 the first name is shots/.a.png.4242-0.tmp; the process id
    // keeps programs apart, the shared counter keeps calls apart.
    temp = dir / ("." + path.filename().string() + "." + std::to_string(::getpid()) + "-" + std::to_string(counter++) +
                  ".tmp");
    // O_EXCL with O_NOFOLLOW: a name someone else made, link or not, is never opened.
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd >= 0) return fd;
    // A taken name gets another try with the next counter value; other errors end the search.
    if (errno != EEXIST) {
      fail(error, "cannot write beside " + MessageText::quote(path.string()) + ": " + errnoText(errno));
      return -1;
    }
  }
  fail(error, "cannot find a free temporary name beside " + MessageText::quote(path.string()));
  return -1;
}

int OutputFile::moveInto(const fs::path& temp, const fs::path& path, Mode mode) {
  if (mode == Mode::Replace) return ::rename(temp.c_str(), path.c_str()) == 0 ? 0 : errno;
  if (::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) == 0) return 0;
  // These two errors mean that the call or its flag is not supported; others, such as EEXIST, go
  // back to write().
  if (errno != EINVAL && errno != ENOSYS) return errno;
  // A file system without a no-replace rename: a hard link never replaces either.
  if (::link(temp.c_str(), path.c_str()) != 0) return errno;
  ::unlink(temp.c_str());
  return 0;
}

bool OutputFile::write(const fs::path& path, std::string_view bytes, Mode mode, std::string* error) {
  if (std::string why = refusal(path, mode); !why.empty()) return fail(error, why);
  fs::path temp;
  const int fd = createTemp(path, temp, error);
  if (fd < 0) return false;
  int err = writeAll(fd, bytes);
  // close() can report a write error that came late; an earlier error is kept, being the first
  // cause.
  if (::close(fd) != 0 && err == 0) err = errno;
  if (err == 0) {
    // Looked at again just before the rename: what appeared meanwhile is not replaced either.
    if (std::string why = refusal(path, mode); !why.empty()) {
      ::unlink(temp.c_str());
      return fail(error, why);
    }
    err = moveInto(temp, path, mode);
  }
  if (err == 0) return true;
  ::unlink(temp.c_str());
  if (err == EEXIST) return fail(error, MessageText::quote(path.string()) + " already exists");
  return fail(error, "cannot write " + MessageText::quote(path.string()) + ": " + errnoText(err));
}

}  // namespace platform
