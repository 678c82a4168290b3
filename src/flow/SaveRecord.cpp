/*
 * Turns an untrusted JSON save into a checked copy plus a list of faults, so that loading never
 * has to meet a value of the wrong type or range. The copy is built up from nothing: the field
 * table's rows go first, then the bag, the heroes and the leave time, each adding only what
 * passed. Items from bag and heroes go through the same item check, which reports each loss under
 * the place it was found. Only when all items are in the copy can identities be compared across
 * them, so that step ends the run.
 */
#include "flow/SaveRecord.h"

#include <cmath>
#include <set>

#include "flow/SaveField.h"
#include "items/ItemScaling.h"

using nlohmann::json;

namespace {

// The limit counts bytes, not characters. The reference avoids copying a long text just to measure
// it.
bool shortText(const json& v) {
  return v.is_string() && v.get_ref<const std::string&>().size() <= SaveRecord::kMaxText;
}

// Whether a value nests no more than `levels` arrays or objects: an entry
// nested far deeper is junk, and copying it could overflow the stack.
bool shallow(const json& v, int levels = 4) {
  // Plain values pass at any depth. With 4 levels the entry itself uses the first, so a fifth
  // array or object inside another is refused, even an empty one. The recursion stops there too,
  // so the test itself stays shallow.
  if (!v.is_structured()) return true;
  if (levels == 0) return false;
  for (const json& child : v) {
    if (!shallow(child, levels - 1)) return false;
  }
  return true;
}

// A list of entries with a text key and numbers, as effects and modifiers are.
json checkEntries(const json& list, const char* textKey, const char* timeKey, std::vector<std::string>& faults,
                  const std::string& where) {
  json out = json::array();
  for (const json& e : list) {
    // The order matters: each key is looked up only after contains(), because reading a missing
    // key of a const object is undefined. The amount and the time may be absent, but must be in
    // range when present.
    const bool ok = e.is_object() && shallow(e) && e.contains(textKey) && shortText(e[textKey]) &&
                    (!e.contains("amount") || SaveRecord::real(e["amount"], -1e12, 1e12)) &&
                    (!e.contains(timeKey) || SaveRecord::real(e[timeKey], 0, 1e9));
    if (ok) {
      out.push_back(e);
    } else {
      faults.push_back(where + ": an unsound " + textKey + " entry was left out");
    }
  }
  return out;
}

}  // namespace

std::optional<double> SaveRecord::real(const json& v, double lo, double hi) {
  if (!v.is_number()) return std::nullopt;
  const double d = v.get<double>();
  // NaN compares false with both bounds, so the range test alone would let it through.
  if (!std::isfinite(d) || d < lo || d > hi) return std::nullopt;
  return d;
}

std::optional<double> SaveRecord::whole(const json& v, double lo, double hi) {
  const std::optional<double> d = real(v, lo, hi);
  // Judged by value, not by JSON type: 3.0 passes as 3, while 3.5 is refused.
  if (!d || *d != std::trunc(*d)) return std::nullopt;
  return d;
}

const std::vector<std::pair<std::string, std::string>>& SaveRecord::heroKeys() {
  // The order carries meaning: a hero's position here gives the party size when the saved count is
  // unsound, and earlier heroes win a contested item identity. The second text is the hero's key
  // in the record.
  static const std::vector<std::pair<std::string, std::string>> keys{
      {"warrior", "Warrior"}, {"healer", "Healer"}, {"archer", "Archer"}, {"wizard", "Necro"}};
  return keys;
}

const std::vector<std::string>& SaveRecord::slotNames() {
  static const std::vector<std::string> slots{"weapon", "chest", "head",  "shield", "boots",
                                              "ring1",  "ring2", "ring3", "ring4",  "ring5"};
  return slots;
}

