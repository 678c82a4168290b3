/*
 * Turns one record of the data file into typed fields, asking RecordFields for each by name and
 * putting a plain default where it yields nothing. The same pass serves two uses: when the fields
 * are reporting, the stat entries are checked as well and the record is not copied; otherwise the
 * record is kept beside the typed fields. Effect and modifier entries are handed one by one to the
 * read functions of their own types.
 */
#include "items/ItemRecord.h"

#include "actors/ActorStats.h"

using nlohmann::json;

ItemRecord ItemRecord::read(const json& record, const RecordFields& fields) {
  using Need = RecordFields::Need;
  ItemRecord out;
  out.name = fields.text("name", Need::Required).value_or("");
  out.type = fields.text("type", Need::Required).value_or("");
  out.familyName = fields.text("family", Need::Required).value_or("");
  // A text that names no family leaves this empty, while familyName still holds what was written;
  // the rarity below works the same way.
  out.family = fromName<ItemFamily>(out.familyName);
  out.texture = fields.text("texture", Need::Required).value_or("");
  out.rarityName = fields.text("rarity", Need::Required).value_or("");
  out.rarity = fromName<Rarity>(out.rarityName);
  out.price = fields.number("price", Need::Required).value_or(0);
  out.level = fields.wholeNumber("level");
  out.amount = fields.wholeNumber("amount");
  out.charges = fields.wholeNumber("charges");
  out.description = fields.text("description").value_or("");
  out.soulbound = fields.flag("soulbound").value_or(false);
  out.soulLink = fields.flag("soulLink").value_or(false);
  if (const json* stats = fields.object("stats")) {
    // Built at the first record with stats and shared by later calls. The bullet entry is added by
    // hand because it is a text and is read separately from kItemStats.
    static const std::string kUnknown = [] {
      std::set<std::string> names{kBulletStat};
      for (Stat stat : kItemStats) names.insert(::name(stat));
      return "is not a stat an item gives (" + RecordFields::wordList(names) + ")";
    }();
    const std::string path = fields.pathOf("stats");
    const RecordFields entries = fields.inner("stats", *stats, path);
    // The result is dropped: the call is made for its reports on the entries.
    if (fields.reporting()) ActorStats::readEntries(entries, *stats, kItemStats, kUnknown);
    out.bullet = entries.text(kBulletStat, Need::Optional, "a projectile name (a text)").value_or("");
  }
  if (const json* effects = fields.list("effects")) {
    fields.entries("effects", *effects, "an effect entry (an object with type, amount and coolDown)",
                   [&](const RecordFields& entry) { out.effects.push_back(ItemEffect::read(entry)); });
  }
  if (const json* modifiers = fields.list("modifiers")) {
    fields.entries("modifiers", *modifiers, "a modifier entry (an object with key, amount and duration)",
                   [&](const RecordFields& entry) { out.modifiers.push_back(ItemModifier::read(entry)); });
  }
  out.ai = fields.text("ai").value_or("");
  // Taken as a raw value because two forms are accepted: true and 1 both mean two-handed, while
  // false, 0 or a text do not.
  if (const json* two = fields.value("twoHanded")) {
    out.twoHanded = (two->is_boolean() && two->get<bool>()) || (two->is_number() && two->get<double>() != 0);
  }
  if (!fields.reporting()) out.record = record;
  return out;
}
