#include "flow/SaveData.h"

#include <algorithm>
#include <cstdio>

#include "actors/Hero.h"
#include "flow/Director.h"
#include "flow/Player.h"
#include "flow/SaveField.h"
#include "flow/SaveRecord.h"
#include "flow/Tutorial.h"
#include "items/Combinator.h"
#include "items/InventoryGrid.h"
#include "items/ItemScaling.h"
#include "platform/render/TextureAtlas.h"
#include "platform/system/KeyValueStore.h"
#include "platform/system/MessageText.h"
#include "platform/system/SaveWriter.h"
#include "ui/Wallet.h"
#include "world/Feedback.h"
#include "world/World.h"

using nlohmann::json;

namespace {

constexpr const char* kNewerLine = "This save is from a newer version of the game: nothing of this session is saved.";

// The player's line for what opening the store found, when it was not clean:
// what was loaded and, when saving is off, that it is.
std::string openingLine(const platform::KeyValueStore::Opening& found) {
  using State = platform::KeyValueStore::FileFound::State;
  using Verdict = platform::KeyValueStore::Verdict;
  if (found.newer()) return kNewerLine;
  if (found.main.leftAlone())
    return found.backupLoaded() ? "The newest save cannot be read; the previous one was loaded and saving is off."
                                : "The save cannot be read; a new game starts and saving is off.";
  if (found.unsound() && !found.damaged()) {
    if (found.backupLoaded()) return "The newest save was unsound and kept aside; the previous one was loaded.";
    return found.main.verdict == Verdict::Foreign || found.backup.verdict == Verdict::Foreign
               ? "The save held no saved game and was set aside; a new game starts."
               : "The save was unsound and kept aside; a new game starts.";
  }
  if (found.damaged()) {
    if (found.backupLoaded()) return "The newest save was damaged; the previous one was loaded.";
    if (found.main.setAsideError != 0 || found.backup.setAsideError != 0)
      return "The save was damaged and could not be set aside; a new game starts and saving is off.";
    if (found.backup.leftAlone())
      return "The save was damaged and set aside, the previous one cannot be read; a new game starts and saving is off.";
    return "The save was damaged and set aside; a new game starts.";
  }
  if (found.backupLoaded()) return "The newest save was missing; the previous one was loaded.";
  if (found.backup.leftAlone() && found.main.state != State::Loaded)
    return "The previous save cannot be read; a new game starts and saving is off.";
  if (found.folderWriteError != 0) return "Saving is off: the save folder cannot be written.";
  if (found.backup.leftAlone()) return "Saving is off: the previous save is not a regular file.";
  if (!found.strays.empty() && !found.unfinishedDiscarded) return "Something in the way of the save was moved aside.";
  return found.main.state == State::Loaded ? "An unfinished save was discarded; the last complete one was loaded."
                                           : "An unfinished save was discarded; a new game starts.";
}

}  // namespace

SaveData::SaveData(Director& director, const std::string& folder) : notice(director.world), director_(director) {
  if (folder.empty()) return;
  std::string why;
  auto store = openStore(folder, pictureTest(), &why);
  if (!store) {
    tell("Saving is off: the data folder cannot be used; nothing was set aside.", "Saving is off: " + why + ".");
    return;
  }
  tellOpening(*store);
  readOnly_ = store->opened.newer();
  store->messages.clear();
  savingOff_ = store->opened.savingBlocked();
  writer_ = std::make_unique<platform::SaveWriter>(std::move(store));
}

std::unique_ptr<platform::KeyValueStore> SaveData::openStore(const std::string& folder,
                                                             const SaveRecord::PictureTest& hasPicture,
                                                             std::string* why) {
  auto store = platform::KeyValueStore::open(kStoreName, folder, why,
                                             [hasPicture](const json& records) { return judge(records, hasPicture); });
  if (store) store->keepGenerations(kGenerations);
  return store;
}

platform::KeyValueStore::Verdict SaveData::judge(const json& records, const SaveRecord::PictureTest& hasPicture) {
  using Verdict = platform::KeyValueStore::Verdict;
  if (!records.is_object()) return Verdict::Foreign;
  const auto game = records.find(kKey);
  // A store that was never written to, and a deleted game.
  if (game == records.end()) return records.empty() ? Verdict::Sound : Verdict::Foreign;
  if (game->is_object() && game->empty()) return Verdict::Sound;
  const SaveRecord::Checked checked = SaveRecord::check(*game, hasPicture);
  if (!checked.isSave()) return Verdict::Foreign;
  if (checked.version > SaveRecord::kVersion) return Verdict::Newer;
  return checked.faults.empty() ? Verdict::Sound : Verdict::Faulty;
}

