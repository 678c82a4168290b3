#include "platform/system/RegularFile.h"

#include <cerrno>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace fs = std::filesystem;

namespace {

std::string errnoText(int err) { return std::error_code(err, std::generic_category()).message(); }

const char* kindName(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a pipe";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  if (S_ISSOCK(mode)) return "a socket";
  if (S_ISLNK(mode)) return "a symbolic link";
  return "not a regular file";
}

using Outcome = RegularFile::Outcome;

RegularFile::Result outcome(Outcome o, int error = 0, std::string kind = "") {
  RegularFile::Result r;
  r.outcome = o;
  r.error = error;
  r.kind = std::move(kind);
  return r;
}

// What the rules make of a file of this kind and size; Read when it may be read.
RegularFile::Result judge(const struct stat& st, const RegularFile::Rules& rules) {
  if (S_ISDIR(st.st_mode)) return outcome(Outcome::Folder, EISDIR, kindName(st.st_mode));
  const bool pipe = rules.pipes && S_ISFIFO(st.st_mode);
  if (!S_ISREG(st.st_mode) && !pipe) return outcome(Outcome::NotRegular, 0, kindName(st.st_mode));
  if (S_ISREG(st.st_mode) && static_cast<uintmax_t>(st.st_size) > rules.maxBytes) {
    RegularFile::Result r = outcome(Outcome::TooLarge, EFBIG);
    r.maxBytes = rules.maxBytes;
    return r;
  }
  return outcome(Outcome::Read);
}

// Reads fd to its end, or gives up past max bytes; 0 or the errno.
int readUpTo(int fd, size_t max, std::string& out, bool& tooLarge) {
  char buf[65536];
  tooLarge = false;
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) return 0;
    if (out.size() + static_cast<size_t>(n) > max) {
      tooLarge = true;
      return 0;
    }
    out.append(buf, static_cast<size_t>(n));
  }
}

}  // namespace

std::string RegularFile::sizeText(size_t bytes) {
  if (bytes >= (1u << 20) && bytes % (1u << 20) == 0) return std::to_string(bytes >> 20) + " MB";
  return std::to_string(bytes) + " bytes";
}

std::string RegularFile::Result::reason() const {
  switch (outcome) {
    case Outcome::Read:
      return "";
    case Outcome::Missing:
      return "it does not exist";
    case Outcome::Folder:
      return "it is a folder";
    case Outcome::NotRegular:
      return "it is " + kind + ", not a regular file";
    case Outcome::TooLarge:
      return "it is larger than " + sizeText(maxBytes);
    case Outcome::Failed:
      break;
  }
  return errnoText(error);
}

std::string RegularFile::oddKind(const fs::path& path, Links links) {
  struct stat st {};
  const int rc = links == Links::Follow ? ::stat(path.c_str(), &st) : ::lstat(path.c_str(), &st);
  if (rc != 0 || S_ISREG(st.st_mode)) return "";
  return kindName(st.st_mode);
}

RegularFile::Result RegularFile::read(const fs::path& path, const Rules& rules) {
  // Looked at before it is opened: opening a device can itself do things.
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0)
    return errno == ENOENT ? outcome(Outcome::Missing, ENOENT) : outcome(Outcome::Failed, errno);
  if (Result r = judge(st, rules); !r.ok()) return r;

  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return errno == ENOENT ? outcome(Outcome::Missing, ENOENT) : outcome(Outcome::Failed, errno);
  // Looked at again through the descriptor: the name may have been replaced meanwhile.
  Result r;
  if (::fstat(fd, &st) != 0) {
    r = outcome(Outcome::Failed, errno);
  } else {
    r = judge(st, rules);
  }
  if (r.ok()) {
    // What is read is a regular file or a pipe the caller asked for: waiting for its bytes is fine now.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    bool tooLarge = false;
    if (const int err = readUpTo(fd, rules.maxBytes, r.bytes, tooLarge); err != 0) {
      r = outcome(Outcome::Failed, err);
    } else if (tooLarge) {
      r = outcome(Outcome::TooLarge, EFBIG);
      r.maxBytes = rules.maxBytes;
    }
  }
  ::close(fd);
  return r;
}

int RegularFile::openAppend(const fs::path& path, std::string* error) {
  auto fail = [error](std::string why) {
    if (error) *error = std::move(why);
    return -1;
  };
  // Looked at before it is opened: a device or a pipe in its place is not even opened.
  if (std::string kind = oddKind(path, Links::Refuse); kind == kindName(S_IFDIR)) return fail("it is a folder");
  else if (!kind.empty()) return fail("it is " + kind + ", not a regular file");
  const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) {
    const int err = errno;
    if (err == ELOOP) return fail("it is a symbolic link, not a regular file");
    if (err == EISDIR) return fail("it is a folder");
    // A pipe without a reader (ENXIO) that appeared since it was looked at.
    if (std::string kind = oddKind(path, Links::Refuse); !kind.empty()) return fail("it is " + kind + ", not a regular file");
    return fail(errnoText(err));
  }
  struct stat st {};
  std::string why;
  if (::fstat(fd, &st) != 0)
    why = errnoText(errno);
  else if (!S_ISREG(st.st_mode))
    why = std::string("it is ") + kindName(st.st_mode) + ", not a regular file";
  if (!why.empty()) {
    ::close(fd);
    return fail(why);
  }
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  return fd;
}

}  // namespace platform
