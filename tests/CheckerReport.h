#pragma once
// The shipped assets and readable reports of data-checker findings, for tests.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "shell/Embed.h"
#include "world/DataChecker.h"

// The built-in data file and atlas, loaded once.
inline Embed& shipped() {
  static Embed e(nullptr);
  return e;
}

inline std::string describe(const std::vector<DataChecker::Violation>& found) {
  std::string out;
  for (const auto& v : found) out += "  " + v.path + ": " + v.message + "\n";
  return out.empty() ? "  (none)\n" : out;
}

// Whether a finding at `path` mentions `message`.
inline bool reports(const std::vector<DataChecker::Violation>& found, const std::string& path,
                    const std::string& message) {
  for (const auto& v : found) {
    if (v.path == path && v.message.find(message) != std::string::npos) return true;
  }
  return false;
}

// A copy of the shipped file broken by `edit`, and the finding it must bring.
struct BrokenCase {
  const char* what;
  std::function<void(nlohmann::json&)> edit;
  const char* path;
  const char* message;
};

// Checks every broken copy of the shipped file for its finding.
template <size_t N>
void expectReported(const BrokenCase (&cases)[N]) {
  const nlohmann::json& good = shipped().json;
  for (const auto& c : cases) {
    nlohmann::json broken = good;
    c.edit(broken);
    auto found = DataChecker(broken).check();
    EXPECT_TRUE(reports(found, c.path, c.message))
        << c.what << ": expected " << c.path << ": " << c.message << "\ngot:\n"
        << describe(found);
  }
}
