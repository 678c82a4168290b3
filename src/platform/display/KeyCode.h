#pragma once
#include <optional>
#include <string_view>

namespace platform {

// The keys the game hears, in the common web key numbering. The window
// turns its keys into these; a script may send any code from 1 to 255
// (`key 122` is F11), which a KeyCode holds as well. (This file keeps its
// tables by hand, a run of keys to a line.)
// clang-format off
enum class KeyCode : int {
  None = 0,
  Backspace = 8,
  Tab = 9,
  Enter = 13,
  Shift = 16,
  Control = 17,
  Alt = 18,
  Escape = 27,
  Space = 32,
  Left = 37, Up, Right, Down,
  Digit0 = 48, Digit1, Digit2, Digit3, Digit4, Digit5, Digit6, Digit7, Digit8, Digit9,
  A = 65, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  F1 = 112, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
};
// clang-format on

// The key `offset` places after `first` in one of the runs above (the
// arrows, the digits, the letters, the function keys).
constexpr KeyCode keyAfter(KeyCode first, int offset) { return static_cast<KeyCode>(static_cast<int>(first) + offset); }

// The keys' written names, the words scripts read (`key space`, `keydown
// shift`). A key's first row gives its name, any further rows other words for
// it. Alt and the function keys have no name: scripts send them by code.
struct KeyName {
  KeyCode key;
  std::string_view name;
};
// clang-format off
inline constexpr KeyName kKeyNames[] = {
    {KeyCode::Shift, "shift"}, {KeyCode::Control, "ctrl"}, {KeyCode::Control, "control"},
    {KeyCode::Space, "space"}, {KeyCode::Left, "left"}, {KeyCode::Up, "up"}, {KeyCode::Right, "right"},
    {KeyCode::Down, "down"}, {KeyCode::Escape, "escape"}, {KeyCode::Escape, "esc"}, {KeyCode::Enter, "enter"},
    {KeyCode::Enter, "return"}, {KeyCode::Tab, "tab"}, {KeyCode::Backspace, "backspace"},
    {KeyCode::Digit0, "0"}, {KeyCode::Digit1, "1"}, {KeyCode::Digit2, "2"}, {KeyCode::Digit3, "3"},
    {KeyCode::Digit4, "4"}, {KeyCode::Digit5, "5"}, {KeyCode::Digit6, "6"}, {KeyCode::Digit7, "7"},
    {KeyCode::Digit8, "8"}, {KeyCode::Digit9, "9"},
    {KeyCode::A, "a"}, {KeyCode::B, "b"}, {KeyCode::C, "c"}, {KeyCode::D, "d"}, {KeyCode::E, "e"},
    {KeyCode::F, "f"}, {KeyCode::G, "g"}, {KeyCode::H, "h"}, {KeyCode::I, "i"}, {KeyCode::J, "j"},
    {KeyCode::K, "k"}, {KeyCode::L, "l"}, {KeyCode::M, "m"}, {KeyCode::N, "n"}, {KeyCode::O, "o"},
    {KeyCode::P, "p"}, {KeyCode::Q, "q"}, {KeyCode::R, "r"}, {KeyCode::S, "s"}, {KeyCode::T, "t"},
    {KeyCode::U, "u"}, {KeyCode::V, "v"}, {KeyCode::W, "w"}, {KeyCode::X, "x"}, {KeyCode::Y, "y"},
    {KeyCode::Z, "z"},
};
// clang-format on

// The key's written name; "" for a key without one.
constexpr std::string_view keyName(KeyCode key) {
  for (const KeyName& row : kKeyNames) {
    if (row.key == key) return row.name;
  }
  return "";
}

// The key written as `name` (in lower case); nothing for a word that names no key.
constexpr std::optional<KeyCode> keyNamed(std::string_view name) {
  for (const KeyName& row : kKeyNames) {
    if (row.name == name) return row.key;
  }
  return std::nullopt;
}

}  // namespace platform