// Three outcomes: the standard empty record for an empty cell, nothing (with one fault) when the
// item can't be identified or drawn, or a copy holding its sound fields. A bad field costs that
// field, not the item.
std::optional<json> SaveRecord::checkItem(const json& item, const PictureTest& hasPicture,
                                          std::vector<std::string>& faults, const std::string& where) {
  // Comes before the family test, which would otherwise report every empty cell as an unknown
  // family.
  if (item.is_object() && item.contains("texture") && item["texture"] == "emptyItem" && !item.contains("family"))
    return ItemScaling::emptyRecord();
  auto refuse = [&](const std::string& why) -> std::optional<json> {
    faults.push_back(where + ": " + why + "; the item was left out");
    return std::nullopt;
  };
  if (!item.is_object()) return refuse("not an item record");
  const std::string family = ItemScaling::text(item, "family");
  const auto& known = ItemScaling::families();
  // Gold is refused as an item even if the family list holds it.
  if (family.empty() || family == "gold" || std::find(known.begin(), known.end(), family) == known.end())
    return refuse("unknown family");
  if (!item.contains("texture") || !shortText(item["texture"]) || item["texture"].get<std::string>().empty())
    return refuse("no picture");
  if (!item.contains("name") || !shortText(item["name"])) return refuse("no name");
  const std::string texture = item["texture"].get<std::string>();
  // Without a picture test, any short, non-empty texture name is accepted.
  if (hasPicture && !hasPicture("items/" + family + "/" + texture)) return refuse("no picture \"" + texture + "\"");

  json out = json::object();
  auto drop = [&](const std::string& key) { faults.push_back(where + ": unsound \"" + key + "\" left out"); };
  // The value as it is when it passes, or left out with a fault.
  auto keepIf = [&](const std::string& key, const json& value, bool passes) {
    if (passes)
      out[key] = value;
    else
      drop(key);
  };
  for (const auto& [key, value] : item.items()) {
    if (key == "price") {
      keepIf(key, value, bool(real(value, 0, kMaxGold)));
    } else if (key == "level") {
      keepIf(key, value, bool(whole(value, 0, 1e6)));
    } else if (key == "amount") {
      // Unlike the other numbers, an unsound amount is replaced by 1 as well as reported; an
      // absent one stays absent.
      out[key] = whole(value, 1, kMaxAmount) ? value : json(1);
      if (!whole(value, 1, kMaxAmount)) drop(key);
    } else if (key == "charges") {
      keepIf(key, value, bool(whole(value, 0, kMaxAmount)));
    } else if (key == "UID") {
      keepIf(key, value, bool(whole(value, 0, kMaxUID)));
    } else if (key == "soulbound" || key == "soulLink") {
      keepIf(key, value, value.is_boolean());
    } else if (key == "twoHanded") {
      keepIf(key, value, value.is_boolean() || real(value, -1e12, 1e12));
    } else if (key == "stats") {
      if (!value.is_object()) {
        drop(key);
        continue;
      }
      json stats = json::object();
      for (const auto& [stat, v] : value.items()) {
        // "bullet" is the one stat held as text; every other stat must be a number.
        if (stat == "bullet" ? shortText(v) : bool(real(v, -1e12, 1e12)))
          stats[stat] = v;
        else
          drop("stats." + stat);
      }
      out[key] = std::move(stats);
    } else if (key == "effects" || key == "modifiers") {
      if (!value.is_array()) {
        drop(key);
        continue;
      }
      out[key] = key == "effects" ? checkEntries(value, "type", "coolDown", faults, where)
                                  : checkEntries(value, "key", "duration", faults, where);
    } else if (value.is_string()) {
      // Keys not named above are kept when they hold a plain value, so an unfamiliar field
      // survives the check. Family, texture and name also pass through here. Nulls vanish without
      // a fault; unfamiliar lists and objects are reported.
      keepIf(key, value, shortText(value));
    } else if (value.is_boolean() || (value.is_number() && std::isfinite(value.get<double>()))) {
      out[key] = value;
    } else if (!value.is_null()) {
      drop(key);
    }
  }
  return out;
}

