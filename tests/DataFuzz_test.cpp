// Mutated copies of the built-in data file fed to the parser and the checker:
// cut short, bytes changed, values of the wrong type, huge, tiny and negative
// numbers, deep nesting. Nothing may throw, crash, hang or upset the
// sanitizers. Every case draws from its own fixed seed, so a failing case can
// be run again by its number; the run stops after a time budget (ten minutes
// with MD_GATES=long).
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "CheckerReport.h"
#include "Gates.h"
#include "JsonMutator.h"
#include "platform/app/Resources.h"
#include "world/DataChecker.h"

using nlohmann::json;

namespace {

constexpr int kCases = 3000;
constexpr int kMinCases = 20;
constexpr auto kBudget = std::chrono::seconds(3);

using fuzz::Mutator;
using fuzz::pointersOf;

}  // namespace

TEST(DataFuzz, MutatedDataFilesNeverBreakTheParserOrTheChecker) {
  const std::string text(platform::Resources::text("data.json"));
  ASSERT_FALSE(text.empty());
  const json good = json::parse(text);
  const std::vector<json::json_pointer> values = pointersOf(good, false), numbers = pointersOf(good, true);
  const platform::TextureAtlas& atlas = shipped().atlas;
  ASSERT_TRUE(atlas.ok());

  const auto start = std::chrono::steady_clock::now();
  int cases = 0, parsed = 0, accepted = 0;
  // At least kMinCases whatever the machine's load; then as many as the budget allows.
  // The long mode has no cap on the cases, only its time.
  const int cap = gates::pick(kCases, std::numeric_limits<int>::max());
  const auto budget = gates::fuzzBudget(kBudget);
  auto more = [&] { return cases < kMinCases || (cases < cap && std::chrono::steady_clock::now() - start < budget); };
  for (; more(); ++cases) {
    SCOPED_TRACE("case " + std::to_string(cases));
    Mutator m{std::mt19937_64(20240 + cases), good, values, numbers};
    json doc;
    if (cases % 2 == 0) {
      doc = m.mutateValues();
    } else {
      doc = json::parse(m.mutateText(text), nullptr, false);
      if (doc.is_discarded()) continue;
    }
    ++parsed;
    std::vector<DataChecker::Violation> found;
    EXPECT_NO_THROW(found = DataChecker(doc, cases % 3 == 0 ? &atlas : nullptr).check());
    accepted += found.empty();
  }
  EXPECT_GT(parsed, cases / 2);
  std::printf("%d mutated data files: %d parsed, %d accepted\n", cases, parsed, accepted);
}
