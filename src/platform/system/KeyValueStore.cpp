#include "platform/system/KeyValueStore.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>
#include <regex>
#include <set>
#include <system_error>
#include <tuple>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/system/RegularFile.h"

namespace platform {

namespace fs = std::filesystem;

namespace {

constexpr size_t kMaxNameLength = 64;
// Saves are a few levels deep. A file nested far deeper is damage, and a
// document that deep would overflow the stack when it is copied.
constexpr int kMaxNesting = 256;

// Whether the arrays and objects of a JSON text nest deeper than kMaxNesting
// (brackets inside strings do not count).
bool nestsTooDeep(const std::string& text) {
  int depth = 0;
  bool inString = false, escaped = false;
  // Going byte by byte works for UTF-8, as no byte of a multi-byte character equals a quote,
  // backslash or bracket.
  for (char c : text) {
    if (inString) {
      // In the text "a\"[" the backslash sets escaped, so the quote after it does not end the
      // string and the bracket stays uncounted.
      if (escaped) {
        escaped = false;
      } else if (c == '\\') {
        escaped = true;
      } else if (c == '"') {
        inString = false;
      }
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      // 256 open brackets pass; the 257th is refused.
      if (++depth > kMaxNesting) return true;
    } else if (c == ']' || c == '}') {
      // Stray closing brackets can take depth below zero; the parser in decode() rejects such text
      // afterwards.
      --depth;
    }
  }
  return false;
}

std::string errnoText(int err) { return std::error_code(err, std::generic_category()).message(); }

// The stamp has a resolution of one second, so two files can get the same one; setAside() adds a
// number in that case.
std::string utcStamp() {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  gmtime_r(&now, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%dT%H%M%SZ", &tm);
  return buf;
}

// Looks at the link itself, so a symbolic link whose target is gone still counts as existing. A
// failed lookup counts as not existing.
bool existsNoFollow(const fs::path& path) {
  std::error_code ec;
  return fs::exists(fs::symlink_status(path, ec));
}

// Why nothing in the folder can be looked at, or "" when it can.
std::string unsearchable(const fs::path& dir) {
  if (::faccessat(AT_FDCWD, dir.c_str(), X_OK, AT_EACCESS) == 0) return "";
  return "the save folder " + dir.string() + " cannot be searched (" + errnoText(errno) +
         "), so nothing in it was read or set aside";
}

// The previous generation is not read when the newest save loads, but a pipe
// or a device in its place must not be moved by the next write either.
void keepOddBackup(const fs::path& path, KeyValueStore::FileFound& found) {
  const std::string kind = RegularFile::oddKind(path, RegularFile::Links::Follow);
  if (kind.empty() || kind == "a folder") return;
  found.state = KeyValueStore::FileFound::State::NotAFile;
  found.kind = kind;
}

// Writes all of bytes to fd and syncs it; returns 0 or the errno of the failure.
int writeFully(StoreDisk& disk, int fd, const std::string& bytes) {
  const char* p = bytes.data();
  size_t left = bytes.size();
  while (left > 0) {
    ssize_t n = disk.write(fd, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    p += n;
    left -= static_cast<size_t>(n);
  }
  return disk.sync(fd) != 0 ? errno : 0;
}

// The first name of base, base-2, base-3, ... that nothing has.
fs::path freeName(const std::string& base) {
  fs::path target = base;
  for (int i = 2; existsNoFollow(target) && i < 1000; ++i) target = base + "-" + std::to_string(i);
  return target;
}

bool allDigits(const std::string& s) {
  return !s.empty() && s.find_first_not_of("0123456789") == std::string::npos;
}

// The process a temporary's name says wrote it (<main>.tmp-<pid>-<count>), or 0.
pid_t writerOf(const std::string& mainName, const std::string& fileName) {
  const std::string prefix = mainName + ".tmp-";
  if (fileName.rfind(prefix, 0) != 0) return 0;
  const std::string rest = fileName.substr(prefix.size());
  const size_t dash = rest.find('-');
  if (dash == std::string::npos || !allDigits(rest.substr(0, dash)) || !allDigits(rest.substr(dash + 1))) return 0;
  if (dash > 9) return 0;
  return static_cast<pid_t>(std::stol(rest.substr(0, dash)));
}

// The temporaries this process is writing now: a store opened meanwhile on the
// same folder (the lock is shared within the process) leaves them alone.
std::mutex& underWayMutex() {
  static std::mutex m;
  return m;
}
std::set<std::string>& underWay() {
  static std::set<std::string> names;
  return names;
}
bool isUnderWay(const fs::path& path) {
  std::lock_guard<std::mutex> lock(underWayMutex());
  return underWay().count(path.string()) > 0;
}

// Marks a temporary as being written for as long as it lives.
struct WriteUnderWay {
  explicit WriteUnderWay(fs::path p) : path(std::move(p)) {
    std::lock_guard<std::mutex> lock(underWayMutex());
    underWay().insert(path.string());
  }
  ~WriteUnderWay() {
    std::lock_guard<std::mutex> lock(underWayMutex());
    underWay().erase(path.string());
  }
  WriteUnderWay(const WriteUnderWay&) = delete;
  WriteUnderWay& operator=(const WriteUnderWay&) = delete;
  fs::path path;
};

// What a thing that is not a file is, in a word.
const char* kindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "folder";
  if (S_ISLNK(mode)) return "link";
  return "special file";
}

}  // namespace

// The name becomes part of a file name, so leaving out '/' and '.' keeps the store's files
// directly inside its folder.
bool KeyValueStore::isValidName(const std::string& name) {
  if (name.empty() || name.size() > kMaxNameLength) return false;
  for (char c : name) {
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
    if (!ok) return false;
  }
  return true;
}

KeyValueStore::KeyValueStore(std::string name, fs::path dir) : name_(std::move(name)), dir_(std::move(dir)) {}

std::unique_ptr<KeyValueStore> KeyValueStore::open(const std::string& name, const fs::path& dir, std::string* error,
                                                   const Judge& judge) {
  return openWith(name, dir, error, false, judge);
}

bool KeyValueStore::isTemporaryName(const std::string& name, const std::string& fileName) {
  const std::string main = name + ".json";
  return fileName == main + ".tmp" || writerOf(main, fileName) > 0;
}

std::unique_ptr<KeyValueStore> KeyValueStore::openToRead(const std::string& name, const fs::path& dir,
                                                         std::string* error) {
  return openWith(name, dir, error, true, {});
}

std::unique_ptr<KeyValueStore> KeyValueStore::openWith(const std::string& name, const fs::path& dir,
                                                       std::string* error, bool readOnly, const Judge& judge) {
  if (!isValidName(name)) {
    if (error) {
      *error = "bad store name \"" + name + "\": use 1 to 64 letters, digits, '-' or '_'";
    }
    return nullptr;
  }
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) {
    if (error) *error = "store folder " + dir.string() + " does not exist or is not a folder";
    return nullptr;
  }
  if (std::string why = unsearchable(dir); !why.empty()) {
    if (error) *error = why;
    return nullptr;
  }

