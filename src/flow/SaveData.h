#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "flow/SaveField.h"
#include "flow/SaveRecord.h"
#include "platform/system/KeyValueStore.h"
#include "ui/NoticeLine.h"

class Director;
namespace platform {
class SaveWriter;
}

// The saved game: one record under "game" in the store "marrowdeep" in the
// data folder. It is read once when the world is built, written every 1800
// frames, at the end of a raid, on a prestige reset, on quitting and when the
// window goes to the background, and emptied when the player deletes it.
//
// The record is built on the frame thread; the writer's thread encodes and
// writes it (temporary file, sync, rename), so a save never holds up a frame.
// The previous generation stays on disk; a damaged newest save is set aside
// and the previous one loaded, and the player is told so in one line on the
// screen and on standard error. So is a newest save that parses but is
// unsound (judge()): it is kept aside and the previous one offered. A save of
// a newer version is played without saving. The save each session started
// from is kept in the data folder's generations/ (the last kGenerations).
class SaveData {
 public:
  static constexpr const char* kStoreName = "marrowdeep";
  static constexpr const char* kKey = "game";
  // The sessions' starting saves kept in generations/.
  static constexpr int kGenerations = 5;

  // What a store file's records are worth as a saved game: Sound (a save the
  // check takes whole, or an emptied one), Faulty (the check left something
  // out or put it right), Foreign (no saved game of this game) or Newer (a
  // newer version's). The load and --import-save judge alike by it.
  static platform::KeyValueStore::Verdict judge(const nlohmann::json& records,
                                                const SaveRecord::PictureTest& hasPicture);
  // The save's store in that folder, judged as above and keeping generations;
  // null with the reason in *why.
  static std::unique_ptr<platform::KeyValueStore> openStore(const std::string& folder,
                                                            const SaveRecord::PictureTest& hasPicture,
                                                            std::string* why);

  // With an empty `folder` nothing is read or written (the records are still
  // built, for whoever asks).
  SaveData(Director& director, const std::string& folder);
  ~SaveData();

  int32_t autosaveCooldown = 1800;
  int32_t autosaveTimer = 1800;
  // The last record read (null when there was none).
  nlohmann::json lastRecord;
  // What the last load left out or put right, one line each.
  std::vector<std::string> lastFaults;
  // Saves handed to the writer so far.
  uint64_t saves = 0;

  // Reads the record under "game" and loads it.
  void load();
  // Loads a record as if it had been read: everything sound in it, the rest
  // keeps the new game's values.
  void loadRecord(const nlohmann::json& raw);
  // The record of the current state.
  nlohmann::json buildRecord() const;
  // Builds the record and hands it to the writer; the countdown starts again.
  void save();
  // Deletes the saved game: the party and the progress start over and an
  // empty record is written.
  void clear();
  // Once per frame, in every state: the autosave countdown and the writer's news.
  void update();
  // Blocks until the last save handed over is on disk.
  void finishWrites();

  // The number of the last save written (0 for none) and whether it went well
  // (playing a newer version's save, which is never written over, counts as well).
  uint64_t lastWritten() const;
  bool lastWriteOk() const;
  // Whether saves reach the disk: false without a folder, and when saving is
  // off (the folder cannot be written, or a save file there is not written over).
  bool persistent() const { return writer_ != nullptr && !savingOff_; }

  // Tells the player: one short line on the screen, and on standard error
  // the same line or, when given, the details.
  void tell(const std::string& line, const std::string& detail = "");
  NoticeLine notice;

 private:
  // The table's fields of one stage that the (checked) record holds.
  void loadFields(const nlohmann::json& record, SaveField::Stage stage);
  void loadHeroes(const nlohmann::json& record);
  void loadInventory(const nlohmann::json& cells);
  SaveRecord::PictureTest pictureTest() const;
  // The player's line for what opening found, told now or with the load's faults.
  void tellOpening(const platform::KeyValueStore& store);

  Director& director_;
  std::unique_ptr<platform::SaveWriter> writer_;
  // Saving was turned off when the store was opened; the player was told then.
  bool savingOff_ = false;
  // What opening found, for the load's line when the save it loads is the unsound one.
  std::string openingNews_;
  // The save is a newer version's: the store writes nothing over it.
  bool readOnly_ = false;
};