// What opening found (a damaged or unsound save set aside, the previous one
// loaded, a newer version's save), in one line. When the save loaded is an
// unsound one, the load tells it with its faults instead.
void SaveData::tellOpening(const platform::KeyValueStore& store) {
  const platform::KeyValueStore::Opening& found = store.opened;
  if (found.clean() && !found.newer()) return;
  std::string news;
  for (const std::string& m : store.messages) news += (news.empty() ? "" : " ") + m;
  const auto* from = found.loaded();
  if (from && from->state == platform::KeyValueStore::FileFound::State::Unsound)
    openingNews_ = news;
  else
    tell(openingLine(found), news);
}

SaveRecord::PictureTest SaveData::pictureTest() const {
  const World& world = director_.world;
  if (!world.hasAtlas()) return {};
  const platform::TextureAtlas* atlas = &world.atlas();
  return [atlas](const std::string& name) { return atlas->has(name); };
}

SaveData::~SaveData() = default;

// Waiting for the writer first keeps the read from overtaking a record already submitted. Without
// a writer or a stored record, raw stays null and loadRecord() gets that.
void SaveData::load() {
  json raw;
  if (writer_) {
    writer_->wait();
    if (auto record = writer_->store().get(kKey)) raw = std::move(*record);
  }
  loadRecord(raw);
}

void SaveData::loadRecord(const json& raw) {
  lastRecord = raw;
  lastFaults.clear();
  SaveRecord::Checked checked = SaveRecord::check(raw, pictureTest());
  if (!checked.isSave()) return;
  lastFaults = checked.faults;
  const json& r = checked.record;
  Player& player = *director_.player;

  loadFields(r, SaveField::Stage::WithParty);
  if (r.contains(SaveRecord::kLeaveTimeKey)) player.awayClock.leftAt = r[SaveRecord::kLeaveTimeKey].get<double>();
  player.setNextClickPower();
  // The saved counter is in (a load never lowers it); the next identity is
  // also above every identity the record holds, so that no two items ever
  // share one.
  const int64_t nextUID =
      std::max(player.lastItemUID, static_cast<int64_t>(std::min(SaveRecord::highestUID(r) + 1, SaveRecord::kMaxUID)));
  player.lastItemUID = nextUID;

  const int count = r["heroes"].get<int>();
  for (int i = player.partySize(); i < count; ++i)
    player.createHero(SaveRecord::heroKeys()[static_cast<size_t>(i)].first);
  if (r.contains("inventory")) loadInventory(r["inventory"]);
  loadHeroes(r);
  // The lesson after the gear: putting the saved gear on is no first equipping.
  loadFields(r, SaveField::Stage::AfterGear);
  Tutorial::resumeAfterLoad(player);
  // The starting equipment of the heroes who joined took identities of their
  // own on the way; it is gone again, so the saved counter stands.
  player.lastItemUID =
      std::max(nextUID, static_cast<int64_t>(std::min(SaveRecord::highestUID(buildRecord()) + 1, SaveRecord::kMaxUID)));

  for (const std::string& f : lastFaults) std::fprintf(stderr, "marrowdeep: save: %s\n", f.c_str());
  // A newer version's save told its own line when it was opened.
  if (!lastFaults.empty() && checked.version <= SaveRecord::kVersion) {
    tell("The save was partly damaged; what was sound was loaded.",
         (openingNews_.empty() ? "" : openingNews_ + " ") + "The saved game was partly damaged: what was sound was loaded, " +
             std::to_string(lastFaults.size()) + (lastFaults.size() == 1 ? " field" : " fields") +
             " took new-game values.");
  }
  openingNews_.clear();
}

void SaveData::loadFields(const json& record, SaveField::Stage stage) {
  for (const SaveField& field : SaveField::table()) {
    if (field.stage == stage && record.contains(field.key)) field.load(*director_.player, record[field.key]);
  }
}

void SaveData::loadInventory(const json& cells) {
  InventoryGrid& grid = *director_.player->inventory;
  ItemLedger& ledger = director_.player->ledger;
  // Each item goes back into its own cell, in row order: a stack keeps its
  // every unit, and two stacks of one potion stay two. What has no cell (a
  // record of more than 69) takes the first free one, or is lost when none is.
  std::vector<json> extra;
  for (size_t i = 0; i < cells.size(); ++i) {
    const json& item = cells[i];
    if (ItemScaling::isEmpty(item)) continue;
    // The index runs along a row first, matching the order buildRecord() writes: index
    // kInventoryColumns is column 0 of row 1.
    const int column = static_cast<int>(i) % world::kInventoryColumns,
              row = static_cast<int>(i) / world::kInventoryColumns;
    json* place = i < static_cast<size_t>(SaveRecord::kCells) ? grid.slot(column, row) : nullptr;
    if (place && ItemScaling::isEmpty(*place)) {
      *place = item;
      // A record without an amount counts as a single unit.
      if (!place->contains("amount")) (*place)["amount"] = 1;
      ledger.arrived(*place, ItemLedger::Entry::Loaded);
    } else {
      extra.push_back(item);
    }
  }
  // Leftovers are placed after the whole record has been walked, so none of them takes a cell
  // whose own item comes later.
  for (const json& item : extra) {
    bool placed = false;
    for (int i = 0; i < SaveRecord::kCells && !placed; ++i) {
      json* place = grid.slot(i % world::kInventoryColumns, i / world::kInventoryColumns);
      if (place && ItemScaling::isEmpty(*place)) *place = item, placed = true;
      if (placed) ledger.arrived(item, ItemLedger::Entry::Loaded);
    }
    if (!placed) lastFaults.push_back("inventory: no free cell for \"" + ItemScaling::text(item, "name") + "\"");
  }
  grid.reorder();
  director_.player->inventoryReloaded();
}

