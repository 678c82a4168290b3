/*
 * Splits text into lines and columns and reads numbers strictly for the manifest and list parsers.
 * The number readers accept a column only when it is used up to its last character, so "12x" gives
 * nothing instead of 12.
 */
#include "TextTable.h"

#include <charconv>
#include <fstream>
#include <sstream>

namespace atlaspack {

std::optional<std::string> TextTable::readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Empty lines are kept, so index + 1 is the line number in messages. A final newline adds no extra
// line: "a\nb\n" gives two.
std::vector<std::string> TextTable::lines(const std::string& text) {
  std::vector<std::string> out;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    out.push_back(std::move(line));
    start = end + 1;
  }
  return out;
}

// The result has one column more than the line has tabs, empty ones included, so callers can read
// cols[0] without checking the size.
std::vector<std::string> TextTable::splitTabs(std::string_view line) {
  std::vector<std::string> out;
  std::size_t start = 0;
  while (true) {
    std::size_t tab = line.find('\t', start);
    if (tab == std::string_view::npos) {
      out.emplace_back(line.substr(start));
      return out;
    }
    out.emplace_back(line.substr(start, tab - start));
    start = tab + 1;
  }
}

bool TextTable::isBlankOrComment(std::string_view line) {
  std::size_t first = line.find_first_not_of(" \t");
  return first == std::string_view::npos || line[first] == '#';
}

std::optional<int> TextTable::parseCount(std::string_view text) {
  // Nine digits reach 999999999 at most, which fits an int.
  if (text.empty() || text.size() > 9) return std::nullopt;
  int value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || value < 0) return std::nullopt;
  return value;
}

std::optional<double> TextTable::parseScale(std::string_view text) {
  if (text.empty() || text.front() == '+' || text.front() == '-') return std::nullopt;
  double value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
  // The fixed format stops at an exponent, so "1e3" fails the end test. Writing !(value > 0) also
  // refuses a NaN, for which each comparison is false.
  if (ec != std::errc() || end != text.data() + text.size() || !(value > 0) || value > 64) {
    return std::nullopt;
  }
  return value;
}

}  // namespace atlaspack
