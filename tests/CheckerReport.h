#pragma once
// The shipped assets and readable reports of data-checker findings, for tests.
#include <string>
#include <vector>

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
