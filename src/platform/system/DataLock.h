#pragma once
#include <filesystem>
#include <memory>
#include <string>

#include <sys/types.h>

namespace platform {

// One game per data folder: an advisory lock (flock) on <folder>/marrowdeep.lock,
// held for as long as something of this process may write the folder. A second
// process asking for it is told who holds it and gets nothing; the file itself
// is never removed, so a lock can never be taken twice through two files.
//
// Within one process the lock is shared: asking again for a folder this
// process holds hands out the same lock (the game and its store both ask).
class DataLock {
 public:
  enum class Outcome {
    Taken,  // this process holds the folder
    Busy,   // another process does; the folder was not changed
    Failed  // the lock file cannot be used (the reason in the message)
  };
  struct Result {
    Outcome outcome = Outcome::Failed;
    std::shared_ptr<DataLock> lock;  // when Taken
    std::string message;             // when Busy or Failed, one sentence
  };

  // Takes (or shares) the lock of the existing folder dir.
  static Result take(const std::filesystem::path& dir);

  // The process that holds dir's lock by what its file says, or 0 when unknown.
  static pid_t holder(const std::filesystem::path& dir);

  static constexpr const char* kFileName = "marrowdeep.lock";

  ~DataLock();
  DataLock(const DataLock&) = delete;
  DataLock& operator=(const DataLock&) = delete;

 private:
  DataLock(int fd, dev_t dev, ino_t ino) : fd_(fd), dev_(dev), ino_(ino) {}
  static Result takeNew(const std::filesystem::path& dir, dev_t dev, ino_t ino);

  int fd_;
  dev_t dev_;
  ino_t ino_;
};

}  // namespace platform
