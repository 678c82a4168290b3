#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

// Words and names echoed in messages, kept short and on one line: a message
// about a 100 KB value, or a name with a line break in it, still reads as one
// line that says what is wrong.
class MessageText {
 public:
  static constexpr size_t kMaxQuoted = 60;  // bytes of a quoted value shown
  static constexpr size_t kMaxLine = 300;   // bytes of a whole message

  // The text on one line, control characters written as \n, \t, \r or \xNN;
  // a text that shows longer is cut after `max` bytes of what is shown, the
  // escapes counted (never inside an escape or a UTF-8 character), and ends
  // in "...".
  static std::string cut(std::string_view text, size_t max = kMaxQuoted);
  // The value cut as above in single quotes, followed by its length when it
  // was cut: 'aaaa...' (100000 bytes).
  static std::string quote(std::string_view value);
  // A whole message: cut() after kMaxLine bytes.
  static std::string line(std::string_view text) { return cut(text, kMaxLine); }
};

}  // namespace platform
