// The save writer: records written off the caller's thread, the newest one
// winning, and nothing left unwritten when it is finished.
#include "platform/system/SaveWriter.h"

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using platform::KeyValueStore;
using platform::SaveWriter;

class SaveWriterTest : public ::testing::Test {
 protected:
  fs::path dir;
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "md-writer-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir = pattern;
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  std::unique_ptr<SaveWriter> writer() {
    auto store = KeyValueStore::open("marrowdeep", dir);
    EXPECT_TRUE(store);
    return std::make_unique<SaveWriter>(std::move(store));
  }
  json fileRecord(const char* name) {
    std::ifstream in(dir / name);
    json all = json::parse(in, nullptr, false);
    return all.is_object() && all.contains("game") ? all["game"] : json();
  }
};

TEST_F(SaveWriterTest, ALaterRecordSupersedesAWaitingOneAndFinishWritesTheLast) {
  auto w = writer();
  uint64_t last = 0;
  for (int i = 1; i <= 200; ++i) last = w->submit("game", {{"gold", i}});
  EXPECT_EQ(last, 200u);
  w->finish();
  EXPECT_EQ(w->lastWritten(), 200u);
  EXPECT_TRUE(w->lastWriteOk());
  // Writes take a sync each: most of 200 records in a row never reach the disk.
  EXPECT_GT(w->dropped(), 0u);
  EXPECT_EQ(fileRecord("marrowdeep.json")["gold"], 200);
  // The previous generation, when one was written, is an earlier record.
  if (fs::exists(dir / "marrowdeep.json.bak")) EXPECT_LT(fileRecord("marrowdeep.json.bak")["gold"], 200);
  for (const auto& e : fs::directory_iterator(dir))
    EXPECT_FALSE(KeyValueStore::isTemporaryName("marrowdeep", e.path().filename().string())) << e.path();
}

TEST_F(SaveWriterTest, WritesAreTheOwnersAloneAndTheWriterStartsAgainAfterFinishing) {
  auto w = writer();
  w->submit("game", {{"gold", 1}});
  w->finish();
  w->submit("game", {{"gold", 2}});
  w->wait();
  EXPECT_EQ(fileRecord("marrowdeep.json")["gold"], 2);
  EXPECT_EQ(fileRecord("marrowdeep.json.bak")["gold"], 1);
  for (const char* name : {"marrowdeep.json", "marrowdeep.json.bak"}) {
    EXPECT_EQ(fs::status(dir / name).permissions() & (fs::perms::group_all | fs::perms::others_all), fs::perms::none)
        << name;
  }
  // Reading the store is safe once no write is under way.
  EXPECT_EQ(w->store().get("game").value()["gold"], 2);
}

TEST_F(SaveWriterTest, AFailedWriteIsReportedAndTheLastGoodSaveStays) {
  auto w = writer();
  w->submit("game", {{"gold", 1}});
  w->wait();
  // A disk that cannot create the temporary: the write cannot happen.
  struct FullDisk : platform::StoreDisk {
    int create(const fs::path&) override {
      errno = ENOSPC;
      return -1;
    }
  } full;
  w->store().setDisk(full);
  w->submit("game", {{"gold", 2}});
  w->finish();
  EXPECT_FALSE(w->lastWriteOk());
  const auto news = w->takeMessages();
  ASSERT_FALSE(news.empty());
  EXPECT_NE(news.back().find("Cannot save"), std::string::npos) << news.back();
  EXPECT_EQ(fileRecord("marrowdeep.json")["gold"], 1);
}

}  // namespace
