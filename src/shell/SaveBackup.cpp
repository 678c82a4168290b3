#include "shell/SaveBackup.h"

#include <fstream>
#include <sstream>

#include <sys/stat.h>

#include "flow/SaveData.h"
#include "flow/SaveRecord.h"
#include "platform/system/KeyValueStore.h"
#include "platform/system/MessageText.h"
#include "platform/system/OutputFile.h"

namespace fs = std::filesystem;
using platform::MessageText;

namespace {

int refuse(std::string* message, const std::string& why) {
  if (message) *message = why;
  return 1;
}

// An export only reads, so it may run beside a game; an import writes, so it
// cannot open the store while a game holds the folder.
std::unique_ptr<platform::KeyValueStore> openStore(const fs::path& dataDir, std::string* message, bool toRead) {
  std::string why;
  auto store = toRead ? platform::KeyValueStore::openToRead(SaveData::kStoreName, dataDir, &why)
                      : platform::KeyValueStore::open(SaveData::kStoreName, dataDir, &why);
  if (!store && message) *message = "cannot open the saved game: " + why;
  return store;
}

}  // namespace

int SaveBackup::exportTo(const fs::path& dataDir, const fs::path& file, std::string* message) {
  auto store = openStore(dataDir, message, true);
  if (!store) return 1;
  auto record = store->get(SaveData::kKey);
  if (!record || !SaveRecord::check(*record).isSave()) return refuse(message, "there is no saved game to export");
  std::string why;
  const std::string bytes = record->dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
  if (!platform::OutputFile::write(file, bytes, platform::OutputFile::Mode::Replace, &why))
    return refuse(message, "cannot export the saved game: " + why);
  ::chmod(file.c_str(), 0600);
  if (message) *message = "the saved game was exported to " + MessageText::quote(file.string());
  return 0;
}

int SaveBackup::importFrom(const fs::path& dataDir, const fs::path& file, std::string* message) {
  const std::string shown = MessageText::quote(file.string());
  std::error_code ec;
  if (!fs::is_regular_file(file, ec)) return refuse(message, shown + " is not a file that can be read");
  if (fs::file_size(file, ec) > kMaxBytes || ec) return refuse(message, shown + " is too large for a saved game");
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  if (!in) return refuse(message, "cannot read " + shown);
  const nlohmann::json record = nlohmann::json::parse(text.str(), nullptr, /*allow_exceptions=*/false);
  if (record.is_discarded()) return refuse(message, shown + " is not a saved game (not JSON)");
  const SaveRecord::Checked checked = SaveRecord::check(record);
  if (!checked.isSave()) return refuse(message, shown + " is not a saved game (it has no \"gold\")");
  if (!checked.faults.empty())
    return refuse(message, shown + " is a damaged saved game (" + checked.faults.front() + "); nothing was changed");

  auto store = openStore(dataDir, message, false);
  if (!store) return 1;
  store->set(SaveData::kKey, record);
  if (!store->flush()) {
    return refuse(message, "cannot import: " +
                               (store->messages.empty() ? std::string("the write failed") : store->messages.back()));
  }
  if (message) {
    *message = "the saved game was imported from " + shown + "; the one it replaced is kept as " +
               store->backupPath().filename().string();
  }
  return 0;
}
