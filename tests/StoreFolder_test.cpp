// What the save store does with the rest of its folder: whatever is not a file
// where it writes one is moved aside and kept, never in the way of a save;
// only its own stale temporaries are removed; and opened only to be read it
// changes nothing at all.
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "GameProcess.h"
#include "platform/system/KeyValueStore.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using platform::KeyValueStore;

std::string readFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

struct StoreFolder : ::testing::Test {
  TempDir tmp;
  fs::path dir = tmp.path / "data";
  void SetUp() override { fs::create_directories(dir); }

  std::unique_ptr<KeyValueStore> open() {
    std::string error;
    auto store = KeyValueStore::open("marrowdeep", dir, &error);
    EXPECT_NE(store, nullptr) << error;
    return store;
  }
  void saveGold(double gold) {
    auto store = open();
    store->set("game", {{"gold", gold}});
    ASSERT_TRUE(store->flush());
  }
  json goldIn(const std::string& file) { return json::parse(readFile(dir / file))["game"]["gold"]; }
  // The names in the folder that start with prefix.
  std::vector<std::string> named(const std::string& prefix) {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir)) {
      const std::string name = e.path().filename().string();
      if (name.rfind(prefix, 0) == 0) out.push_back(name);
    }
    return out;
  }
};

TEST_F(StoreFolder, AnythingButAFileWhereTheStoreWritesIsMovedAsideAndSavingGoesOn) {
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
  const fs::path outside = tmp.path / "outside.txt";
  const std::regex stamp("stray-[0-9]{8}T[0-9]{6}Z");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name + (c.when == AtOpen ? " at open, " : " while open, ") + c.kind);
    fs::remove_all(dir);
    fs::create_directories(dir);
    writeFile(outside, "not the game's");
    saveGold(1);
    saveGold(2);
    const fs::path path = dir / c.name;
    auto place = [&] {
      fs::remove(path);
      if (c.thing == Folder) {
        fs::create_directory(path);
        writeFile(path / "inside.txt", "kept");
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
    const auto aside = named(c.name + ".stray-");
    ASSERT_EQ(aside.size(), 1u);
    const fs::path kept = dir / aside[0];
    if (c.thing == Folder) EXPECT_EQ(readFile(kept / "inside.txt"), "kept");
    if (c.thing == Pipe) EXPECT_TRUE(fs::is_fifo(fs::symlink_status(kept)));
    if (c.thing == Link) EXPECT_EQ(fs::read_symlink(kept), outside);
    EXPECT_EQ(readFile(outside), "not the game's");
    const std::string line = "A " + c.kind + " named " + c.name + " was in the way of the save; it was kept as " +
                             c.name + ".stray-STAMP.";
    const std::vector<std::string> told = c.when == AtOpen ? store->opened.lines() : store->messages;
    std::vector<std::string> shown;
    for (const std::string& m : told) shown.push_back(std::regex_replace(m, stamp, "stray-STAMP"));
    EXPECT_EQ(shown, std::vector<std::string>{line});
    if (c.when == AtOpen) EXPECT_FALSE(store->opened.clean());
    store.reset();
    EXPECT_TRUE(open()->opened.clean());
  }
}

TEST_F(StoreFolder, OpeningRemovesOnlyTheStoresOwnStaleTemporaries) {
  saveGold(1);
  const std::vector<std::string> stale = {"marrowdeep.json.tmp", "marrowdeep.json.tmp-4242-7",
                                          "marrowdeep.json.tmp-" + std::to_string(::getpid()) + "-1"};
  const std::vector<std::string> others = {"marrowdeep.json.tmp-notes", "marrowdeep.json.tmpfile",
                                           "marrowdeep.json.tmp-12-",   "marrowdeep.json.tmp-12-3.txt",
                                           "marrowdeep.json.tmp--1-1",  "other.json.tmp-1-1",
                                           "marrowdeep.json.damaged-x.tmp-1-1"};
  for (const auto& n : stale) writeFile(dir / n, "{\"game\": {\"gold\": 9");
  for (const auto& n : others) writeFile(dir / n, n);
  auto store = open();
  EXPECT_TRUE(store->opened.unfinishedDiscarded);
  EXPECT_EQ(store->get("game").value()["gold"], 1);
  for (const auto& n : stale) EXPECT_FALSE(fs::exists(dir / n)) << n;
  for (const auto& n : others) EXPECT_EQ(readFile(dir / n), n);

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
TEST_F(StoreFolder, AStoreOpenedDuringAWriteOfThisProcessLeavesItsTemporary) {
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
TEST_F(StoreFolder, AStoreOpenedToReadChangesNothing) {
  saveGold(1);
  saveGold(2);
  writeFile(dir / "marrowdeep.json", "{\"game\": {\"go");
  writeFile(dir / "marrowdeep.json.tmp-4242-7", "{");
  fs::create_directory(dir / "marrowdeep.json.tmp");
  auto listing = [&] {
    std::map<std::string, std::string> out;
    for (const auto& e : fs::directory_iterator(dir))
      out[e.path().filename().string()] = e.is_directory() ? "<folder>" : readFile(e.path());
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