SaveRecord::Checked SaveRecord::check(const json& raw, const PictureTest& hasPicture) {
  Checked c;
  // Something without "gold" is not taken for a saved game at all: the result stays as it was
  // constructed, with no faults.
  if (!raw.is_object() || !raw.contains("gold")) return c;
  c.version = checkVersion(raw, c.faults);
  for (const SaveField& field : SaveField::table()) field.check(raw, c.record, c.faults);
  checkInventory(raw, hasPicture, c);
  checkHeroes(raw, hasPicture, c);
  checkLeaveTime(raw, c);
  renumberSharedUIDs(c);
  return c;
}

void SaveRecord::checkLeaveTime(const json& raw, Checked& c) {
  if (!raw.contains(kLeaveTimeKey)) return;
  if (auto t = real(raw[kLeaveTimeKey], 0, kMaxLeaveTime))
    c.record[kLeaveTimeKey] = *t;
  else
    c.faults.push_back(std::string("\"") + kLeaveTimeKey + "\": unsound value");
}

// No two items share an identity: the first to hold one keeps it (the bag's
// cells in row order, then each hero's slots), every later one gets a new
// identity above all the record holds, or none when the identities run out.
void SaveRecord::renumberSharedUIDs(Checked& c) {
  // These point into the record itself, so no cell or slot may be added or removed while they are
  // in use. Changing a key inside an item is fine.
  std::vector<json*> items;
  if (c.record.contains("inventory")) {
    for (json& item : c.record["inventory"]) items.push_back(&item);
  }
  for (const auto& [key, heroName] : heroKeys()) {
    (void)key;
    if (!c.record.contains(heroName)) continue;
    for (const std::string& slot : slotNames()) {
      json& slots = c.record[heroName]["equipment"];
      if (slots.contains(slot)) items.push_back(&slots[slot]);
    }
  }
  std::set<double> seen;
  // Taken before anything is renumbered, so new identities can't meet one further down the list.
  // With 5, 5 and 9 the next is 10: the first 5 stays, the second becomes 10 and 9 stays. Without
  // any identity it starts at 0.
  double next = highestUID(c.record) + 1;
  int renumbered = 0;
  for (json* item : items) {
    // insert() reports false for an identity already seen. Items without one, such as empty cells,
    // are not counted as sharing. The checked item guarantees that the value is a number.
    if (!item->contains("UID") || seen.insert((*item)["UID"].get<double>()).second) continue;
    ++renumbered;
    if (next <= kMaxUID)
      (*item)["UID"] = static_cast<int64_t>(next++);
    else
      item->erase("UID");
  }
  if (renumbered > 0)
    c.faults.push_back("\"UID\": " + std::to_string(renumbered) + (renumbered == 1 ? " item" : " items") +
                       " shared an identity with another and got a new one");
}

// The format. Version 2 (today's) added the statistics, which a version 1
// record lacks: its game starts them at zero, so nothing is migrated.
int SaveRecord::checkVersion(const json& raw, std::vector<std::string>& faults) {
  // No version means the first format, whereas an unsound one is read as today's. A newer number
  // is returned unchanged, so the caller can tell.
  if (!raw.contains("version")) return 1;
  const std::optional<double> v = whole(raw["version"], 1, 1e6);
  if (!v) {
    faults.push_back("\"version\": unsound value");
    return kVersion;
  }
  if (*v > kVersion) faults.push_back("\"version\": written by a newer game; what is understood is loaded");
  return static_cast<int>(*v);
}

