#pragma once
#include "Color.h"

namespace uiart {

// The colours of the interface: dark blue-grey stone, brass and gold trim.
struct Palette {
  Color stone = Color::hex(0x2E3544);
  Color stoneLight = Color::hex(0x46506A);
  Color stoneDark = Color::hex(0x1B2029);
  Color recess = Color::hex(0x10131A);
  Color outline = Color::hex(0x0B0A0D);
  Color goldLight = Color::hex(0xFFE9A6);
  Color gold = Color::hex(0xE2B04A);
  Color goldDark = Color::hex(0x8A5A1C);
  Color goldDeep = Color::hex(0x4A2E0E);
  Color ivory = Color::hex(0xF4E9CF);
  Color blood = Color::hex(0xB3202A);
  Color bloodLight = Color::hex(0xFF5A4E);
  Color mana = Color::hex(0x3FA7FF);
  Color manaLight = Color::hex(0xA8E3FF);
  Color emerald = Color::hex(0x3FBF6A);
};

}  // namespace uiart
