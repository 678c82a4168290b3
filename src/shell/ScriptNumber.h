#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The one way a script's numbers are read: plain decimal digits, a point with
// more digits where fractions are allowed and a leading minus (no plus sign,
// exponent, inf, nan or hex), then checked against the range of what the
// number stands for. Nothing is ever rounded, clamped or cut off silently.
class ScriptNumber {
 public:
  // What a number stands for: its words in messages and the values it may take.
  struct Kind {
    std::string_view name;    // "'x' is not a <name>": "tick number", "whole number", ...
    std::string_view plural;  // "<plural> go from <lo> to <hi>": "ticks", "cells", ...
    int64_t lo, hi;
  };

  // A whole number of the kind's range; nothing, with the message in *error, otherwise.
  static std::optional<int64_t> whole(std::string_view word, const Kind& kind, std::string* error = nullptr);
  // A number with or without a fraction, read as a float, in the kind's range.
  static std::optional<float> decimal(std::string_view word, const Kind& kind, std::string* error = nullptr);

  // The message for a number outside the kind's range.
  static std::string rangeMessage(const Kind& kind);
};
