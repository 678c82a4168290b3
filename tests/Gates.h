#pragma once
// The reliability gates (soak, fuzzing, kills) run briefly on every build. With
// MD_GATES=long in the environment they run as long as a manual check before a
// release wants: `make soak` and `make fuzz` set it. MD_FUZZ_SECONDS overrides
// the fuzzers' time per target in either mode.
#include <chrono>
#include <cstdlib>
#include <string>
#include <string_view>

namespace gates {

inline bool longMode() {
  const char* v = std::getenv("MD_GATES");
  return v && std::string_view(v) == "long";
}

// The short figure on every build, the long one in the long mode.
template <class T>
T pick(T shortFigure, T longFigure) {
  return longMode() ? longFigure : shortFigure;
}

// How long each fuzzer runs: `shortBudget` on every build, ten minutes in the long mode.
inline std::chrono::milliseconds fuzzBudget(std::chrono::milliseconds shortBudget) {
  if (const char* v = std::getenv("MD_FUZZ_SECONDS")) {
    char* end = nullptr;
    const double s = std::strtod(v, &end);
    if (end != v && s > 0 && s < 1e6) return std::chrono::milliseconds(static_cast<long long>(s * 1000));
  }
  return longMode() ? std::chrono::minutes(10) : shortBudget;
}

}  // namespace gates

namespace gates {

// Whether this build runs under the address sanitizer (several times slower, and
// it keeps freed memory aside on purpose).
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

}  // namespace gates
