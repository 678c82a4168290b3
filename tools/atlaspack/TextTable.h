#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace atlaspack {

// Helpers for the tab-separated text files the packer reads.
class TextTable {
 public:
  // Reads a whole file; nothing when it cannot be opened.
  static std::optional<std::string> readFile(const std::string& path);
  // Splits a text into lines, dropping a trailing carriage return from each.
  static std::vector<std::string> lines(const std::string& text);
  static std::vector<std::string> splitTabs(std::string_view line);
  // True for empty lines, lines of blanks and comment lines starting with '#'.
  static bool isBlankOrComment(std::string_view line);
  // A whole decimal number without sign; nothing for anything else.
  static std::optional<int> parseCount(std::string_view text);
  // A positive decimal number such as "1", "1.6" or "2.0"; nothing otherwise.
  static std::optional<double> parseScale(std::string_view text);
};

}  // namespace atlaspack
