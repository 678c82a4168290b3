// Bytes read as the game data file, as `--check-data FILE` reads one: the
// parser, then the checker with the built-in atlas. Neither may throw, crash,
// hang or upset the sanitizers, and every finding says where and what.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "FuzzCheck.h"
#include "shell/Embed.h"
#include "world/DataChecker.h"

namespace {

const platform::TextureAtlas* shippedAtlas() {
  static Embed embed(nullptr);
  return embed.atlas.ok() ? &embed.atlas : nullptr;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzcheck::keepReports();
  fuzzcheck::require(shippedAtlas() != nullptr, "the built-in atlas does not load");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using fuzzcheck::require;
  return fuzzcheck::guarded([&] {
    const nlohmann::json doc =
        nlohmann::json::parse(reinterpret_cast<const char*>(data), reinterpret_cast<const char*>(data) + size, nullptr,
                              /*allow_exceptions=*/false);
    if (doc.is_discarded()) return;
    const std::vector<DataChecker::Violation> found = DataChecker(doc, shippedAtlas()).check();
    for (const DataChecker::Violation& v : found) {
      require(!v.path.empty() && !v.message.empty(), "a finding without its place or its reason: " + v.path);
    }
  });
}
