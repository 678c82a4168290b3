#pragma once
#include <cstddef>
#include <filesystem>
#include <string>

namespace platform {

// Files the game reads whole (the save, its previous generation, the data
// file to check, a script, the window's place) and files it appends to (the
// usage log), opened so that nothing in a file's place can hang or flood the
// game: a pipe, a device, a socket or a folder is refused with a reason before
// it is read, opening never waits (O_NONBLOCK), and a file above the caller's
// size cap is refused rather than read into memory.
class RegularFile {
 public:
  // How a name that is a link is looked at.
  enum class Links {
    Follow,  // as what it leads to
    Refuse,  // as a link, whatever it leads to
  };
  // What a caller accepts. Links are followed when reading: what they lead
  // to is looked at, and a link to a regular file is read as that file.
  struct Rules {
    size_t maxBytes;
    // A pipe (a shell's <(...), a redirected standard input) is read to its
    // end too; opening it still never waits for a writer.
    bool pipes = false;
  };

  enum class Outcome {
    Read,        // bytes holds the whole file
    Missing,     // nothing of that name
    Folder,      // a folder
    NotRegular,  // a pipe, a device or a socket; never read
    TooLarge,    // above maxBytes
    Failed,      // the system refused to open or read it (error says why)
  };
  struct Result {
    Outcome outcome = Outcome::Failed;
    std::string bytes;
    // The errno of a failure to open or read (EACCES, EIO, ...); ENOENT when missing.
    int error = 0;
    // What a file that is not regular is: "a pipe", "a character device", ...
    std::string kind;
    // The cap a file above it was refused for.
    size_t maxBytes = 0;

    bool ok() const { return outcome == Outcome::Read; }
    // Why the file was not read, to follow "cannot read X: ": "it is a
    // folder", "it is a pipe, not a regular file", "it is larger than 16 MB",
    // "Permission denied".
    std::string reason() const;
  };

  static Result read(const std::filesystem::path& path, const Rules& rules);

  // What the name is, looked at without opening it: "" for a regular file (or
  // a link to one, when links are followed) and for nothing at all, else what
  // it is ("a pipe", "a folder", "a symbolic link", ...).
  static std::string oddKind(const std::filesystem::path& path, Links links);

  // Opens path for appending, creating it when missing: only a regular file,
  // never through a link, never waiting. The descriptor, or -1 with the reason
  // in *error.
  static int openAppend(const std::filesystem::path& path, std::string* error);

  // "16 MB", "4096 bytes".
  static std::string sizeText(size_t bytes);
};

}  // namespace platform
