#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/system/DataDir.h"
#include "platform/system/KeyValueStore.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using platform::DataDir;
using platform::KeyValueStore;

// A fresh folder for each test, removed afterwards.
class TempDirTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "md-store-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir = pattern;
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }

  void write(const fs::path& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }
  std::string read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  // Files in the folder whose names start with prefix.
  std::vector<fs::path> filesStartingWith(const std::string& prefix) {
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(dir)) {
      if (e.path().filename().string().rfind(prefix, 0) == 0) out.push_back(e.path());
    }
    return out;
  }
  std::unique_ptr<KeyValueStore> open() {
    std::string error;
    auto store = KeyValueStore::open("marrowdeep", dir, &error);
    EXPECT_NE(store, nullptr) << error;
    return store;
  }
  // Writes one generation with {"game": {"gold": gold}}.
  void saveGold(double gold) {
    auto store = open();
    store->set("game", {{"gold", gold}});
    ASSERT_TRUE(store->flush());
  }
  std::optional<json> goldAfterReopen(std::vector<std::string>* messages = nullptr) {
    auto store = open();
    if (messages) *messages = store->messages;
    auto game = store->get("game");
    if (!game) return std::nullopt;
    return (*game)["gold"];
  }

  fs::path dir;
};

using KeyValueStoreTest = TempDirTest;

TEST_F(KeyValueStoreTest, RecordsSurviveAFlushAndAReopen) {
  json game = {{"gold", 12.5},
               {"heroes", 3},
               {"bosses", {true, false}},
               {"tutorialState", "Ended"},
               {"Warrior", {{"level", 7}, {"equipment", {{"weapon", {{"texture", "emptyItem"}}}}}}}};
  {
    auto store = open();
    EXPECT_FALSE(store->get("game"));
    store->set("game", game);
    store->set("other", "x");
    store->set("other", 5);  // replaces
    ASSERT_TRUE(store->flush());
    EXPECT_TRUE(store->messages.empty());
    EXPECT_FALSE(fs::exists(store->backupPath()));  // nothing to keep yet
  }
  auto store = open();
  EXPECT_EQ(store->get("game"), game);
  EXPECT_EQ(store->get("other"), json(5));
  EXPECT_FALSE(store->get("missing"));
  EXPECT_TRUE(store->messages.empty());

  // The second write keeps the first one as the previous generation.
  store->set("game", {{"gold", 1}});
  ASSERT_TRUE(store->flush());
  EXPECT_EQ(json::parse(read(store->backupPath()))["game"], game);
  EXPECT_FALSE(fs::exists(store->tempPath()));
}

TEST_F(KeyValueStoreTest, TextThatIsNotUtf8DoesNotStopTheSave) {
  auto store = open();
  store->set("name", std::string("bad \xff byte"));
  EXPECT_TRUE(store->flush());
  EXPECT_TRUE(open()->get("name")->is_string());
}

TEST_F(KeyValueStoreTest, BadNamesAndFoldersAreRefused) {
  for (const std::string& name : std::vector<std::string>{"", "a/b", "..", "save.json", "with space", "\xc3\xbcml",
                                                          "a\nb", std::string(65, 'a')}) {
    SCOPED_TRACE(name);
    std::string error;
    EXPECT_EQ(KeyValueStore::open(name, dir, &error), nullptr);
    EXPECT_FALSE(error.empty());
  }
  for (const std::string& name : std::vector<std::string>{"marrowdeep", "Save_2-b", std::string(64, 'z')}) {
    EXPECT_NE(KeyValueStore::open(name, dir), nullptr) << name;
  }
  std::string error;
  EXPECT_EQ(KeyValueStore::open("marrowdeep", dir / "nowhere", &error), nullptr);
  EXPECT_FALSE(error.empty());
}

TEST_F(KeyValueStoreTest, AWriteKilledAtAnyStepLeavesAReadableSave) {
  // What a reopened store holds when the process died right after each step
  // of writing gold 2 over gold 1.
  struct Case {
    KeyValueStore::FlushStep killedAfter;
    double expectedGold;
  };
  using Step = KeyValueStore::FlushStep;
  for (Case c : {Case{Step::TempWritten, 1}, Case{Step::MainToBackup, 1}, Case{Step::TempToMain, 2}}) {
    SCOPED_TRACE(static_cast<int>(c.killedAfter));
    for (const auto& e : fs::directory_iterator(dir)) fs::remove(e.path());
    saveGold(0);
    saveGold(1);
    {
      auto store = open();
      store->set("game", {{"gold", 2}});
      store->stepHook = [&](Step s) { return s != c.killedAfter; };
      EXPECT_FALSE(store->flush());
    }
    EXPECT_EQ(goldAfterReopen(), json(c.expectedGold));
    // Saving works again afterwards and nothing of the killed write is left.
    saveGold(3);
    EXPECT_EQ(goldAfterReopen(), json(3));
    EXPECT_TRUE(filesStartingWith("marrowdeep.json.tmp").empty());
    EXPECT_TRUE(filesStartingWith("marrowdeep.json.damaged").empty());
  }
}

