/*
 * Passes a store's file operations straight to the matching POSIX calls, so a caller sees their
 * results and errno; only create() and syncFolder() add steps of their own.
 */
#include "platform/system/StoreDisk.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

StoreDisk& StoreDisk::system() {
  static StoreDisk disk;
  return disk;
}

int StoreDisk::create(const std::filesystem::path& path) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
  // Only the player may read a save, whatever an older file of that name allowed.
  if (fd >= 0) ::fchmod(fd, 0600);
  return fd;
}

// May write fewer than size bytes, as the system call does, so the caller has to carry on from the
// returned count.
ssize_t StoreDisk::write(int fd, const char* bytes, size_t size) { return ::write(fd, bytes, size); }

int StoreDisk::sync(int fd) { return ::fsync(fd); }

int StoreDisk::close(int fd) { return ::close(fd); }

int StoreDisk::rename(const std::filesystem::path& from, const std::filesystem::path& to) {
  return ::rename(from.c_str(), to.c_str());
}

int StoreDisk::unlink(const std::filesystem::path& path) { return ::unlink(path.c_str()); }

int StoreDisk::syncFolder(const std::filesystem::path& dir) {
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return -1;
  int result = 0;
  if (::fsync(fd) != 0 && errno != EINVAL) result = -1;
  // close() may overwrite errno, so the fsync error is saved here and put back afterwards.
  const int err = errno;
  ::close(fd);
  if (result != 0) errno = err;
  return result;
}

}  // namespace platform
