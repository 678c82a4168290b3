#include "platform/system/MessageText.h"

#include <algorithm>
#include <cstdio>

namespace platform {

namespace {

bool continues(char ch) { return (static_cast<unsigned char>(ch) & 0xC0) == 0x80; }

// The text as cut() shows it, and whether it had to be shortened.
std::string shown(std::string_view text, size_t max, bool& shortened) {
  std::string out;
  out.reserve(std::min(text.size(), max) + 3);
  size_t i = 0;
  for (; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    char buf[8];
    std::string_view piece;
    if (c >= 0x20 && c != 0x7F) {
      piece = text.substr(i, 1);
    } else if (c == '\n') {
      piece = "\\n";
    } else if (c == '\t') {
      piece = "\\t";
    } else if (c == '\r') {
      piece = "\\r";
    } else {
      std::snprintf(buf, sizeof buf, "\\x%02X", c);
      piece = buf;
    }
    // The limit counts what is shown: a control byte takes up to four.
    if (out.size() + piece.size() > max) break;
    out += piece;
  }
  shortened = i < text.size();
  if (!shortened) return out;
  // Back off to the start of a UTF-8 character; its bytes taken so far were copied as they are.
  while (i > 0 && continues(text[i]) && static_cast<unsigned char>(text[i - 1]) >= 0x80) {
    --i;
    out.pop_back();
  }
  return out + "...";
}

}  // namespace

std::string MessageText::cut(std::string_view text, size_t max) {
  bool shortened = false;
  return shown(text, max, shortened);
}

std::string MessageText::quote(std::string_view value) {
  bool shortened = false;
  std::string out = "'" + shown(value, kMaxQuoted, shortened) + "'";
  if (shortened) out += " (" + std::to_string(value.size()) + " bytes)";
  return out;
}

}  // namespace platform
