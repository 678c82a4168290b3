/*
 * Reads item records by field name for the rest of the game, and parses effect and modifier
 * entries in two ways. The view holds a pointer to the record, not a copy, so the record must
 * outlive it, and changes to the record show at the next call. Its getters lean on ItemScaling,
 * which turns absent or ill-formed fields into defaults silently. The two read functions at the
 * end work on RecordFields instead, which can report what is wrong.
 */
#include "items/ItemView.h"

#include "core/MyUtils.h"
#include "items/ItemScaling.h"

using nlohmann::json;

std::string ItemView::name() const { return ItemScaling::text(*record_, "name"); }
std::string ItemView::texture() const { return ItemScaling::text(*record_, "texture"); }
std::string ItemView::type() const { return ItemScaling::text(*record_, "type"); }
std::string ItemView::description() const { return ItemScaling::text(*record_, "description"); }
std::string ItemView::ai() const { return ItemScaling::text(*record_, "ai"); }
std::string ItemView::familyName() const { return ItemScaling::text(*record_, "family"); }
std::optional<ItemFamily> ItemView::family() const { return fromName<ItemFamily>(familyName()); }
std::string ItemView::rarityName() const { return ItemScaling::text(*record_, "rarity"); }
std::optional<Rarity> ItemView::rarity() const { return fromName<Rarity>(rarityName()); }

bool ItemView::written(const char* key, const char* text) const {
  const json& value = ItemScaling::get(*record_, key);
  // The type is tested first because get_ref throws on a value that is not a string. Comparing
  // through the reference avoids building a string for each call.
  return value.is_string() && value.get_ref<const std::string&>() == text;
}

double ItemView::price() const { return ItemScaling::number(*record_, "price"); }
double ItemView::charges() const { return ItemScaling::number(*record_, "charges"); }
// Handed out as json so that a caller can tell an absent level from 0; uid and chargesField do the
// same, while charges folds both into 0.
const json& ItemView::level() const { return ItemScaling::get(*record_, "level"); }
const json& ItemView::uid() const { return ItemScaling::get(*record_, "UID"); }
const json& ItemView::chargesField() const { return ItemScaling::get(*record_, "charges"); }
bool ItemView::hasAmount() const { return ItemScaling::has(*record_, "amount"); }

const json& ItemView::stats() const { return ItemScaling::get(*record_, "stats"); }
const json& ItemView::effectList() const { return ItemScaling::get(*record_, "effects"); }
const json& ItemView::modifierList() const { return ItemScaling::get(*record_, "modifiers"); }

ItemEffect ItemView::effect(const json& entry) {
  // An entry that is not an object gives an empty type and two zeros, since the readers accept
  // anything.
  return {ItemScaling::text(entry, "type"), ItemScaling::number(entry, "amount"),
          ItemScaling::number(entry, "coolDown")};
}

std::vector<ItemEffect> ItemView::effects() const {
  std::vector<ItemEffect> out;
  const json& list = effectList();
  if (list.is_array()) {
    // Malformed entries are not skipped, so position i here matches position i of the stored list.
    for (const json& entry : list) out.push_back(effect(entry));
  }
  return out;
}

std::vector<ItemModifier> ItemView::modifiers() const {
  std::vector<ItemModifier> out;
  const json& list = modifierList();
  if (list.is_array()) {
    for (const json& m : list) {
      // The cast cuts off a fraction: a duration of 90.7 becomes 90.
      out.push_back({ItemScaling::text(m, "key"), ItemScaling::number(m, "amount"),
                     static_cast<int>(ItemScaling::number(m, "duration"))});
    }
  }
  return out;
}

ItemEffect ItemEffect::read(const RecordFields& fields) {
  using Need = RecordFields::Need;
  ItemEffect out;
  // A field that yields nothing falls back to "" or 0, so the caller gets an entry in any case.
  out.type = fields.text("type", Need::Required).value_or("");
  out.amount = fields.number("amount", Need::Required).value_or(0);
  out.coolDown = fields.number("coolDown", Need::Required).value_or(0);
  return out;
}

ItemModifier ItemModifier::read(const RecordFields& fields) {
  using Need = RecordFields::Need;
  ItemModifier out;
  out.key = fields.text("key", Need::Required).value_or("");
  out.amount = fields.number("amount", Need::Required).value_or(0);
  // The whole number arrives as a double and is brought to int here, as the field is an int.
  out.duration = MyUtils::toInt(fields.wholeNumber("duration", Need::Required).value_or(0));
  return out;
}
