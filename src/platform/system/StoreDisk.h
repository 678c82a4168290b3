#pragma once
#include <cstddef>
#include <filesystem>

#include <sys/types.h>

namespace platform {

// The file-system calls a store makes to write its files, one method each,
// answering as the system calls do (-1 with errno set on failure). The store
// uses the system's own; a test puts in one that records the calls, to see
// that a save reaches the disk before it replaces the previous one.
class StoreDisk {
 public:
  virtual ~StoreDisk() = default;

  // The one the stores use unless told otherwise: the real system calls.
  static StoreDisk& system();

  // Creates or truncates path for writing, readable by its owner alone, never
  // through a link; a file descriptor or -1.
  virtual int create(const std::filesystem::path& path);
  virtual ssize_t write(int fd, const char* bytes, size_t size);
  // Makes what was written to fd durable.
  virtual int sync(int fd);
  virtual int close(int fd);
  virtual int rename(const std::filesystem::path& from, const std::filesystem::path& to);
  virtual int unlink(const std::filesystem::path& path);
  // Makes the renames in a folder durable. A file system that cannot sync a
  // folder (EINVAL) counts as done.
  virtual int syncFolder(const std::filesystem::path& dir);
};

}  // namespace platform
