#pragma once
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/system/DataLock.h"
#include "platform/system/StoreDisk.h"

namespace platform {

// The local persistent key-value store: named records of JSON values, kept in
// memory and written to <dir>/<name>.json as a whole by flush().
//
// A write never leaves the store without a readable file: the new contents go
// to a temporary of this write's own, <name>.json.tmp-<process>-<count>, and are synced, the current file becomes the previous
// generation <name>.json.bak, the temporary is renamed over <name>.json and
// the folder is synced. Opening reads <name>.json, or <name>.json.bak when the
// main file is missing or damaged. A damaged file is never overwritten: it is
// renamed to <name>.json.damaged-<UTC time>. Only regular files are read: a
// pipe, a device or a socket in a save's place, and a save the system will
// not let the game read, are left as they are and saving is off, so that
// nothing is written over them. What opening found is kept in `opened`, and
// told in sentences in `messages`.
//
// The store's owner may judge the records of a file that parsed (see Judge):
// a file it finds unsound is set aside as <name>.json.faulty-<UTC time> and
// the previous generation offered instead, and a file from a newer program is
// read but never written over. With keepGenerations(), the file a session
// loaded is also copied into <dir>/generations/ before its first write.
//
// An open store holds the folder's DataLock: a store of another process on the
// same folder cannot be opened, so the temporaries found when opening are left
// by writes that never finished and are removed. Something that is not a file
// where the previous generation or a temporary goes (a folder, say) is moved
// aside as <file>.stray-<UTC time>, never deleted, and saving goes on.
class KeyValueStore {
 public:
  // The steps of a write, in order; see stepHook.
  enum class FlushStep { TempWritten, MainToBackup, TempToMain };

  // What the store's owner makes of the records of a file that parsed.
  enum class Verdict {
    Sound,    // used as they are
    Faulty,   // usable in part: set aside, and used only when no sound generation is left
    Foreign,  // not the owner's records at all: set aside and never used
    Newer,    // written by a newer program: used, and the file is never written over
  };
  using Judge = std::function<Verdict(const nlohmann::json& records)>;

  // Opens (or starts) the store called name in the existing folder dir. The
  // name may hold only letters, digits, '-' and '_' (at most 64 of them).
  // Returns nullptr for a bad name or folder, with the reason in *error, and
  // when another process holds the folder (DataLock's message in *error).
  // Without a judge every file that parses is sound.
  static std::unique_ptr<KeyValueStore> open(const std::string& name, const std::filesystem::path& dir,
                                             std::string* error = nullptr, const Judge& judge = {});
  // Opens the store only to read it, beside a game that may be writing it:
  // no lock is taken and no file is removed, moved or written; flush() refuses.
  static std::unique_ptr<KeyValueStore> openToRead(const std::string& name, const std::filesystem::path& dir,
                                                   std::string* error = nullptr);
  // Whether fileName is one of the temporaries the store `name` writes
  // (<name>.json.tmp-<process>-<count>, or <name>.json.tmp of older versions).
  static bool isTemporaryName(const std::string& name, const std::string& fileName);
  static bool isValidName(const std::string& name);
  // The largest store file read; a larger one is damage (a save is a few KB).
  static constexpr size_t kMaxFileBytes = 16u << 20;
  // The records of a store file's bytes, or nothing when the file is damaged
  // (not JSON, not one object, or nested far deeper than a save ever is).
  static std::optional<nlohmann::json> decode(const std::string& bytes);

  // The record under key, if any.
  std::optional<nlohmann::json> get(const std::string& key) const;
  // Replaces the record under key (in memory until the next flush).
  void set(const std::string& key, nlohmann::json value);

  // Writes the whole store to disk now. On failure the files on disk are left
  // as they were, the reason is added to messages and false is returned.
  bool flush();

  std::filesystem::path mainPath() const { return dir_ / (name_ + ".json"); }
  std::filesystem::path backupPath() const { return dir_ / (name_ + ".json.bak"); }
  // The temporary of the last write (empty before the first).
  std::filesystem::path tempPath() const { return temp_; }
  std::filesystem::path generationsDir() const { return dir_ / "generations"; }

  // From now on the first write keeps the file this store loaded (when it was
  // sound) as generations/<name>-<UTC time>.json, unless the newest copy there
  // is the same, and removes all but the newest `count` copies.
  void keepGenerations(int count) { generationsKept_ = count; }
  // The copies there, oldest first.
  std::vector<std::filesystem::path> generations() const;