TEST_F(KeyValueStoreTest, LeftoverTemporaryIsDiscardedAndReported) {
  saveGold(1);
  write(dir / "marrowdeep.json.tmp", "{\"game\": {\"gold\": 99");
  std::vector<std::string> messages;
  EXPECT_EQ(goldAfterReopen(&messages), json(1));
  EXPECT_EQ(messages.size(), 1u);
  EXPECT_FALSE(fs::exists(dir / "marrowdeep.json.tmp"));
}

TEST_F(KeyValueStoreTest, DamagedMainFileIsSetAsideAndThePreviousSaveIsRead) {
  const std::vector<std::string> damages = {
      "{\"game\": {\"gold\": 2", "", "[1, 2]", "\"text\"", std::string("\x00\x01garbage", 9),
      // Nested so deep that a copy of it would overflow the stack.
      "{\"game\": {\"gold\": 2, \"deep\": " + std::string(100000, '[') + "1" + std::string(100000, ']') + "}}"};
  for (const std::string& damage : damages) {
    SCOPED_TRACE(damage.substr(0, 80));
    for (const auto& e : fs::directory_iterator(dir)) fs::remove(e.path());
    saveGold(1);
    saveGold(2);
    write(dir / "marrowdeep.json", damage);

    std::vector<std::string> messages;
    EXPECT_EQ(goldAfterReopen(&messages), json(1));
    EXPECT_FALSE(messages.empty());
    auto aside = filesStartingWith("marrowdeep.json.damaged-");
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(read(aside[0]), damage);  // the damaged bytes are kept as they were

    // The next save neither touches the damaged copy nor loses the good one.
    saveGold(3);
    EXPECT_EQ(read(aside[0]), damage);
    EXPECT_EQ(json::parse(read(dir / "marrowdeep.json.bak"))["game"]["gold"], json(1));
    EXPECT_EQ(goldAfterReopen(), json(3));
  }
}

TEST_F(KeyValueStoreTest, WithBothGenerationsDamagedTheStoreStartsEmpty) {
  write(dir / "marrowdeep.json", "{oops");
  write(dir / "marrowdeep.json.bak", "nope");
  auto store = open();
  EXPECT_FALSE(store->get("game"));
  EXPECT_GE(store->messages.size(), 3u);  // both set aside, and starting empty
  EXPECT_EQ(filesStartingWith("marrowdeep.json.damaged-").size(), 1u);
  EXPECT_EQ(filesStartingWith("marrowdeep.json.bak.damaged-").size(), 1u);

  store->set("game", {{"gold", 4}});
  ASSERT_TRUE(store->flush());
  EXPECT_EQ(goldAfterReopen(), json(4));
}

// What opening found, file by file: the state of each generation, why a
// damaged one could not be read and the name it was kept under.
TEST_F(KeyValueStoreTest, OpeningSaysWhatItFoundOfEachFile) {
  using State = KeyValueStore::FileFound::State;
  saveGold(1);
  saveGold(2);
  {
    const KeyValueStore::Opening found = open()->opened;
    EXPECT_EQ(found.main.state, State::Loaded);
    EXPECT_EQ(found.backup.state, State::NotRead);
    EXPECT_TRUE(found.clean());
  }
  fs::remove(dir / "marrowdeep.json");
  fs::create_directory(dir / "marrowdeep.json");
  write(dir / "marrowdeep.json.tmp", "{");
  {
    const KeyValueStore::Opening found = open()->opened;
    EXPECT_TRUE(found.unfinishedDiscarded);
    EXPECT_EQ(found.main.state, State::Damaged);
    EXPECT_EQ(found.main.readError, EISDIR);
    EXPECT_EQ(found.main.setAsideError, 0);
    ASSERT_EQ(filesStartingWith("marrowdeep.json.damaged-").size(), 1u);
    EXPECT_EQ(found.main.keptAs, filesStartingWith("marrowdeep.json.damaged-")[0].filename().string());
    EXPECT_TRUE(found.backupLoaded());
    EXPECT_TRUE(found.damaged());
    EXPECT_FALSE(found.startsEmpty() || found.savingBlocked() || found.clean());
  }
  write(dir / "marrowdeep.json.bak", "nope");
  {
    auto store = open();
    const KeyValueStore::Opening& found = store->opened;
    EXPECT_EQ(found.main.state, State::Missing);
    EXPECT_EQ(found.backup.state, State::Damaged);
    EXPECT_EQ(found.backup.readError, 0);
    EXPECT_EQ(found.backup.keptAs.rfind("marrowdeep.json.bak.damaged-", 0), 0u) << found.backup.keptAs;
    EXPECT_TRUE(found.startsEmpty());
    EXPECT_EQ(store->messages, found.lines());
  }
  // Nothing left: a new store, nothing to tell.
  const KeyValueStore::Opening found = open()->opened;
  EXPECT_EQ(found.main.state, State::Missing);
  EXPECT_EQ(found.backup.state, State::Missing);
  EXPECT_TRUE(found.clean() && found.startsEmpty());
}

