/*
 * Combines two item records into a third. Filling one input slot while the other is occupied
 * rebuilds the preview through combineRecords, and emptying a slot clears it. Combining checks the
 * gold against the preview's price, empties all three slots and hands the finished item to the
 * caller, which does the charging and storing. Items displaced by an incoming one or left at
 * closing go out through the toInventory callback.
 */
#include "items/Combinator.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <utility>
#include <vector>

#include "items/ItemScaling.h"
#include "items/ItemView.h"
#include "core/MyUtils.h"

using nlohmann::json;

namespace {

// Cuts at every space: two spaces in a row leave an empty word between them.
std::vector<std::string> words(const std::string& text) {
  // Starts with one empty word, so back() is valid from the first character and an empty text
  // yields one empty word.
  std::vector<std::string> out(1);
  for (char c : text) {
    if (c == ' ') {
      out.emplace_back();
    } else {
      out.back() += c;
    }
  }
  return out;
}

std::string lower(std::string s) {
  // tolower is undefined for negative values, which a plain char can hold for non-ASCII bytes,
  // hence the cast to unsigned char.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// a + b, kept a whole number when both are.
json sum(const json& a, const json& b) {
  if (a.is_number_integer() && b.is_number_integer()) return a.get<int64_t>() + b.get<int64_t>();
  return a.get<double>() + b.get<double>();
}

// The longest range a combined item keeps.
constexpr double kMaxRange = 10;

}  // namespace

Combinator::Combinator(Returner returner)
    : toInventory(std::move(returner)),
      main(ItemScaling::emptyRecord()),
      add(ItemScaling::emptyRecord()),
      result(ItemScaling::emptyRecord()) {}

bool Combinator::holdsItem(const json& record) { return !ItemScaling::isEmpty(record); }

const json& Combinator::at(Slot slot) const {
  switch (slot) {
    case Slot::Main:
      return main;
    case Slot::Add:
      return add;
    case Slot::Result:
      break;
  }
  return result;
}

void Combinator::giveBack(const json& record) {
  // Does nothing for the empty record or when no callback was set.
  if (holdsItem(record) && toInventory) toInventory(record);
}

void Combinator::close() {
  opened = false;
  // Each item leaves its slot before it is handed on, so it is never in both places.
  json leaving = std::exchange(main, ItemScaling::emptyRecord());
  giveBack(leaving);
  leaving = std::exchange(add, ItemScaling::emptyRecord());
  giveBack(leaving);
  clearResult();
}

void Combinator::place(Slot target, const json& record, std::optional<Slot> from) {
  // The preview is no item of its own: it cannot be moved into an input.
  if (target == Slot::Result || from == Slot::Result) return;
  const Slot other = target == Slot::Main ? Slot::Add : Slot::Main;
  json& mine = target == Slot::Main ? main : add;
  json& theirs = target == Slot::Main ? add : main;
  // The record may be one of our own slots: keep it before the slot empties.
  const json incoming = record;
  // An item put back into its own slot empties that slot first, so it is not taken for an older
  // item to hand back.
  if (from == target) mine = ItemScaling::emptyRecord();
  if (from == other) theirs = ItemScaling::emptyRecord();
  if (holdsItem(mine)) {
    json old = std::exchange(mine, ItemScaling::emptyRecord());
    if (from) {
      // A swap: with A in main and B in add, setMain(B, Add) has emptied add by now, so A moves
      // there and the nested call finds nothing further to displace. B then lands in main and the
      // preview is built from B and A.
      place(other, old, target);
    } else {
      giveBack(old);
    }
  }
  mine = incoming;
  if (holdsItem(theirs)) {
    setResult();
  } else {
    clearResult();
  }
}

void Combinator::setMain(const json& record, std::optional<Slot> from) { place(Slot::Main, record, from); }

void Combinator::setAdd(const json& record, std::optional<Slot> from) { place(Slot::Add, record, from); }

// The record is dropped without going through toInventory, so a caller that still needs the item
// must copy it first. Slot::Result clears just the preview.
void Combinator::unset(Slot slot) {
  if (slot == Slot::Main) main = ItemScaling::emptyRecord();
  if (slot == Slot::Add) add = ItemScaling::emptyRecord();
  clearResult();
}

void Combinator::clearResult() { result = ItemScaling::emptyRecord(); }

void Combinator::setResult() {
  clearResult();
  result = combineRecords(main, add);
}

std::optional<double> Combinator::price() const {
  if (!holdsItem(result)) return std::nullopt;
  return ItemView(result).price();
}

std::string Combinator::priceText() const {
  const std::optional<double> p = price();
  return p ? MyUtils::ezNum(*p) + "$" : "-";
}

std::optional<Combinator::Combined> Combinator::combine(double gold, int64_t& uidCounter) {
  const std::optional<double> p = price();
  // Gold equal to the price is not enough, and the negated comparison also turns down NaN.
  if (!p || !(gold > *p)) return std::nullopt;
  Combined made;
  made.paid = *p;
  made.item = std::exchange(result, ItemScaling::emptyRecord());
  // A preview priced 400 costs 400 and becomes an item worth 200.
  made.item["price"] = *p / 2;
  // A new item: it takes a new identity rather than the main item's.
  made.item["UID"] = uidCounter++;
  main = ItemScaling::emptyRecord();
  add = ItemScaling::emptyRecord();
  clearResult();
  return made;
}

std::string Combinator::combinedName(const std::string& mainName, const std::string& addName) {
  // "Iron Sword" with "Fire Staff" gives "*Iroire Swoaff*": the first three letters of a main
  // word, then the last three of its add partner. Words under three letters are passed over while
  // pairing.
  const std::vector<std::string> m = words(mainName), a = words(addName);
  std::string t;
  size_t j = 0;
  auto append = [&t](const std::string& piece) {
    if (!t.empty()) t += ' ';
    t += piece;
  };
  for (const std::string& w : m) {
    if (w.size() < 3) continue;
    while (j < a.size() && a[j].size() < 3) ++j;
    if (j < a.size()) {
      append(w.substr(0, 3) + lower(a[j].substr(a[j].size() - 3)));
    } else {
      append(w);
    }
    ++j;
  }
  if (j + 1 < a.size()) t += lower(a[j].substr(0, 3));
  // Names of items combined before carry asterisks already; removing them leaves a single outer
  // pair.
  t.erase(std::remove(t.begin(), t.end(), '*'), t.end());
  return "*" + t + "*";
}

json Combinator::combineRecords(const json& mainRecord, const json& addRecord) {
  json r = MyUtils::clone(mainRecord.is_object() ? mainRecord : json::object());
  const json a = MyUtils::clone(addRecord.is_object() ? addRecord : json::object());
  r["rarity"] = "combine";
  r["name"] = combinedName(ItemView(r).name(), ItemView(a).name());

  const json& addStats = ItemView(a).stats();
  if (addStats.is_object()) {
    // Indexing a missing "stats" inserts null, which is replaced by an object here so that the
    // merge can write into it.
    if (!r["stats"].is_object()) r["stats"] = json::object();
    json& stats = r["stats"];
    for (const auto& [key, value] : addStats.items()) {
      const json& mine = ItemScaling::get(stats, key);
      // Numbers present on both sides add up, except "bullet", where the add item's value replaces
      // the main one's. A null in the add item leaves the main value alone.
      if (key != "bullet" && mine.is_number() && value.is_number()) {
        stats[key] = sum(mine, value);
      } else if (!value.is_null()) {
        stats[key] = value;
      }
    }
  }
  const bool hasStats = r.contains("stats") && r["stats"].is_object();
  if (hasStats) {
    json& stats = r["stats"];
    // Three quarters of the merged range, rounded half up and capped: 7 + 4 = 11 gives 8.25,
    // stored as 8, while 20 gives 15, stored as 10.
    if (stats.contains("range") && stats["range"].is_number())
      stats["range"] = static_cast<int64_t>(std::min(std::floor(stats["range"].get<double>() * 0.75 + 0.5), kMaxRange));
    // Halving follows the merge, so chances of 20 and 10 become 15, and a chance only one item has
    // is cut in half.
    if (stats.contains("critChance") && stats["critChance"].is_number())
      stats["critChance"] = stats["critChance"].get<double>() / 2;
    if (stats.contains("critDamage") && stats["critDamage"].is_number())
      stats["critDamage"] = stats["critDamage"].get<double>() * 0.75;
  }

  // The add item's effects replace the main item's, which stay if it has none.
  if (ItemScaling::has(a, "effects")) r["effects"] = a["effects"];
  if (ItemScaling::isSoulbound(a)) r["soulbound"] = true;

  const json& addCharges = ItemView(a).chargesField();
  if (addCharges.is_number()) {
    const json& mine = ItemView(r).chargesField();
    r["charges"] = sum(mine.is_number() ? mine : json(0), addCharges);
  }
  // Combining uses up one charge, after the sum: 3 and 2 give 4, and 3 with an item without
  // charges gives 2.
  if (ItemView(r).chargesField().is_number()) r["charges"] = sum(r["charges"], json(-1));

  // Item prices of 100 and 50 start at 300. The range used is the reduced one from above: at 4 it
  // adds 300 * 16 * 0.85 = 4080, making 4380, and a ring doubles that to 8760.
  double price = ItemView(mainRecord).price() * 2 + ItemView(addRecord).price() * 2;
  const double range = hasStats ? ItemScaling::number(r["stats"], "range") : 0;
  if (range > 1) price += price * range * range * 0.85;
  if (ItemView(r).is(ItemFamily::Ring)) price *= 2;
  r["price"] = price;
  return r;
}

json Combinator::toJson() const {
  return {{"main", main}, {"add", add}, {"result", result}, {"price", priceText()}, {"opened", opened}, {"show", show}};
}