  std::unique_ptr<KeyValueStore> store(new KeyValueStore(name, dir));
  store->readOnly_ = readOnly;
  if (!readOnly) {
    // Before any file of the folder is read. A lock that cannot be taken for
    // another reason than a second game (a file system without locks) is no
    // reason to stop saving.
    DataLock::Result lock = DataLock::take(dir);
    if (lock.outcome == DataLock::Outcome::Busy) {
      if (error) *error = lock.message;
      return nullptr;
    }
    store->lock_ = std::move(lock.lock);
  }
  using State = FileFound::State;
  Opening& found = store->opened;
  found.main.name = store->mainPath().filename().string();
  found.backup.name = store->backupPath().filename().string();

  // Temporaries left by writes that never finished: the main file or the
  // previous generation still holds a complete save, so they are dropped.
  if (::faccessat(AT_FDCWD, dir.c_str(), W_OK, AT_EACCESS) != 0) found.folderWriteError = errno;
  if (!readOnly && found.folderWriteError == 0) store->removeStaleTemporaries();

  nlohmann::json records, previous;
  store->loadFile(store->mainPath(), records, found.main);
  store->settle(records, previous, judge);
  if (!found.startsEmpty()) store->records_ = std::move(records);
  store->blocked_ = found.savingBlocked() || found.newer();
  store->messages = found.lines();
  return store;
}

void KeyValueStore::removeStaleTemporaries() {
  std::error_code ec;
  const std::string main = mainPath().filename().string();
  std::vector<std::string> temporaries;
  for (fs::directory_iterator it(dir_, ec), end; !ec && it != end; it.increment(ec)) {
    std::string file = it->path().filename().string();
    if (isTemporaryName(name_, file)) temporaries.push_back(std::move(file));
  }
  for (const std::string& file : temporaries) {
    const fs::path path = dir_ / file;
    if (isUnderWay(path)) continue;
    Stray stray;
    if (moveStrayAside(path, stray)) {
      opened.strays.push_back(stray);
      continue;
    }
    // Without the lock another game may be writing its own; a temporary of
    // a process that is gone is stale all the same.
    const pid_t writer = writerOf(main, file);
    const bool writerGone = writer > 0 && ::kill(writer, 0) != 0 && errno == ESRCH;
    if (!lock_ && !writerGone) continue;
    if (::unlink(path.c_str()) == 0) opened.unfinishedDiscarded = true;
  }
}

bool KeyValueStore::moveStrayAside(const fs::path& path, Stray& stray) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0 || S_ISREG(st.st_mode)) return false;
  stray.name = path.filename().string();
  stray.kind = kindOf(st.st_mode);
  const fs::path target = freeName(path.string() + ".stray-" + utcStamp());
  if (disk_->rename(path, target) != 0)
    stray.error = errno;
  else
    stray.keptAs = target.filename().string();
  return true;
}

