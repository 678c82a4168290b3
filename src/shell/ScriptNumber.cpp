#include "shell/ScriptNumber.h"

#include <charconv>
#include <cmath>
#include <system_error>

#include "platform/system/MessageText.h"

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Whether the word is written plainly: digits after an optional minus, then,
// where fractions are allowed, a point and more digits.
bool plain(std::string_view w, bool fractions) {
  size_t i = !w.empty() && w[0] == '-' ? 1 : 0;
  const size_t intStart = i;
  while (i < w.size() && isDigit(w[i])) ++i;
  if (i == intStart) return false;
  if (i == w.size()) return true;
  if (!fractions || w[i] != '.') return false;
  const size_t fracStart = ++i;
  while (i < w.size() && isDigit(w[i])) ++i;
  return i == w.size() && i > fracStart;
}

// Whether the whole part of a plain number is zero (so that a value too small
// for a float is a tiny fraction, not a huge number).
bool zeroWholePart(std::string_view w) {
  for (char c : w) {
    if (c == '.') return true;
    if (c != '-' && c != '0') return false;
  }
  return true;
}

template <class T>
std::optional<T> fail(std::string* error, std::string message) {
  if (error) *error = std::move(message);
  return std::nullopt;
}

}  // namespace

std::string ScriptNumber::notANumber(std::string_view word, const Kind& kind) {
  double value = 0;
  const char* end = word.data() + word.size();
  auto [p, ec] = std::from_chars(word.data(), end, value);
  // Too large or too small for a double is still a number (out of range below).
  const bool number = !word.empty() && p == end && (ec == std::errc() || ec == std::errc::result_out_of_range) &&
                      std::isfinite(value) && !(kind.lo >= 0 && word[0] == '-');
  return number ? "" : platform::MessageText::quote(word) + " is not a " + std::string(kind.name);
}

std::string ScriptNumber::rangeMessage(const Kind& kind, std::string_view form) {
  std::string m = std::string(kind.plural) + " go from " + std::to_string(kind.lo) + " to " + std::to_string(kind.hi);
  return form.empty() ? m : m + ", written " + std::string(form);
}

std::optional<int64_t> ScriptNumber::whole(std::string_view word, const Kind& kind, std::string* error) {
  if (std::string why = notANumber(word, kind); !why.empty()) return fail<int64_t>(error, why);
  if (!plain(word, false)) return fail<int64_t>(error, rangeMessage(kind, "in digits"));
  int64_t value = 0;
  const char* end = word.data() + word.size();
  auto [p, ec] = std::from_chars(word.data(), end, value);
  if (ec != std::errc() || p != end || value < kind.lo || value > kind.hi)
    return fail<int64_t>(error, rangeMessage(kind));
  return value;
}

std::optional<float> ScriptNumber::decimal(std::string_view word, const Kind& kind, std::string* error) {
  if (std::string why = notANumber(word, kind); !why.empty()) return fail<float>(error, why);
  if (!plain(word, true)) return fail<float>(error, rangeMessage(kind, "as a plain decimal"));
  float value = 0;
  const char* end = word.data() + word.size();
  auto [p, ec] = std::from_chars(word.data(), end, value, std::chars_format::fixed);
  if (ec == std::errc::result_out_of_range && zeroWholePart(word)) {
    value = 0;  // closer to 0 than any float: 0 is the nearest value there is
  } else if (ec != std::errc() || p != end) {
    return fail<float>(error, rangeMessage(kind));
  }
  if (value < static_cast<float>(kind.lo) || value > static_cast<float>(kind.hi))
    return fail<float>(error, rangeMessage(kind));
  return value;
}