// Only regular files are read. A pipe or a device where a generation goes is
// neither read (a pipe would wait for ever, a device never ends) nor moved:
// it stays as it is and saving is off, so that no write replaces it. A folder
// or an outsized file is damage, and is set aside as damage is.
TEST_F(KeyValueStoreTest, OnlyRegularFilesAreReadAndOddOnesAreLeftAlone) {
  using State = KeyValueStore::FileFound::State;
  auto pipe = [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); };
  auto device = [](const fs::path& p) { fs::create_symlink("/dev/zero", p); };
  auto linkToPipe = [&](const fs::path& p) {
    pipe(p.string() + ".real");
    fs::create_symlink(p.filename().string() + ".real", p);
  };
  auto outsized = [&](const fs::path& p) {
    write(p, "{\"game\": {\"gold\": 9}}" + std::string(KeyValueStore::kMaxFileBytes, ' '));
  };
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> make;
    bool inMain;          // in the main file's place, else the previous generation's
    bool otherGood;       // the other generation holds gold 1
    State state;          // what opening found of it
    const char* kind;     // what the message calls it
  };
  const Case cases[] = {
      {"pipe as the save", pipe, true, true, State::NotAFile, "a pipe"},
      {"pipe as the save, nothing else", pipe, true, false, State::NotAFile, "a pipe"},
      {"link to a device as the save", device, true, false, State::NotAFile, "a character device"},
      {"link to a pipe as the save", linkToPipe, true, true, State::NotAFile, "a pipe"},
      {"pipe as the previous save", pipe, false, false, State::NotAFile, "a pipe"},
      {"device as the previous save", device, false, false, State::NotAFile, "a character device"},
      // The newest save loads; the next write must not move what is in the previous one's place.
      {"pipe beside a good save", pipe, false, true, State::NotAFile, "a pipe"},
      {"outsized save", outsized, true, true, State::Damaged, "larger than 16 MB"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const auto& e : fs::directory_iterator(dir)) fs::remove_all(e.path());
    const fs::path odd = dir / (c.inMain ? "marrowdeep.json" : "marrowdeep.json.bak");
    const fs::path other = dir / (c.inMain ? "marrowdeep.json.bak" : "marrowdeep.json");
    if (c.otherGood) write(other, "{\"game\": {\"gold\": 1}}");
    c.make(odd);
    const fs::file_type before = fs::symlink_status(odd).type();

    auto store = open();
    const KeyValueStore::FileFound& found = c.inMain ? store->opened.main : store->opened.backup;
    EXPECT_EQ(found.state, c.state);
    EXPECT_EQ(store->get("game").has_value(), c.otherGood);
    std::string told;
    for (const std::string& m : store->messages) told += m + "\n";
    EXPECT_NE(told.find(found.name + " is " + c.kind), std::string::npos) << told;
    if (c.state == State::Damaged) {
      EXPECT_EQ(filesStartingWith("marrowdeep.json.damaged-").size(), 1u);
      EXPECT_TRUE(store->flush());
      continue;
    }
    EXPECT_NE(told.find("left as it is and saving is off"), std::string::npos) << told;
    EXPECT_TRUE(store->opened.savingBlocked());
    EXPECT_FALSE(store->opened.clean());
    store->set("game", {{"gold", 5}});
    EXPECT_FALSE(store->flush());
    EXPECT_NE(store->messages.back().find(found.name + " cannot be read and is not written over"), std::string::npos)
        << store->messages.back();
    EXPECT_EQ(fs::symlink_status(odd).type(), before);
    EXPECT_TRUE(filesStartingWith("marrowdeep.json.damaged").empty());
    if (c.otherGood) EXPECT_EQ(json::parse(read(other))["game"]["gold"], json(1));
  }
}

