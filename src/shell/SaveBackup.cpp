#include "shell/SaveBackup.h"

#include <optional>

#include <sys/stat.h>

#include "flow/SaveData.h"
#include "flow/SaveRecord.h"
#include "platform/system/KeyValueStore.h"
#include "platform/system/MessageText.h"
#include "platform/system/OutputFile.h"
#include "platform/system/RegularFile.h"
#include "shell/Embed.h"

namespace fs = std::filesystem;
using platform::MessageText;

namespace {

// Returns the failing exit code so that callers can report and leave in one statement; message may
// be null.
int refuse(std::string* message, const std::string& why) {
  if (message) *message = why;
  return 1;
}

// An export only reads, so it may run beside a game: the store is opened
// without the folder's lock and changes nothing there.
std::unique_ptr<platform::KeyValueStore> openToRead(const fs::path& dataDir, std::string* message) {
  std::string why;
  auto store = platform::KeyValueStore::openToRead(SaveData::kStoreName, dataDir, &why);
  if (!store && message) *message = "cannot open the saved game: " + why;
  return store;
}

}  // namespace

int SaveBackup::exportTo(const fs::path& dataDir, const fs::path& file, std::string* message) {
  auto store = openToRead(dataDir, message);
  if (!store) return 1;
  auto record = store->get(SaveData::kKey);
  if (!record || !SaveRecord::check(*record).isSave()) {
    // Say why when opening found something odd: an unreadable save is not "no save".
    std::string found;
    for (const std::string& m : store->opened.lines()) found += (found.empty() ? " (" : " ") + m;
    return refuse(message, "there is no saved game to export" + (found.empty() ? "" : found + ")"));
  }
  std::string why;
  const std::string bytes = record->dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
  if (!platform::OutputFile::write(file, bytes, platform::OutputFile::Mode::Replace, &why))
    return refuse(message, "cannot export the saved game: " + why);
  ::chmod(file.c_str(), 0600);
  if (message) *message = "the saved game was exported to " + MessageText::quote(file.string());
  return 0;
}

// What a file to import holds: an export (the record alone) or a store file
// (the game's own save, its .bak or a generation). Judged as the load judges
// the save it would become, so that nothing is imported that the next start
// would set aside.
int SaveBackup::importFrom(const fs::path& dataDir, const fs::path& file, std::string* message) {
  const std::string shown = MessageText::quote(file.string());
  using Outcome = platform::RegularFile::Outcome;
  const platform::RegularFile::Result text = platform::RegularFile::read(file, {kMaxBytes});
  if (text.outcome == Outcome::TooLarge) return refuse(message, shown + " is too large for a saved game");
  if (text.outcome == Outcome::Failed) return refuse(message, "cannot read " + shown + ": " + text.reason());
  if (!text.ok()) return refuse(message, shown + " is not a file that can be read (" + text.reason() + ")");
  const std::optional<nlohmann::json> doc = platform::KeyValueStore::decode(text.bytes);
  if (!doc) return refuse(message, shown + " is not a saved game (not JSON, or not one object nested as a save is)");
  const bool storeFile = doc->contains(SaveData::kKey) && !doc->contains("gold");
  const nlohmann::json records = storeFile ? *doc : nlohmann::json{{SaveData::kKey, *doc}};
  // The save it becomes must read back as it is.
  if (!platform::KeyValueStore::decode(records.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace)))
    return refuse(message, shown + " is nested deeper than a saved game is; nothing was changed");
  const nlohmann::json& record = records[SaveData::kKey];

  std::string why;
  const platform::TextureAtlas atlas = Embed::builtInAtlas(&why);
  if (!atlas.ok()) return refuse(message, "cannot check the saved game: " + (why.empty() ? atlas.error() : why));
  const SaveRecord::PictureTest hasPicture = [&atlas](const std::string& name) { return atlas.has(name); };
  using Verdict = platform::KeyValueStore::Verdict;
  const Verdict verdict = SaveData::judge(records, hasPicture);
  if (verdict == Verdict::Foreign || !SaveRecord::check(record).isSave())
    return refuse(message, shown + " is not a saved game (it has no \"gold\")");
  if (verdict == Verdict::Newer)
    return refuse(message, shown + " was saved by a newer version of the game; nothing was changed");
  if (verdict == Verdict::Faulty) {
    const SaveRecord::Checked checked = SaveRecord::check(record, hasPicture);
    return refuse(message, shown + " is a damaged saved game (" + checked.faults.front() + "); nothing was changed");
  }

  auto store = SaveData::openStore(dataDir.string(), hasPicture, &why);
  if (!store) return refuse(message, "cannot open the saved game: " + why);
  if (store->opened.newer())
    return refuse(message, "the saved game in the data folder is a newer version's; nothing was changed");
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