std::string KeyValueStore::Stray::line() const {
  const std::string what = "A " + kind + " named " + name + " was in the way of the save";
  if (error != 0) return what + " and could not be moved aside: " + errnoText(error) + ".";
  return what + "; it was kept as " + keptAs + ".";
}

std::vector<std::string> KeyValueStore::Opening::lines() const {
  using State = FileFound::State;
  std::vector<std::string> out;
  if (unfinishedDiscarded) out.push_back("An unfinished save from an earlier run was discarded.");
  if (folderWriteError != 0)
    out.push_back("The save folder cannot be written (" + errnoText(folderWriteError) + "); saving is off.");
  for (const Stray& s : strays) out.push_back(s.line());
  auto damage = [&out](const FileFound& f) {
    if (f.state == State::Unreadable)
      out.push_back("Cannot read " + f.name + ": " + errnoText(f.readError) +
                    "; it was left as it is and saving is off so that it is not written over.");
    if (f.state == State::NotAFile)
      out.push_back("The save file " + f.name + " is " + f.kind +
                    ", not a regular file; it was not read, it was left as it is and saving is off.");
    if (f.state != State::Damaged) return;
    if (f.readError == EFBIG)
      out.push_back("The save file " + f.name + " is larger than " + RegularFile::sizeText(kMaxFileBytes) +
                    ", far more than a save; it was not read.");
    else if (f.readError != 0)
      out.push_back("Cannot read " + f.name + ": " + errnoText(f.readError) + ".");
    if (f.setAsideError != 0)
      out.push_back("The save file " + f.name + " is damaged and could not be set aside (" +
                    errnoText(f.setAsideError) + "); saving is off so that it is not overwritten.");
    else
      out.push_back("The save file " + f.name + " was damaged; it was kept as " + f.keptAs + ".");
  };
  auto unsound = [&out](const FileFound& f) {
    if (f.state == State::Loaded && f.verdict == Verdict::Newer)
      out.push_back("The save file " + f.name + " was written by a newer version; it is read and never written over.");
    if (f.state != State::Unsound) return;
    const std::string what = "The save file " + f.name +
                             (f.verdict == Verdict::Foreign ? " holds no saved game" : " is partly unsound");
    if (f.setAsideError != 0)
      out.push_back(what + " and could not be set aside (" + errnoText(f.setAsideError) +
                    "); saving is off so that it is not overwritten.");
    else
      out.push_back(what + "; it was kept as " + f.keptAs + ".");
  };
  damage(main);
  unsound(main);
  damage(backup);
  unsound(backup);
  if (backup.state == State::Loaded) {
    out.push_back(main.state == State::Missing
                      ? "The save file " + main.name + " was missing; the previous save was loaded."
                      : "The previous save was loaded instead.");
  } else if (const FileFound* from = loaded(); from && from->state == State::Unsound) {
    out.push_back("No sound save was left; what was sound in " + from->name + " was loaded.");
  } else if (backup.state == State::Damaged || backup.state == State::Unsound) {
    out.push_back("No readable save was left; starting with an empty store.");
  } else if (main.state == State::Damaged || main.state == State::Unsound) {
    out.push_back("There was no earlier save; starting with an empty store.");
  } else if (startsEmpty() && (main.leftAlone() || backup.leftAlone())) {
    out.push_back("No save could be read; starting with an empty store.");
  }
  return out;
}