TEST_F(KeyValueStoreTest, RepeatedDamageInOneSecondKeepsEveryDamagedCopy) {
  for (int i = 0; i < 3; ++i) {
    write(dir / "marrowdeep.json", "broken " + std::to_string(i));
    open();
  }
  EXPECT_EQ(filesStartingWith("marrowdeep.json.damaged-").size(), 3u);
}

// A store whose owner judges its files: {"game": {"gold": G, "kind": K}} is
// worth what K says (sound when it says nothing).
class JudgedStoreTest : public TempDirTest {
 protected:
  using Verdict = KeyValueStore::Verdict;
  static Verdict judge(const json& records) {
    const std::string kind = records.value("game", json::object()).value("kind", "sound");
    return kind == "faulty" ? Verdict::Faulty : kind == "foreign" ? Verdict::Foreign
           : kind == "newer"  ? Verdict::Newer
                              : Verdict::Sound;
  }
  std::unique_ptr<KeyValueStore> openJudged() {
    std::string error;
    auto store = KeyValueStore::open("marrowdeep", dir, &error, judge);
    EXPECT_NE(store, nullptr) << error;
    return store;
  }
  // One session: opens, sets the gold, writes.
  void session(double gold) {
    auto store = openJudged();
    store->keepGenerations(5);
    store->set("game", {{"gold", gold}});
    ASSERT_TRUE(store->flush());
  }
};

// Each arrangement of the newest save and the previous one, judged: the
// records the store holds, the files set aside, and that a write neither
// touches what was set aside nor replaces the previous generation with
// anything but a sound save (nor writes over a newer program's file at all).
TEST_F(JudgedStoreTest, AFileJudgedUnsoundIsSetAsideAndThePreviousOneOffered) {
  struct Case {
    const char *main, *backup;  // a kind, or nullptr for no file
    json gold;                  // what the store holds: 2 from the main file, 1 from the previous one
    bool mainAside, backupAside, writes;
  };
  const Case cases[] = {
      {"sound", "sound", 2, false, false, true},    {"faulty", "sound", 1, true, false, true},
      {"foreign", "sound", 1, true, false, true},   {"faulty", nullptr, 2, true, false, true},
      {"foreign", nullptr, nullptr, true, false, true}, {"faulty", "faulty", 2, true, true, true},
      {"foreign", "faulty", 1, true, true, true},   {"foreign", "foreign", nullptr, true, true, true},
      {"newer", "sound", 2, false, false, false},   {nullptr, "newer", 1, false, false, false},
      {"faulty", "newer", 1, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("main ") + (c.main ? c.main : "none") + ", previous " + (c.backup ? c.backup : "none"));
    for (const auto& e : fs::directory_iterator(dir)) fs::remove_all(e.path());
    const std::string mainBytes = json{{"game", {{"gold", 2}, {"kind", c.main ? c.main : ""}}}}.dump();
    const std::string backupBytes = json{{"game", {{"gold", 1}, {"kind", c.backup ? c.backup : ""}}}}.dump();
    if (c.main) write(dir / "marrowdeep.json", mainBytes);
    if (c.backup) write(dir / "marrowdeep.json.bak", backupBytes);

    auto store = openJudged();
    const auto game = store->get("game");
    EXPECT_EQ(game ? (*game)["gold"] : json(), c.gold);
    EXPECT_EQ(store->messages, store->opened.lines());
    const auto mainAside = filesStartingWith("marrowdeep.json.faulty-");
    const auto backupAside = filesStartingWith("marrowdeep.json.bak.faulty-");
    ASSERT_EQ(mainAside.size(), c.mainAside ? 1u : 0u);
    ASSERT_EQ(backupAside.size(), c.backupAside ? 1u : 0u);
    if (c.mainAside) EXPECT_EQ(read(mainAside[0]), mainBytes);
    if (c.backupAside) EXPECT_EQ(read(backupAside[0]), backupBytes);

    store->set("game", {{"gold", 3}});
    EXPECT_EQ(store->flush(), c.writes);
    if (!c.writes) {
      EXPECT_FALSE(store->messages.empty());
      if (c.main && !c.mainAside) EXPECT_EQ(read(dir / "marrowdeep.json"), mainBytes);
    }
    // The previous generation is still the one that was there, unless it was set aside.
    if (c.backup && !c.backupAside && (c.mainAside || !c.main))
      EXPECT_EQ(read(dir / "marrowdeep.json.bak"), backupBytes);
    if (c.mainAside) EXPECT_EQ(read(mainAside[0]), mainBytes);
  }
}

