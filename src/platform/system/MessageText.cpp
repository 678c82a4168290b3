#include "platform/system/MessageText.h"

#include <cstdio>

namespace platform {

std::string MessageText::cut(std::string_view text, size_t max) {
  size_t n = text.size();
  const bool shortened = n > max;
  if (shortened) {
    n = max;
    // Back off to the start of a UTF-8 character.
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
  }
  std::string out;
  out.reserve(n);
  for (char ch : text.substr(0, n)) {
    const auto c = static_cast<unsigned char>(ch);
    if (c >= 0x20 && c != 0x7F) {
      out += ch;
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c == '\r') {
      out += "\\r";
    } else {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02X", c);
      out += buf;
    }
  }
  return shortened ? out + "..." : out;
}

std::string MessageText::quote(std::string_view value) {
  std::string out = "'" + cut(value) + "'";
  if (value.size() > kMaxQuoted) out += " (" + std::to_string(value.size()) + " bytes)";
  return out;
}

}  // namespace platform