// The inventory: its cells in row order; what lies beyond the 69th cell is
// kept for the loader to fit into free cells.
void SaveRecord::checkInventory(const json& raw, const PictureTest& hasPicture, Checked& c) {
  if (!raw.contains("inventory") || !raw["inventory"].is_array()) {
    c.faults.push_back(std::string("\"inventory\": ") + (raw.contains("inventory") ? "not a list" : "missing"));
    return;
  }
  const json& list = raw["inventory"];
  if (list.size() > static_cast<size_t>(kCells)) c.faults.push_back("\"inventory\": more than 69 cells");
  json cells = json::array();
  // At most twice the bag is read, 138 entries for 69 cells, which bounds the work on an overlong
  // list.
  for (size_t i = 0; i < list.size() && i < static_cast<size_t>(2 * kCells); ++i) {
    auto item = checkItem(list[i], hasPicture, c.faults, "inventory cell " + std::to_string(i));
    // A refused item leaves an empty cell behind, so the items after it keep their positions.
    cells.push_back(item ? *item : ItemScaling::emptyRecord());
  }
  c.record["inventory"] = std::move(cells);
}

// The heroes: their count, and each hero's level and slots.
void SaveRecord::checkHeroes(const json& raw, const PictureTest& hasPicture, Checked& c) {
  auto fault = [&](const std::string& key) { c.faults.push_back("\"" + key + "\": unsound value"); };
  int present = 0;
  for (size_t i = 0; i < heroKeys().size(); ++i) {
    const std::string& heroName = heroKeys()[i].second;
    if (!raw.contains(heroName)) continue;
    const json& entry = raw[heroName];
    if (!entry.is_object()) {
      fault(heroName);
      continue;
    }
    // The position of the last hero found, not a tally: with only Warrior and Archer present it is
    // 3, so the party reaches as far as the Archer.
    present = static_cast<int>(i) + 1;
    json hero = json::object();
    if (auto level = entry.contains("level") ? whole(entry["level"], 1, kMaxLevel) : std::nullopt) {
      hero["level"] = static_cast<int64_t>(*level);
    } else {
      fault(heroName + ".level");
    }
    json slots = json::object();
    if (entry.contains("equipment") && entry["equipment"].is_object()) {
      for (const std::string& slot : slotNames()) {
        if (!entry["equipment"].contains(slot)) continue;
        // A refused item leaves its slot out of the copy, with the fault already recorded; a slot
        // the save lacks is skipped silently.
        auto item = checkItem(entry["equipment"][slot], hasPicture, c.faults, heroName + "." + slot);
        if (item) slots[slot] = *item;
      }
    } else {
      fault(heroName + ".equipment");
    }
    // Set even when nothing was sound, because the renumbering looks into every kept hero's
    // equipment.
    hero["equipment"] = std::move(slots);
    c.record[heroName] = std::move(hero);
  }
  if (auto n = raw.contains("heroes") ? whole(raw["heroes"], 1, 4) : std::nullopt) {
    c.record["heroes"] = static_cast<int64_t>(*n);
  } else {
    // Every hero that has an entry stays in the party.
    fault("heroes");
    // At least 1, for a record in which no hero has a usable entry.
    c.record["heroes"] = std::max(1, present);
  }
}

// Tests the type at every step, so it can take an unchecked record too. It looks at whatever slots
// the equipment holds, not just the known names, and returns -1 when no item has an identity.
double SaveRecord::highestUID(const json& record) {
  double best = -1;
  auto look = [&](const json& item) {
    if (item.is_object() && item.contains("UID") && item["UID"].is_number())
      best = std::max(best, item["UID"].get<double>());
  };
  if (record.contains("inventory") && record["inventory"].is_array()) {
    for (const json& item : record["inventory"]) look(item);
  }
  for (const auto& [key, heroName] : heroKeys()) {
    (void)key;
    if (!record.contains(heroName) || !record[heroName].is_object()) continue;
    const json& entry = record[heroName];
    if (!entry.contains("equipment") || !entry["equipment"].is_object()) continue;
    for (const auto& [slot, item] : entry["equipment"].items()) look(item);
  }
  return best;
}