// Every session keeps the save it started from, the last five of them, and a
// store that is not asked to keeps none.
TEST_F(JudgedStoreTest, TheLastFiveSessionsStartingSavesAreKept) {
  saveGold(100);  // written without generations: none kept
  EXPECT_FALSE(fs::exists(dir / "generations"));
  for (int gold = 1; gold <= 7; ++gold) session(gold);
  auto store = openJudged();
  std::vector<json> kept;
  for (const fs::path& file : store->generations()) kept.push_back(json::parse(read(file))["game"]["gold"]);
  // Session 1 started from 100, session 7 from 6; the oldest two are gone.
  EXPECT_EQ(kept, (std::vector<json>{2, 3, 4, 5, 6}));
  // A copy a killed session left unfinished goes at the next copy.
  const fs::path unfinished = dir / "generations" / "marrowdeep-20200101T000000Z.json.tmp";
  write(unfinished, "{\"ga");
  // A session that starts from the same save as the newest copy adds none.
  session(7);
  EXPECT_FALSE(fs::exists(unfinished));
  const auto afterSeven = store->generations();
  EXPECT_EQ(json::parse(read(afterSeven.back()))["game"]["gold"], json(7));
  session(7);
  EXPECT_EQ(store->generations(), afterSeven);
  // A copy is a whole save the store reads back.
  fs::copy_file(afterSeven.front(), dir / "marrowdeep.json", fs::copy_options::overwrite_existing);
  EXPECT_EQ(goldAfterReopen(), json(3));

  // A session that started from an unsound save keeps no copy: the save is set aside whole.
  write(dir / "marrowdeep.json", json{{"game", {{"gold", 9}, {"kind", "faulty"}}}}.dump());
  fs::remove(dir / "marrowdeep.json.bak");
  const auto before = store->generations();
  session(10);
  EXPECT_EQ(store->generations(), before);
}

// The real file system, with every call a write makes noted by the names of
// the files it touches; one kind of call can be made to fail.
struct RecordingDisk : platform::StoreDisk {
  std::vector<std::string> calls;
  std::map<int, std::string> open;
  std::string failing;  // the call that fails with EIO, "" for none

  bool fails(const std::string& call) {
    if (call != failing) return false;
    errno = EIO;
    return true;
  }
  void note(std::string call) {
    // Each write has a temporary of its own, named after the process and the write.
    static const std::regex temporary("marrowdeep\\.json\\.tmp-[0-9]+-[0-9]+");
    call = std::regex_replace(call, temporary, "marrowdeep.json.tmp-PID-N");
    // Consecutive writes of one file are one step.
    if (calls.empty() || calls.back() != call || call.rfind("write ", 0) != 0) calls.push_back(call);
  }
  int create(const fs::path& path) override {
    note("create " + path.filename().string());
    const int fd = StoreDisk::create(path);
    if (fd >= 0) open[fd] = path.filename().string();
    return fd;
  }
  ssize_t write(int fd, const char* bytes, size_t size) override {
    note("write " + open[fd]);
    return fails("write") ? -1 : StoreDisk::write(fd, bytes, size);
  }
  int sync(int fd) override {
    note("sync " + open[fd]);
    return fails("sync") ? -1 : StoreDisk::sync(fd);
  }
  int close(int fd) override {
    note("close " + open[fd]);
    open.erase(fd);
    return StoreDisk::close(fd);
  }
  int rename(const fs::path& from, const fs::path& to) override {
    note("rename " + from.filename().string() + " > " + to.filename().string());
    return fails("rename") ? -1 : StoreDisk::rename(from, to);
  }
  int unlink(const fs::path& path) override {
    note("unlink " + path.filename().string());
    return StoreDisk::unlink(path);
  }
  int syncFolder(const fs::path& folder) override {
    note("sync folder");
    return fails("syncFolder") ? -1 : StoreDisk::syncFolder(folder);
  }
};

