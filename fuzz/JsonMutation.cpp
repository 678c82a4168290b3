// The mutator of the JSON targets (linked into each). libFuzzer's byte mutations seldom keep a JSON text valid. Half
// the time a JSON input is changed as a document instead, by the seeded mutations the tests use (values of the wrong
// type, huge, tiny and negative numbers, parts taken away, deep nesting); the rest of the time, and whenever the input
// is no JSON, as bytes.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "JsonMutator.h"

extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t maxSize);

namespace {

// Whether the arrays and objects of a value nest deeper than `most`, counted without recursion.
bool nestsDeeperThan(const nlohmann::json& v, size_t most) {
  std::vector<std::pair<const nlohmann::json*, size_t>> open{{&v, 0}};
  while (!open.empty()) {
    auto [value, depth] = open.back();
    open.pop_back();
    if (!value->is_structured()) continue;
    if (depth + 1 > most) return true;
    for (const nlohmann::json& child : *value) open.push_back({&child, depth + 1});
  }
  return false;
}

}  // namespace

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize, unsigned int seed) {
  std::mt19937_64 rng(seed);
  if (rng() % 2 == 0) {
    const nlohmann::json doc = nlohmann::json::parse(data, data + size, nullptr, /*allow_exceptions=*/false);
    // A document already nested deeply (by an earlier mutation) is changed as bytes: its
    // pointers alone would take memory by the square of its depth.
    if (!doc.is_discarded() && !nestsDeeperThan(doc, 64)) {
      const std::vector<nlohmann::json::json_pointer> values = fuzz::pointersOf(doc, false),
                                                      numbers = fuzz::pointersOf(doc, true);
      if (!values.empty() && !numbers.empty()) {
        fuzz::Mutator m{std::mt19937_64(rng()), doc, values, numbers};
        const std::string text = m.mutateValues().dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        if (text.size() <= maxSize) {
          std::memcpy(data, text.data(), text.size());
          return text.size();
        }
      }
    }
  }
  return LLVMFuzzerMutate(data, size, maxSize);
}