void KeyValueStore::loadFile(const fs::path& path, nlohmann::json& out, FileFound& found) {
  using Outcome = RegularFile::Outcome;
  const RegularFile::Result file = RegularFile::read(path, {kMaxFileBytes});
  switch (file.outcome) {
    case Outcome::Missing:
      found.state = FileFound::State::Missing;
      return;
    case Outcome::NotRegular:
      found.state = FileFound::State::NotAFile;
      found.kind = file.kind;
      return;
    case Outcome::Failed:
      found.state = FileFound::State::Unreadable;
      found.readError = file.error;
      return;
    case Outcome::Read:
      if (std::optional<nlohmann::json> records = decode(file.bytes)) {
        found.state = FileFound::State::Loaded;
        out = std::move(*records);
        return;
      }
      break;
    case Outcome::Folder:
    case Outcome::TooLarge:
      // A folder or an outsized file where the save goes is damage, and is set aside.
      found.readError = file.error;
      break;
  }
  found.state = FileFound::State::Damaged;
  setAside(path, found);
}

std::optional<nlohmann::json> KeyValueStore::decode(const std::string& bytes) {
  // Must come before parsing, so that no overly deep document is ever built.
  if (nestsTooDeep(bytes)) return std::nullopt;
  try {
    // With exceptions off, a syntax error yields a discarded value, which fails the is_object()
    // test; the catch is for what can still throw, such as a failed allocation.
    nlohmann::json parsed = nlohmann::json::parse(bytes, nullptr, /*allow_exceptions=*/false);
    if (parsed.is_object()) return parsed;
  } catch (const std::exception&) {
    // Damaged.
  }
  return std::nullopt;
}

void KeyValueStore::setAside(const fs::path& path, FileFound& found, const char* kind) {
  // A store opened only to read changes nothing in the folder.
  if (readOnly_) return;
  const fs::path target = freeName(path.string() + kind + utcStamp());
  if (::rename(path.c_str(), target.c_str()) != 0)
    found.setAsideError = errno;
  else
    found.keptAs = target.filename().string();
}

std::string KeyValueStore::blockReason() const {
  if (opened.folderWriteError != 0) return "the save folder cannot be written";
  for (const FileFound* f : {&opened.main, &opened.backup}) {
    if (f->leftAlone()) return f->name + " cannot be read and is not written over";
  }
  return "a damaged save file is in the way";
}

// Hands out a copy, so changing the result does not change the store; set() is needed for that.
std::optional<nlohmann::json> KeyValueStore::get(const std::string& key) const {
  auto it = records_.find(key);
  if (it == records_.end()) return std::nullopt;
  return *it;
}

void KeyValueStore::set(const std::string& key, nlohmann::json value) { records_[key] = std::move(value); }

bool KeyValueStore::writeTemp(const std::string& bytes) {
  const fs::path tmp = temp_;
  Stray stray;
  if (moveStrayAside(tmp, stray)) messages.push_back(stray.line());
  int fd = disk_->create(tmp);
  if (fd < 0) {
    messages.push_back("Cannot save: cannot create " + tmp.filename().string() + ": " + errnoText(errno) + ".");
    return false;
  }
  int err = writeFully(*disk_, fd, bytes);
  if (disk_->close(fd) != 0 && err == 0) err = errno;
  if (err != 0) {
    disk_->unlink(tmp);
    messages.push_back("Cannot save: writing " + tmp.filename().string() + " failed: " + errnoText(err) + ".");
    return false;
  }
  return true;
}