// A save reaches the disk before it takes the old one's place, and the
// renames are made durable after: a power cut at any moment leaves a whole
// save under one of the two names.
TEST_F(KeyValueStoreTest, AWriteIsSyncedBeforeItReplacesTheSaveAndTheFolderAfter) {
  saveGold(1);
  RecordingDisk disk;
  {
    auto store = open();
    store->setDisk(disk);
    store->set("game", {{"gold", 2}});
    ASSERT_TRUE(store->flush());
  }
  EXPECT_EQ(disk.calls, (std::vector<std::string>{
                            "create marrowdeep.json.tmp-PID-N",
                            "write marrowdeep.json.tmp-PID-N",
                            "sync marrowdeep.json.tmp-PID-N",
                            "close marrowdeep.json.tmp-PID-N",
                            "rename marrowdeep.json > marrowdeep.json.bak",
                            "rename marrowdeep.json.tmp-PID-N > marrowdeep.json",
                            "sync folder",
                        }));
  EXPECT_EQ(goldAfterReopen(), json(2));
  EXPECT_EQ(json::parse(read(dir / "marrowdeep.json.bak"))["game"]["gold"], json(1));
}

// A step the disk refuses fails the save, says so, and leaves the last save
// that reached the disk in its place.
TEST_F(KeyValueStoreTest, ACallTheDiskRefusesFailsTheSaveAndKeepsTheLastOne) {
  struct Case {
    std::string failing;
    double goldAfter;  // what a reopen reads
  };
  for (const Case& c : {Case{"write", 1}, Case{"sync", 1}, Case{"rename", 1}, Case{"syncFolder", 2}}) {
    SCOPED_TRACE(c.failing);
    for (const auto& e : fs::directory_iterator(dir)) fs::remove(e.path());
    saveGold(1);
    RecordingDisk disk;
    disk.failing = c.failing;
    auto store = open();
    store->setDisk(disk);
    store->set("game", {{"gold", 2}});
    EXPECT_FALSE(store->flush());
    ASSERT_FALSE(store->messages.empty());
    EXPECT_NE(store->messages.back().find("Input/output error"), std::string::npos) << store->messages.back();
    EXPECT_EQ(goldAfterReopen(), json(c.goldAfter));
    EXPECT_TRUE(filesStartingWith("marrowdeep.json.tmp").empty());
    if (c.failing != "syncFolder") {
      // Nothing was renamed once the temporary could not be trusted.
      const auto renamed = std::count_if(disk.calls.begin(), disk.calls.end(),
                                         [](const std::string& call) { return call.rfind("rename", 0) == 0; });
      EXPECT_LE(renamed, c.failing == "rename" ? 1 : 0);
    }
  }
}

using DataDirTest = TempDirTest;

