/*
 * Keeps a process-wide list of live locks in front of flock. take() identifies the folder by
 * device and inode, shares a listed lock if one matches, and otherwise has takeNew() open, check
 * and lock the file. The list is needed because flock treats a second open of the file as a rival
 * even within one process, which would then be told it is Busy.
 */
#include "platform/system/DataLock.h"

#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace fs = std::filesystem;

namespace {

// The locks this process holds, by folder.
std::mutex& heldMutex() {
  static std::mutex m;
  return m;
}
// Weak pointers, so the list does not keep a folder locked after its last user lets go. Read and
// changed under heldMutex().
std::vector<std::weak_ptr<DataLock>>& held() {
  static std::vector<std::weak_ptr<DataLock>> locks;
  return locks;
}

std::string errnoText(int err) { return std::error_code(err, std::generic_category()).message(); }

DataLock::Result failed(std::string message) {
  DataLock::Result r;
  r.outcome = DataLock::Outcome::Failed;
  r.message = std::move(message);
  return r;
}

}  // namespace

DataLock::~DataLock() {
  // Closing the file lets the lock go; the file stays for the next game.
  ::close(fd_);
}

DataLock::Result DataLock::take(const fs::path& dir) {
  struct stat folder {};
  if (::stat(dir.c_str(), &folder) != 0 || !S_ISDIR(folder.st_mode))
    return failed("cannot lock the data folder " + dir.string() + ": it is not a folder");
  // Held until the new lock is listed, so a second thread asking for the same folder finds it
  // instead of colliding in flock.
  std::lock_guard<std::mutex> guard(heldMutex());
  auto& locks = held();
  for (auto it = locks.begin(); it != locks.end();) {
    std::shared_ptr<DataLock> lock = it->lock();
    if (!lock) {
      it = locks.erase(it);
      continue;
    }
    // Comparing device and inode rather than paths lets two spellings of one folder, such as a
    // link to it, share a lock.
    if (lock->dev_ == folder.st_dev && lock->ino_ == folder.st_ino) {
      Result r;
      r.outcome = Outcome::Taken;
      r.lock = std::move(lock);
      return r;
    }
    ++it;
  }
  Result r = takeNew(dir, folder.st_dev, folder.st_ino);
  if (r.lock) locks.push_back(r.lock);
  return r;
}

DataLock::Result DataLock::takeNew(const fs::path& dir, dev_t dev, ino_t ino) {
  const fs::path path = dir / kFileName;
  // Never through a link, never blocking on a pipe put there.
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
  if (fd < 0) {
    // Saved at once, since building the message may change errno.
    const int err = errno;
    return failed("cannot lock the data folder: cannot open " + path.string() + ": " +
                  (err == ELOOP ? std::string("it is a link") : errnoText(err)));
  }
  struct stat st {};
  // Checks the opened descriptor, not the path, which could name another file by now.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return failed("cannot lock the data folder: " + path.string() + " is not a file");
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int err = errno;
    ::close(fd);
    if (err != EWOULDBLOCK) return failed("cannot lock the data folder " + dir.string() + ": " + errnoText(err));
    Result r;
    r.outcome = Outcome::Busy;
    // May be 0 when the holder has not written its number yet; the message then leaves it out.
    const pid_t pid = holder(dir);
    r.message = "the game is already running on the data folder " + dir.string() +
                (pid > 0 ? " (process " + std::to_string(pid) + ")" : std::string()) +
                "; close it first, or use --data-dir for another folder";
    return r;
  }
  // Who holds it, for the message of the next one to ask.
  const std::string text = std::to_string(::getpid()) + "\n";
  // Written only once the lock is held, so a refused process cannot wipe the holder's number. A
  // failed write costs only that number, not the lock.
  if (::ftruncate(fd, 0) == 0) {
    [[maybe_unused]] ssize_t n = ::pwrite(fd, text.data(), text.size(), 0);
  }
  Result r;
  r.outcome = Outcome::Taken;
  r.lock.reset(new DataLock(fd, dev, ino));
  return r;
}

// Reads without locking, so the number may be left over from a process that has ended.
pid_t DataLock::holder(const fs::path& dir) {
  int fd = ::open((dir / kFileName).c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0) return 0;
  char buf[32] = {};
  // One byte short of the buffer, so a zero remains to stop strtol.
  const ssize_t n = ::read(fd, buf, sizeof buf - 1);
  ::close(fd);
  if (n <= 0) return 0;
  char* end = nullptr;
  const long pid = std::strtol(buf, &end, 10);
  return pid > 0 && end != buf ? static_cast<pid_t>(pid) : 0;
}

}  // namespace platform