bool KeyValueStore::flush() {
  if (readOnly_) {
    messages.push_back("Not saved: the save was opened only to be read.");
    return false;
  }
  if (blocked_) {
    messages.push_back(opened.newer() ? "Not saved: the save is a newer version's, and it is not written over."
                                      : "Not saved: " + blockReason() + ".");
    return false;
  }
  if (generationsKept_ > 0 && !generationDone_) keepGeneration();
  std::string bytes;
  try {
    // Strings that are not valid UTF-8 are written with replacement characters
    // rather than failing the whole save.
    bytes = records_.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    bytes += '\n';
  } catch (const std::exception& e) {
    messages.push_back(std::string("Cannot save: ") + e.what());
    return false;
  }

  // A name of this write's own: no other write, of this process or another, uses it.
  static std::atomic<uint64_t> writes{0};
  temp_ = dir_ / (mainPath().filename().string() + ".tmp-" + std::to_string(::getpid()) + "-" +
                  std::to_string(++writes));
  const WriteUnderWay underWay(temp_);
  if (!writeTemp(bytes)) return false;
  const fs::path main = mainPath(), backup = backupPath(), tmp = tempPath();
  if (!step(FlushStep::TempWritten)) return false;

  // A folder put where the previous generation goes would stop every save.
  Stray stray;
  if (moveStrayAside(backup, stray)) messages.push_back(stray.line());

  if (disk_->rename(main, backup) != 0 && errno != ENOENT) {
    int err = errno;
    disk_->unlink(tmp);
    messages.push_back("Cannot save: keeping the previous save failed: " + errnoText(err) + ".");
    return false;
  }
  if (!step(FlushStep::MainToBackup)) return false;

  if (disk_->rename(tmp, main) != 0) {
    int err = errno;
    disk_->unlink(tmp);
    // The previous generation stays readable as the backup.
    messages.push_back("Cannot save: replacing " + main.filename().string() + " failed: " + errnoText(err) + ".");
    return false;
  }
  if (!step(FlushStep::TempToMain)) return false;

  // Make the renames themselves durable.
  if (disk_->syncFolder(dir_) != 0) {
    messages.push_back("The save was written but could not be confirmed on disk: " + errnoText(errno) + ".");
    return false;
  }
  return true;
}

// The main file is used when it is sound (or a newer program's); else the
// previous generation when it is; else what is sound of the newest file that
// is faulty; else nothing. A file that parsed and is not used as it is stays
// on disk under another name, so that no write can replace it.
void KeyValueStore::settle(nlohmann::json& records, nlohmann::json& previous, const Judge& judge) {
  using State = FileFound::State;
  Opening& found = opened;
  auto usable = [](const FileFound& f) {
    return f.state == State::Loaded && (f.verdict == Verdict::Sound || f.verdict == Verdict::Newer);
  };
  if (found.main.state == State::Loaded && judge) found.main.verdict = judge(records);
  if (usable(found.main)) {
    found.source = Opening::Source::Main;
    // The previous generation was not read. A pipe or a device in its place is
    // left as it is (and saving is off); a folder or a link there is moved
    // aside, so that it does not stop the next save.
    keepOddBackup(backupPath(), found.backup);
    if (!readOnly_ && found.backup.state == State::NotRead) {
      Stray stray;
      if (moveStrayAside(backupPath(), stray)) found.strays.push_back(stray);
    }
    return;
  }
  loadFile(backupPath(), previous, found.backup);
  if (found.backup.state == State::Loaded && judge) found.backup.verdict = judge(previous);
  const bool mainFaulty = found.main.state == State::Loaded && found.main.verdict == Verdict::Faulty;
  const bool backupFaulty = found.backup.state == State::Loaded && found.backup.verdict == Verdict::Faulty;
  if (found.main.state == State::Loaded) {
    found.main.state = State::Unsound;
    setAside(mainPath(), found.main, ".faulty-");
  }
  if (usable(found.backup)) {
    found.source = Opening::Source::Backup;
    records = std::move(previous);
    return;
  }
  if (found.backup.state == State::Loaded) {
    found.backup.state = State::Unsound;
    setAside(backupPath(), found.backup, ".faulty-");
  }
  if (mainFaulty) {
    found.source = Opening::Source::Main;
  } else if (backupFaulty) {
    found.source = Opening::Source::Backup;
    records = std::move(previous);
  }
}