void SaveData::loadHeroes(const json& record) {
  for (Hero* hero : director_.player->heroes) {
    const std::string heroName = ItemScaling::text(hero->data, "name");
    if (!record.contains(heroName)) continue;
    const json& entry = record[heroName];
    hero->equipment.remove(false, ItemLedger::Exit::ReplacedAtLoad);
    hero->experience = 0;
    const int level = entry.value("level", 1);
    if (level > hero->level) hero->levelUp(level - hero->level, false);
    for (const std::string& slot : SaveRecord::slotNames()) {
      // A ring goes to the first free ring slot, which need not be its saved one.
      if (entry["equipment"].contains(slot) && hero->equipment.autoEquip(entry["equipment"][slot]))
        director_.player->ledger.arrived(entry["equipment"][slot], ItemLedger::Entry::Loaded);
    }
    hero->updateStats();
    hero->fullHeal();
  }
}

json SaveData::buildRecord() const {
  const Player& player = *director_.player;
  json r = json::object();
  r["version"] = SaveRecord::kVersion;
  for (const SaveField& field : SaveField::table()) r[field.key] = field.save(player);
  r["heroes"] = player.partySize();
  r[SaveRecord::kLeaveTimeKey] = player.awayClock.stamp();
  json cells = json::array();
  const InventoryGrid& grid = *player.inventory;
  for (int row = 0; row < world::kInventoryRows; ++row) {
    for (int column = 0; column < world::kInventoryColumns; ++column) {
      const json& item = grid.at(column, row);
      cells.push_back(item.is_null() ? ItemScaling::emptyRecord() : item);
    }
  }
  r["inventory"] = std::move(cells);
  for (const auto& hero : player.heroes) {
    r[ItemScaling::text(hero->data, "name")] = {{"level", hero->level}, {"equipment", hero->equipment.toJson()}};
  }
  return r;
}

void SaveData::save() {
  json record = buildRecord();
  ++saves;
  if (writer_ && !savingOff_) writer_->submit(kKey, std::move(record));
  autosaveTimer = autosaveCooldown;
}

void SaveData::clear() {
  Player& player = *director_.player;
  while (player.partySize() > 1) player.heroes.back()->removeAndLock(ItemLedger::Exit::SaveDeleted);
  player.reset = 0;
  if (Hero* warrior = player.firstHero()) {
    warrior->experience = 0;
    warrior->level = 0;
    warrior->levelUp(1, false);
    warrior->equipment.remove(true, ItemLedger::Exit::SaveDeleted);
    warrior->getInitialEquipment();
  }
  // The combining panel goes with the progress: its button hides until the next reset, and
  // whatever waited in its slots goes back to the bag, which is emptied next.
  player.combinator->close();
  player.combinator->show = false;
  player.resetData(true);
  player.stats.clear();
  player.inventoryReloaded();
  if (writer_ && !savingOff_) writer_->submit(kKey, json::object());
  autosaveTimer = autosaveCooldown;
  loadRecord(json::object());
}

void SaveData::update() {
  if (--autosaveTimer == 0) save();
  if (writer_) {
    std::vector<std::string> news = writer_->takeMessages();
    // A newer version's save stays as it is: the player is reminded why nothing is saved.
    // A write that went well may still have news (something moved out of its way).
    if (!news.empty())
      tell(readOnly_ ? kNewerLine : writer_->lastWriteOk() ? news.back() : "The game could not be saved.", news.back());
  }
  notice.update();
}

// Messages left by the final writes go to stderr alone, without a notice on screen.
void SaveData::finishWrites() {
  if (!writer_) return;
  writer_->finish();
  for (const std::string& m : writer_->takeMessages()) std::fprintf(stderr, "marrowdeep: %s\n", m.c_str());
}

uint64_t SaveData::lastWritten() const { return writer_ ? writer_->lastWritten() : 0; }

// A newer version's save is left as it is on purpose, as the player was told:
// no write is tried, so none failed.
bool SaveData::lastWriteOk() const { return !writer_ || readOnly_ || writer_->lastWriteOk(); }

// The player sees the short line; the fuller detail, or the same line when there is none, goes to
// stderr.
void SaveData::tell(const std::string& line, const std::string& detail) {
  std::fprintf(stderr, "marrowdeep: %s\n", platform::MessageText::line(detail.empty() ? line : detail).c_str());
  notice.show(line);
}
