// Reading a record's fields: the game reads what it can; given a list of
// faults, the same reading tells what it could not read, in reading order.
#include "core/RecordFields.h"

#include <gtest/gtest.h>

#include "items/Rarity.h"

using nlohmann::json;
using Need = RecordFields::Need;

namespace {

// Each entry meets one reader in readAll: "name" is sound, "level" has a fraction, "rarity" is a
// text but no known rarity, "herd" is a digit inside a text, and "tags" is an object where a list
// is asked for. "title" and "boss" are left out on purpose.
const json kRecord = {{"name", "Rat"}, {"level", 1.5}, {"rarity", "shiny"}, {"herd", "3"}, {"tags", json::object()}};

// Reads every field once, in a fixed order.
void readAll(const RecordFields& fields) {
  // This order fixes the order of both expected lists in the first test, so moving a line here
  // means moving its entries there.
  fields.text("name", Need::Required);
  fields.text("title", Need::Required);
  fields.whole("level");
  fields.named<Rarity>("rarity");
  fields.number("herd");
  fields.list("tags");
  // Absent from the record but not marked as required, so it is told to the rules with null and
  // yet adds no fault.
  fields.flag("boss");
}

// The value pointer is only tested for null and the key is copied, so nothing here depends on the
// record living on.
struct Told : RecordFields::AfterRead {
  std::vector<std::pair<std::string, bool>> seen;  // key, read in its form
  void field(const char* key, const json* value) override { seen.emplace_back(key, value != nullptr); }
};

}  // namespace

TEST(RecordFields, ReportsWhatItCannotReadInReadingOrder) {
  const std::string path = "Enemies.rat";
  std::vector<FieldFault> faults;
  Told told;
  readAll(RecordFields(kRecord, path, faults, &told));

  const std::vector<std::pair<std::string, std::string>> expected = {
      {"Enemies.rat.title", "is missing (must be a text)"},
      {"Enemies.rat.level", "must be an integer, not the number 1.5"},
      {"Enemies.rat.rarity", "\"shiny\" is not one of (combine, common, epic, legendary, uncommon)"},
      {"Enemies.rat.herd", "must be a number, not a text"},
      {"Enemies.rat.tags", "must be an array, not an object"},
  };
  // Stops the test on a differing count, since the loop below indexes expected by the size of
  // faults.
  ASSERT_EQ(faults.size(), expected.size());
  for (size_t i = 0; i < faults.size(); ++i) {
    EXPECT_EQ(faults[i].path, expected[i].first);
    EXPECT_EQ(faults[i].message, expected[i].second);
  }
  // Seven fields are told against five faults. "rarity" counts as read because "shiny" is a text,
  // even though no rarity has that name.
  const std::vector<std::pair<std::string, bool>> seen = {{"name", true},   {"title", false}, {"level", false},
                                                          {"rarity", true}, {"herd", false},  {"tags", false},
                                                          {"boss", false}};
  EXPECT_EQ(told.seen, seen);
}

TEST(RecordFields, TheGameReadsWithoutReportsAsBefore) {
  const RecordFields fields(kRecord);
  EXPECT_EQ(fields.text("name", Need::Required), "Rat");
  EXPECT_EQ(fields.text("title", Need::Required), std::nullopt);
  EXPECT_EQ(fields.whole("level"), 1);  // the fraction cut
  // The same 1.5 comes back uncut here, so a caller can still see the fraction that whole drops.
  EXPECT_EQ(fields.wholeNumber("level"), 1.5);
  EXPECT_EQ(fields.named<Rarity>("rarity"), std::nullopt);
  EXPECT_EQ(fields.number("herd"), std::nullopt);
  EXPECT_EQ(fields.list("tags"), nullptr);
}

// Nested records and list entries are reported under their own key paths and
// told to the rules the outer rules give for them; an entry of another form is
// reported whole and not read.
TEST(RecordFields, ReadsNestedRecordsAndListEntriesUnderTheirPaths) {
  // Hands the same Told to every nested record, so fields from the effects and from the stats end
  // up in one list, in reading order.
  struct Nested : RecordFields::AfterRead {
    Told entries;
    std::vector<std::string> paths;
    void field(const char*, const json*) override {}
    AfterRead* inner(const char* key, const std::string& path) override {
      paths.push_back(std::string(key) + " " + path);
      return &entries;
    }
  };
  const json record = {{"effects", {{{"type", "burn"}}, 7, {{"type", 3}}}}, {"stats", {{"health", "lots"}}}};
  const std::string path = "Items.torch";
  std::vector<FieldFault> faults;
  Nested rules;
  const RecordFields fields(record, path, faults, &rules);
  std::vector<std::string> read;
  // The callback runs for entries 0 and 2. In entry 2 the type is the number 3, so text gives
  // nothing and "?" is noted.
  fields.entries("effects", *fields.list("effects"), "an effect entry (an object)",
                 [&](const RecordFields& entry) { read.push_back(entry.text("type", Need::Required).value_or("?")); });
  const std::string statsPath = fields.pathOf("stats");
  fields.inner("stats", *fields.object("stats"), statsPath).number("health");

  EXPECT_EQ(read, (std::vector<std::string>{"burn", "?"})) << "the entry that is no object is not read";
  std::vector<std::pair<std::string, std::string>> found;
  for (const FieldFault& f : faults) found.emplace_back(f.path, f.message);
  // The index is the place in the list, not a count of entries read: the record after the skipped
  // 7 is still [2].
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"Items.torch.effects[1]", "must be an effect entry (an object), not the integer 7"},
      {"Items.torch.effects[2].type", "must be a text, not the integer 3"},
      {"Items.torch.stats.health", "must be a number, not a text"},
  };
  EXPECT_EQ(found, expected);
  // Entry 1 has no path here because the rules are not asked about an entry that is not an object.
  EXPECT_EQ(rules.paths, (std::vector<std::string>{"effects Items.torch.effects[0]", "effects Items.torch.effects[2]",
                                                   "stats Items.torch.stats"}));
  const std::vector<std::pair<std::string, bool>> told = {{"type", true}, {"type", false}, {"health", false}};
  EXPECT_EQ(rules.entries.seen, told);

  const RecordFields quiet(record);
  EXPECT_EQ(quiet.pathOf("stats"), "") << "the game's load builds no paths";
  quiet.report("anywhere", "ignored");  // reports nowhere, and does not crash
}