std::vector<fs::path> KeyValueStore::generations() const {
  const std::regex pattern(name_ + "-([0-9]{8}T[0-9]{6}Z)(-([0-9]+))?\\.json");
  std::vector<std::tuple<std::string, int, fs::path>> found;
  std::error_code ec;
  for (fs::directory_iterator it(generationsDir(), ec), end; !ec && it != end; it.increment(ec)) {
    const std::string file = it->path().filename().string();
    std::smatch m;
    if (!std::regex_match(file, m, pattern)) continue;
    found.emplace_back(m[1].str(), m[3].matched ? std::stoi(m[3].str()) : 1, it->path());
  }
  std::sort(found.begin(), found.end());
  std::vector<fs::path> out;
  for (auto& entry : found) out.push_back(std::get<2>(entry));
  return out;
}

void KeyValueStore::keepGeneration() {
  generationDone_ = true;
  const FileFound* from = opened.loaded();
  if (!from || from->state != FileFound::State::Loaded) return;
  const fs::path source = opened.source == Opening::Source::Main ? mainPath() : backupPath();
  const RegularFile::Result read = RegularFile::read(source, {kMaxFileBytes});
  if (!read.ok()) return;
  const std::string& bytes = read.bytes;
  std::vector<fs::path> kept = generations();
  if (!kept.empty()) {
    const RegularFile::Result newest = RegularFile::read(kept.back(), {kMaxFileBytes});
    if (newest.ok() && newest.bytes == bytes) return;
  }

  const fs::path folder = generationsDir();
  std::error_code ec;
  // Copies that a killed process left unfinished.
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string file = it->path().filename().string();
    if (file.rfind(name_ + "-", 0) == 0 && file.size() > 9 && file.compare(file.size() - 9, 9, ".json.tmp") == 0)
      disk_->unlink(it->path());
  }
  ec.clear();
  if (!existsNoFollow(folder) && fs::create_directory(folder, ec))
    fs::permissions(folder, fs::perms::owner_all, ec);
  if (!fs::is_directory(fs::symlink_status(folder, ec))) {
    messages.push_back("No copy of the last session's save was kept: " + folder.filename().string() +
                       " is not a folder that can be used.");
    return;
  }
  // Copies made within one second are numbered on from the newest.
  const std::string stamp = name_ + "-" + utcStamp();
  int number = 1;
  if (!kept.empty() && kept.back().filename().string().rfind(stamp, 0) == 0) {
    const std::string last = kept.back().stem().string();
    number = last.size() > stamp.size() ? std::atoi(last.c_str() + stamp.size() + 1) + 1 : 2;
  }
  const fs::path target = folder / (stamp + (number > 1 ? "-" + std::to_string(number) : "") + ".json");
  if (int err = copyFile(bytes, target)) {
    messages.push_back("No copy of the last session's save was kept: " + errnoText(err) + ".");
    return;
  }
  kept = generations();
  for (size_t i = 0; i + static_cast<size_t>(generationsKept_) < kept.size(); ++i) disk_->unlink(kept[i]);
}

// Writes bytes to a temporary beside `to` and renames it there; 0 or an errno.
int KeyValueStore::copyFile(const std::string& bytes, const fs::path& to) {
  const fs::path tmp = to.string() + ".tmp";
  int fd = disk_->create(tmp);
  if (fd < 0) return errno;
  int err = writeFully(*disk_, fd, bytes);
  if (disk_->close(fd) != 0 && err == 0) err = errno;
  if (err == 0 && disk_->rename(tmp, to) != 0) err = errno;
  if (err != 0) {
    disk_->unlink(tmp);
    return err;
  }
  disk_->syncFolder(to.parent_path());
  return 0;
}

}  // namespace platform
