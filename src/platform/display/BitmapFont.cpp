/*
 * Turns a line-based font description into metrics, glyphs and kerning pairs, and keeps a
 * process-wide table of fonts by name. The constructor takes the first word of each line as its
 * tag and reads the rest as key=value pairs, with a fallback for numbers that are absent or
 * malformed. A failed parse leaves a message in error_, which is what ok() looks at.
 */
#include "platform/display/BitmapFont.h"

#include <cmath>
#include <sstream>

#include "platform/render/TextureAtlas.h"

namespace platform {

namespace {

// Built on first use, so a font can be registered even while other static objects are being
// initialised.
std::map<std::string, std::shared_ptr<BitmapFont>>& registry() {
  static std::map<std::string, std::shared_ptr<BitmapFont>> fonts;
  return fonts;
}

// Reads key=value pairs of one line; values may be quoted.
std::map<std::string, std::string> attributes(std::string_view line) {
  std::map<std::string, std::string> out;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && line[i] == ' ') ++i;
    size_t eq = line.find('=', i);
    if (eq == std::string_view::npos) break;
    std::string key(line.substr(i, eq - i));
    // Only the last word before the '=' is the key, so a stray word without a value is dropped:
    // `foo x=3` yields x.
    size_t sp = key.rfind(' ');
    if (sp != std::string::npos) key = key.substr(sp + 1);
    i = eq + 1;
    std::string value;
    if (i < line.size() && line[i] == '"') {
      size_t end = line.find('"', i + 1);
      // An unclosed quote takes the rest of the line; i then lands past the end and the loop
      // stops.
      if (end == std::string_view::npos) end = line.size();
      value = std::string(line.substr(i + 1, end - i - 1));
      i = end + 1;
    } else {
      size_t end = line.find(' ', i);
      if (end == std::string_view::npos) end = line.size();
      value = std::string(line.substr(i, end - i));
      i = end;
    }
    out[key] = value;
  }
  return out;
}

// Trailing text is ignored, so "12px" reads as 12; a missing key, a value that starts with no
// number, or an infinite or NaN one gives the fallback.
float num(const std::map<std::string, std::string>& a, const char* key, float fallback = 0) {
  auto it = a.find(key);
  if (it == a.end()) return fallback;
  char* end = nullptr;
  float v = std::strtof(it->second.c_str(), &end);
  return (end == it->second.c_str() || !std::isfinite(v)) ? fallback : v;
}

}  // namespace

BitmapFont::BitmapFont(std::string_view description, const TextureAtlas& atlas) {
  if (description.empty()) {
    error_ = "empty font description";
    return;
  }
  size_t pos = 0;
  bool sawCommon = false;
  while (pos < description.size()) {
    size_t nl = description.find('\n', pos);
    if (nl == std::string_view::npos) nl = description.size();
    std::string_view line = description.substr(pos, nl - pos);
    // For CRLF text: without this the line's last unquoted value would end in '\r'.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    pos = nl + 1;
    size_t sp = line.find(' ');
    std::string_view tag = line.substr(0, sp);
    std::string_view rest = sp == std::string_view::npos ? std::string_view{} : line.substr(sp + 1);
    if (tag == "info") {
      auto a = attributes(rest);
      face_ = a["face"];
      // Only the magnitude is kept, so size=-32 gives 32.
      size_ = std::abs(num(a, "size", 16));
      if (size_ == 0) size_ = 16;
    } else if (tag == "common") {
      auto a = attributes(rest);
      lineHeight_ = num(a, "lineHeight", 16);
      // Must follow the line above, whose result the fallback uses: a line height of 20 with no
      // base gives 16.
      base_ = num(a, "base", lineHeight_ * 0.8f);
      sawCommon = true;
    } else if (tag == "page") {
      auto a = attributes(rest);
      const std::string& file = a["file"];
      if (!atlas.has(file)) {
        error_ = "font page '" + file + "' is not in the atlas";
        // Leaves the remaining lines unread and skips the final check, which would replace this
        // message with its general one.
        return;
      }
      page_ = atlas.region(file);
    } else if (tag == "char") {
      auto a = attributes(rest);
      Glyph g{num(a, "x"),       num(a, "y"),       num(a, "width"),   num(a, "height"),
              num(a, "xoffset"), num(a, "yoffset"), num(a, "xadvance")};
      glyphs_[static_cast<uint32_t>(num(a, "id"))] = g;
    } else if (tag == "kerning") {
      auto a = attributes(rest);
      kernings_[{static_cast<uint32_t>(num(a, "first")), static_cast<uint32_t>(num(a, "second"))}] = num(a, "amount");
    }
  }
  // Checked after the loop, so the tags may come in any order.
  if (!sawCommon || !page_.valid() || glyphs_.empty()) error_ = "font description lacks common, page or chars";
}

const BitmapFont::Glyph* BitmapFont::glyph(uint32_t codepoint) const {
  auto it = glyphs_.find(codepoint);
  return it == glyphs_.end() ? nullptr : &it->second;
}

float BitmapFont::kerning(uint32_t first, uint32_t second) const {
  if (kernings_.empty()) return 0;
  auto it = kernings_.find({first, second});
  return it == kernings_.end() ? 0 : it->second;
}

void BitmapFont::registerFont(const std::string& name, std::shared_ptr<BitmapFont> font) {
  // Replaces a font already held under this name; whoever still holds the old one keeps it alive.
  registry()[name] = std::move(font);
}

std::shared_ptr<BitmapFont> BitmapFont::find(const std::string& name) {
  auto it = registry().find(name);
  return it == registry().end() ? nullptr : it->second;
}

void BitmapFont::clearRegistry() { registry().clear(); }

}  // namespace platform