TEST_F(DataDirTest, PicksTheFolderByOverrideThenXdgThenHome) {
  const std::string xdg = (dir / "xdg").string();
  const std::string home = (dir / "home").string();
  struct Case {
    const char* name;
    std::optional<fs::path> override;
    const char* xdg;
    const char* home;
    fs::path expected;
  };
  const Case cases[] = {
      {"override wins", dir / "custom" / "deep", xdg.c_str(), home.c_str(), dir / "custom" / "deep"},
      {"xdg", std::nullopt, xdg.c_str(), home.c_str(), dir / "xdg" / "marrowdeep"},
      {"relative xdg is ignored", std::nullopt, "relative/xdg", home.c_str(),
       dir / "home" / ".local" / "share" / "marrowdeep"},
      {"empty xdg", std::nullopt, "", home.c_str(), dir / "home" / ".local" / "share" / "marrowdeep"},
      {"no xdg", std::nullopt, nullptr, home.c_str(), dir / "home" / ".local" / "share" / "marrowdeep"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string error;
    fs::path got = DataDir::resolveFrom(c.override, c.xdg, c.home, &error);
    EXPECT_EQ(got, c.expected);
    EXPECT_TRUE(error.empty()) << error;
    EXPECT_TRUE(fs::is_directory(c.expected));
  }
}

TEST_F(DataDirTest, FailuresComeBackAsAnErrorAndAnEmptyPath) {
  write(dir / "file", "x");
  struct Case {
    const char* name;
    std::optional<fs::path> override;
    const char* home;
  };
  const Case cases[] = {
      {"no home", std::nullopt, nullptr},
      {"empty override", fs::path(), "/tmp"},
      {"a file is in the way", dir / "file", "/tmp"},
      {"below a file", dir / "file" / "sub", "/tmp"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string error;
    EXPECT_EQ(DataDir::resolveFrom(c.override, nullptr, c.home, &error), fs::path());
    EXPECT_FALSE(error.empty());
  }
}

// A relative XDG_DATA_HOME is ignored, as the XDG rules say, and the player
// is told so with the folder used instead, or why there is none.
TEST_F(DataDirTest, ARelativeXdgDataHomeIsSaidToBeIgnored) {
  const std::string home = (dir / "home").string();
  std::string error;
  const fs::path used = DataDir::resolveFrom(std::nullopt, "xdg", home.c_str(), &error);
  EXPECT_EQ(used, dir / "home" / ".local" / "share" / "marrowdeep");
  EXPECT_EQ(DataDir::ignoredXdgNote("xdg", used),
            "XDG_DATA_HOME 'xdg' is ignored because it is not an absolute path; the data folder is '" + used.string() +
                "'");
  for (const char* xdg : {static_cast<const char*>(nullptr), "", "/abs/xdg"})
    EXPECT_EQ(DataDir::ignoredXdgNote(xdg, used), "") << (xdg ? xdg : "unset");

  EXPECT_EQ(DataDir::resolveFrom(std::nullopt, "xdg", nullptr, &error), fs::path());
  EXPECT_NE(error.find("XDG_DATA_HOME 'xdg' is ignored because it is not an absolute path, and HOME is not set"),
            std::string::npos)
      << error;
  EXPECT_EQ(error.find("neither"), std::string::npos) << error;
}

TEST_F(DataDirTest, ResolveReadsTheEnvironment) {
  // Only the override path is exercised, so the user's real folders are left alone.
  EXPECT_EQ(DataDir::resolve(dir / "env"), dir / "env");
  EXPECT_TRUE(fs::is_directory(dir / "env"));
}

// What the store does with the rest of its folder: whatever is not a file
// where it writes one is moved aside and kept, never in the way of a save;
// only its own stale temporaries are removed; and opened only to be read it
// changes nothing at all.
struct StoreFolderTest : TempDirTest {
  json goldIn(const std::string& file) { return json::parse(read(dir / file))["game"]["gold"]; }
};

TEST_F(StoreFolderTest, AnythingButAFileWhereTheStoreWritesIsMovedAsideAndSavingGoesOn) {
  enum Thing { Folder, Pipe, Link };
  enum When { AtOpen, WhileOpen };
  struct Case {
    std::string name;
    Thing thing;
    When when;
    std::string kind;  // as the message names it
  };
  const Case cases[] = {
      {"marrowdeep.json.bak", Folder, AtOpen, "folder"},
      {"marrowdeep.json.bak", Folder, WhileOpen, "folder"},
      {"marrowdeep.json.bak", Pipe, WhileOpen, "special file"},
      {"marrowdeep.json.bak", Link, WhileOpen, "link"},
      {"marrowdeep.json.tmp", Folder, AtOpen, "folder"},
      {"marrowdeep.json.tmp-12-3", Folder, AtOpen, "folder"},
  };
  const fs::path outside = dir / "notes.txt";
  const std::regex stamp("stray-[0-9]{8}T[0-9]{6}Z");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name + (c.when == AtOpen ? " at open, " : " while open, ") + c.kind);
    for (const auto& e : fs::directory_iterator(dir)) fs::remove_all(e.path());
    write(outside, "not the game's");
    saveGold(1);
    saveGold(2);
    const fs::path path = dir / c.name;
    auto place = [&] {
      fs::remove(path);
      if (c.thing == Folder) {
        fs::create_directory(path);
        write(path / "inside.txt", "kept");
      }
      if (c.thing == Pipe) ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
      if (c.thing == Link) fs::create_symlink(outside, path);
    };
    if (c.when == AtOpen) place();
    auto store = open();
    if (c.when == WhileOpen) place();
    store->set("game", {{"gold", 3}});
    ASSERT_TRUE(store->flush()) << (store->messages.empty() ? "" : store->messages.back());

    // The save went on: the newest and the one before it are in their places.
    EXPECT_EQ(goldIn("marrowdeep.json"), json(3));
    EXPECT_EQ(goldIn("marrowdeep.json.bak"), json(2));
    // The thing is kept as it was under a name of its own, and said so in one line.
    const auto aside = filesStartingWith(c.name + ".stray-");
    ASSERT_EQ(aside.size(), 1u);
    const fs::path kept = aside[0];
    if (c.thing == Folder) EXPECT_EQ(read(kept / "inside.txt"), "kept");
    if (c.thing == Pipe) EXPECT_TRUE(fs::is_fifo(fs::symlink_status(kept)));
    if (c.thing == Link) EXPECT_EQ(fs::read_symlink(kept), outside);
    EXPECT_EQ(read(outside), "not the game's");
    const std::string line = "A " + c.kind + " named " + c.name + " was in the way of the save; it was kept as " +
                             c.name + ".stray-STAMP.";
    const std::vector<std::string> told = c.when == AtOpen ? store->opened.lines() : store->messages;
    std::vector<std::string> shown;
    for (const std::string& m : told) shown.push_back(std::regex_replace(m, stamp, "stray-STAMP"));
    EXPECT_EQ(shown, std::vector<std::string>{line});
    if (c.when == AtOpen) {
      EXPECT_FALSE(store->opened.clean());
    }
    store.reset();
    EXPECT_TRUE(open()->opened.clean());
  }
}