  // What opening found of one file.
  struct FileFound {
    // Unreadable: the system refused to read it (permission, I/O error);
    // NotAFile: a pipe, a device or a socket, never read. Both are left as
    // they are. Unsound: it parsed, and its owner judged it Faulty or Foreign
    // (see verdict).
    enum class State { NotRead, Loaded, Missing, Damaged, Unreadable, NotAFile, Unsound };
    // The file's name in the folder.
    std::string name;
    State state = State::NotRead;
    // Why a damaged file could not be read (an errno); 0 when it was read and is not sound.
    int readError = 0;
    // The name a damaged file was kept under, once it was set aside.
    std::string keptAs;
    // Why setting a damaged file aside failed (an errno); 0 when it did not.
    int setAsideError = 0;
    // What a file that is not a regular one is ("a pipe", "a character device").
    std::string kind;
    bool leftAlone() const { return state == State::Unreadable || state == State::NotAFile; }
    // What the owner made of its records, once it parsed.
    Verdict verdict = Verdict::Sound;
  };
  // What opening found: the main file, and the previous generation when the
  // main file was not loaded.
  // Something that was not a file where the store writes one, moved aside.
  struct Stray {
    std::string name;    // its name in the folder
    std::string kind;    // "folder", "link" or "special file"
    std::string keptAs;  // the name it was moved to
    int error = 0;       // why moving it failed (an errno); 0 when it did not
    std::string line() const;
  };
  struct Opening {
    // A temporary left by a write that never finished was removed.
    bool unfinishedDiscarded = false;
    // What was moved out of the way of the previous generation and the temporaries.
    std::vector<Stray> strays;
    FileFound main, backup;
    // Why the folder cannot be written (an errno: a read-only mount, no
    // permission); 0 when it can.
    int folderWriteError = 0;
    // Whose records the store holds.
    enum class Source { None, Main, Backup };
    Source source = Source::None;
    const FileFound* loaded() const {
      return source == Source::Main ? &main : source == Source::Backup ? &backup : nullptr;
    }
    // The records come from a newer program's file: nothing is written over it.
    bool newer() const { return loaded() && loaded()->verdict == Verdict::Newer; }
    // A file that parsed was judged unsound and set aside.
    bool unsound() const { return main.state == FileFound::State::Unsound || backup.state == FileFound::State::Unsound; }
    bool damaged() const {
      return main.state == FileFound::State::Damaged || backup.state == FileFound::State::Damaged;
    }
    bool backupLoaded() const { return backup.state == FileFound::State::Loaded; }
    // Saving is off: a damaged file could not be set aside, a file was left
    // alone, or the folder cannot be written; nothing is written over them.
    bool savingBlocked() const {
      return main.setAsideError != 0 || backup.setAsideError != 0 || main.leftAlone() || backup.leftAlone() ||
             folderWriteError != 0;
    }
    // Neither file was loaded: the store starts empty.
    bool startsEmpty() const { return source == Source::None; }
    // Nothing worth telling: the main file loaded, or there was no save at all.
    bool clean() const {
      return !unfinishedDiscarded && !savingBlocked() && strays.empty() &&
             (main.state == FileFound::State::Loaded ||
              (main.state == FileFound::State::Missing && backup.state == FileFound::State::Missing));
    }
    // The same in sentences, oldest first.
    std::vector<std::string> lines() const;
  };
  Opening opened;

  // What went wrong while opening or writing, oldest first, for the caller to
  // show to the player (opening's lines first).
  std::vector<std::string> messages;

  // For tests: called after each step of a write; returning false stops the
  // write right there, leaving the files as a process killed at that moment
  // would.
  std::function<bool(FlushStep)> stepHook;
  // For tests: the file-system calls the writes go through (the system's by
  // default); it must outlive the store.
  void setDisk(StoreDisk& disk) { disk_ = &disk; }

 private:
  KeyValueStore(std::string name, std::filesystem::path dir);

  // Reads one file into `out`, or says in `found` why it could not.
  void loadFile(const std::filesystem::path& path, nlohmann::json& out, FileFound& found);
  // Why flush() refuses, once saving is off.
  std::string blockReason() const;
  void setAside(const std::filesystem::path& path, FileFound& found, const char* kind = ".damaged-");
  // Picks whose records the store holds once the owner judged them; sets unsound files aside.
  void settle(nlohmann::json& records, nlohmann::json& previous, const Judge& judge);
  // Copies the loaded file into generations/ (once per store) and prunes the old copies.
  void keepGeneration();
  int copyFile(const std::string& bytes, const std::filesystem::path& to);
  // Removes the temporaries no write of a live store can own, and moves aside
  // whatever is not a file under a temporary's name.
  void removeStaleTemporaries();
  // Moves path aside when something other than a file is there; true when it did.
  bool moveStrayAside(const std::filesystem::path& path, Stray& stray);
  static std::unique_ptr<KeyValueStore> openWith(const std::string& name, const std::filesystem::path& dir,
                                                 std::string* error, bool readOnly, const Judge& judge);
  bool writeTemp(const std::string& bytes);
  bool step(FlushStep s) { return !stepHook || stepHook(s); }

  std::string name_;
  std::filesystem::path dir_;
  nlohmann::json records_ = nlohmann::json::object();
  StoreDisk* disk_ = &StoreDisk::system();
  // Set when a damaged file could not be moved aside; writing then would
  // destroy it, so flush() refuses.
  bool blocked_ = false;
  int generationsKept_ = 0;
  bool generationDone_ = false;
  // Opened with openToRead(): nothing is written.
  bool readOnly_ = false;
  // The folder's lock, while the store may write (null when it could not be taken).
  std::shared_ptr<DataLock> lock_;
  std::filesystem::path temp_;
};

}  // namespace platform
