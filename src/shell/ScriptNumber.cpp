#include "shell/ScriptNumber.h"

#include <charconv>
#include <system_error>

#include "platform/system/MessageText.h"

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Whether the word is a plain decimal: digits after an optional minus, then
// optionally a point and more digits. Sets *fraction when it has a point.
bool plainDecimal(std::string_view w, bool& fraction) {
  size_t i = !w.empty() && w[0] == '-' ? 1 : 0;
  const size_t intStart = i;
  while (i < w.size() && isDigit(w[i])) ++i;
  if (i == intStart) return false;
  fraction = i < w.size();
  if (!fraction) return true;
  if (w[i] != '.') return false;
  const size_t fracStart = ++i;
  while (i < w.size() && isDigit(w[i])) ++i;
  return i == w.size() && i > fracStart;
}

// Whether the whole part of a plain decimal is zero (so that a value too small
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

std::string notA(std::string_view word, const ScriptNumber::Kind& kind) {
  return platform::MessageText::quote(word) + " is not a " + std::string(kind.name);
}

}  // namespace

std::string ScriptNumber::rangeMessage(const Kind& kind) {
  return std::string(kind.plural) + " go from " + std::to_string(kind.lo) + " to " + std::to_string(kind.hi);
}

std::optional<int64_t> ScriptNumber::whole(std::string_view word, const Kind& kind, std::string* error) {
  bool fraction = false;
  if (!plainDecimal(word, fraction) || fraction) return fail<int64_t>(error, notA(word, kind));
  int64_t value = 0;
  const char* end = word.data() + word.size();
  auto [p, ec] = std::from_chars(word.data(), end, value);
  if (ec != std::errc() || p != end || value < kind.lo || value > kind.hi)
    return fail<int64_t>(error, rangeMessage(kind));
  return value;
}

std::optional<float> ScriptNumber::decimal(std::string_view word, const Kind& kind, std::string* error) {
  bool fraction = false;
  if (!plainDecimal(word, fraction)) return fail<float>(error, notA(word, kind));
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