TEST_F(StoreFolderTest, OpeningRemovesOnlyTheStoresOwnStaleTemporaries) {
  saveGold(1);
  const std::vector<std::string> stale = {"marrowdeep.json.tmp", "marrowdeep.json.tmp-4242-7",
                                          "marrowdeep.json.tmp-" + std::to_string(::getpid()) + "-1"};
  const std::vector<std::string> others = {"marrowdeep.json.tmp-notes", "marrowdeep.json.tmpfile",
                                           "marrowdeep.json.tmp-12-",   "marrowdeep.json.tmp-12-3.txt",
                                           "marrowdeep.json.tmp--1-1",  "other.json.tmp-1-1",
                                           "marrowdeep.json.damaged-x.tmp-1-1"};
  for (const auto& n : stale) write(dir / n, "{\"game\": {\"gold\": 9");
  for (const auto& n : others) write(dir / n, n);
  auto store = open();
  EXPECT_TRUE(store->opened.unfinishedDiscarded);
  EXPECT_EQ(store->get("game").value()["gold"], 1);
  for (const auto& n : stale) EXPECT_FALSE(fs::exists(dir / n)) << n;
  for (const auto& n : others) EXPECT_EQ(read(dir / n), n);

  // Each write goes to a temporary of its own, named after the process, and leaves none behind.
  store->set("game", {{"gold", 2}});
  ASSERT_TRUE(store->flush());
  const fs::path firstTemp = store->tempPath();
  ASSERT_TRUE(store->flush());
  EXPECT_NE(store->tempPath(), firstTemp);
  for (const fs::path& t : {firstTemp, store->tempPath()}) {
    EXPECT_TRUE(KeyValueStore::isTemporaryName("marrowdeep", t.filename().string())) << t;
    EXPECT_NE(t.filename().string().find("-" + std::to_string(::getpid()) + "-"), std::string::npos) << t;
    EXPECT_FALSE(fs::exists(t));
  }
}

// The lock is shared within a process: a store opened there while another one
// writes leaves that write's temporary alone.
TEST_F(StoreFolderTest, AStoreOpenedDuringAWriteOfThisProcessLeavesItsTemporary) {
  saveGold(1);
  auto writing = open();
  writing->set("game", {{"gold", 2}});
  bool seen = false;
  writing->stepHook = [&](KeyValueStore::FlushStep step) {
    if (step != KeyValueStore::FlushStep::TempWritten) return true;
    auto other = open();
    seen = fs::exists(writing->tempPath());
    EXPECT_FALSE(other->opened.unfinishedDiscarded);
    return true;
  };
  EXPECT_TRUE(writing->flush()) << (writing->messages.empty() ? "" : writing->messages.back());
  EXPECT_TRUE(seen);
  EXPECT_EQ(goldIn("marrowdeep.json"), json(2));
}

// Read beside a game that may be writing: no lock, nothing removed, set aside or written.
TEST_F(StoreFolderTest, AStoreOpenedToReadChangesNothing) {
  saveGold(1);
  saveGold(2);
  write(dir / "marrowdeep.json", "{\"game\": {\"go");
  write(dir / "marrowdeep.json.tmp-4242-7", "{");
  fs::create_directory(dir / "marrowdeep.json.tmp");
  auto listing = [&] {
    std::map<std::string, std::string> out;
    for (const auto& e : fs::directory_iterator(dir))
      out[e.path().filename().string()] = e.is_directory() ? "<folder>" : read(e.path());
    return out;
  };
  const auto before = listing();
  std::string error;
  auto store = KeyValueStore::openToRead("marrowdeep", dir, &error);
  ASSERT_NE(store, nullptr) << error;
  EXPECT_EQ(store->get("game").value()["gold"], 1);
  EXPECT_TRUE(store->opened.damaged());
  EXPECT_TRUE(store->opened.main.keptAs.empty());
  store->set("game", {{"gold", 5}});
  EXPECT_FALSE(store->flush());
  EXPECT_EQ(listing(), before);
}

}  // namespace
