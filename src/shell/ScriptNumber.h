#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The one way a script's numbers are read, with std::from_chars, in two steps:
// - a word that is no number at all (a name, inf, nan, a hex or plus sign, a
//   minus where the range has no values below 0) is "'x' is not a <name>";
// - a number must then be written plainly (digits, and a point with digits
//   after it where fractions are allowed: no exponent) and lie in the range of
//   what it stands for, or it is "<plural> go from <lo> to <hi>".
// Nothing is ever rounded to a whole number, clamped or cut off silently.
class ScriptNumber {
 public:
  // What a number stands for: its words in messages and the values it may take.
  struct Kind {
    std::string_view name;    // "'x' is not a <name>": "tick number", "number"
    std::string_view plural;  // "<plural> go from <lo> to <hi>": "ticks", "cells", ...
    int64_t lo, hi;
  };

  // A whole number of the kind's range; nothing, with the message in *error, otherwise.
  static std::optional<int64_t> whole(std::string_view word, const Kind& kind, std::string* error = nullptr);
  // A number with or without a fraction, read as a float, in the kind's range.
  static std::optional<float> decimal(std::string_view word, const Kind& kind, std::string* error = nullptr);

 private:
  // The first step; an empty text when the word is a number.
  static std::string notANumber(std::string_view word, const Kind& kind);
  static std::string rangeMessage(const Kind& kind, std::string_view form = {});
};
