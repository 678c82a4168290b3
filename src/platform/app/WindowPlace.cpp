/*
 * Keeps a window's place as JSON and works out where it belongs on the displays present. load
 * reads the file and hands its bytes to parse, which accepts a place only when each required field
 * is there and in range; save writes what toText produces. centered makes a place when none is
 * remembered. Both kinds hold positions relative to a display, and fit turns them into desktop
 * coordinates.
 */
#include "platform/app/WindowPlace.h"

#include <algorithm>
#include <system_error>

#include <nlohmann/json.hpp>

#include "platform/system/MessageText.h"
#include "platform/system/OutputFile.h"
#include "platform/system/RegularFile.h"

namespace platform {

namespace {

constexpr int kMaxCoordinate = 1 << 20;  // far beyond any desktop, small enough to add safely
constexpr int kMaxSize = 1 << 16;
constexpr size_t kMaxNameBytes = 256;

// The integer under key, within [lo, hi]; false with the reason otherwise.
bool readInt(const nlohmann::json& j, const char* key, int lo, int hi, int& out, std::string& error) {
  auto it = j.find(key);
  if (it == j.end()) {
    error = std::string("'") + key + "' is missing";
    return false;
  }
  if (!it->is_number_integer()) {
    error = std::string("'") + key + "' is not a whole number";
    return false;
  }
  // A huge unsigned number is cut to hi + 1 before the cast, so it still fails the range check.
  // Cast directly, 18446744073709551615 would become -1, which is a valid x.
  const auto v = it->is_number_unsigned() ? static_cast<long long>(std::min<unsigned long long>(
                                                it->get<unsigned long long>(), static_cast<unsigned long long>(hi) + 1))
                                          : it->get<long long>();
  if (v < lo || v > hi) {
    error = std::string("'") + key + "' is out of range (" + std::to_string(lo) + " to " + std::to_string(hi) + ")";
    return false;
  }
  out = static_cast<int>(v);
  return true;
}

}  // namespace

std::optional<WindowPlace> WindowPlace::parse(std::string_view text, std::string& error) {
  if (text.size() > kMaxFileBytes) {
    error = "it is longer than " + std::to_string(kMaxFileBytes) + " bytes";
    return std::nullopt;
  }
  // The last argument turns exceptions off; broken text comes back as a discarded value instead.
  const nlohmann::json j = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
  if (j.is_discarded()) {
    error = "it is not JSON";
    return std::nullopt;
  }
  if (!j.is_object()) {
    error = "it is not a JSON object";
    return std::nullopt;
  }
  WindowPlace p;
  if (!readInt(j, "x", -kMaxCoordinate, kMaxCoordinate, p.x, error) ||
      !readInt(j, "y", -kMaxCoordinate, kMaxCoordinate, p.y, error) ||
      !readInt(j, "width", 1, kMaxSize, p.width, error) || !readInt(j, "height", 1, kMaxSize, p.height, error) ||
      !readInt(j, "display", 0, 255, p.display, error)) {
    return std::nullopt;
  }
  auto full = j.find("fullscreen");
  if (full == j.end() || !full->is_boolean()) {
    error = "'fullscreen' is not true or false";
    return std::nullopt;
  }
  p.fullscreen = full->get<bool>();
  auto name = j.find("displayName");
  // The name may be missing; fit then goes by the index alone.
  if (name != j.end()) {
    if (!name->is_string() || name->get_ref<const std::string&>().size() > kMaxNameBytes) {
      error = "'displayName' is not a short text";
      return std::nullopt;
    }
    p.displayName = name->get<std::string>();
  }
  return p;
}

std::string WindowPlace::toText() const {
  nlohmann::json j{{"x", x},
                   {"y", y},
                   {"width", width},
                   {"height", height},
                   {"fullscreen", fullscreen},
                   {"display", display},
                   {"displayName", displayName}};
  // Names come from the system and may hold anything; they are written escaped and never fail the write.
  return j.dump(2, ' ', true, nlohmann::json::error_handler_t::replace) + "\n";
}

std::optional<WindowPlace> WindowPlace::load(const std::filesystem::path& path, std::string& message) {
  message.clear();
  using Outcome = RegularFile::Outcome;
  // Only a regular file is read: a pipe or a device in its place could block or never end.
  const RegularFile::Result file = RegularFile::read(path, {kMaxFileBytes});
  if (file.outcome == Outcome::Missing) return std::nullopt;
  const std::string where = "the window settings " + MessageText::quote(path.string());
  const std::string after = "; the window opens at its default size and place";
  if (file.outcome == Outcome::Folder || file.outcome == Outcome::NotRegular) {
    message = where + " are not a regular file (" + file.kind + ")" + after;
    return std::nullopt;
  }
  if (file.outcome == Outcome::Failed) {
    message = where + " cannot be read (" + file.reason() + ")" + after;
    return std::nullopt;
  }
  std::string why;
  // A file over the limit is not parsed, so its reason is filled in separately below.
  auto place = file.outcome == Outcome::TooLarge ? std::nullopt : parse(file.bytes, why);
  if (file.outcome == Outcome::TooLarge) why = "it is longer than " + std::to_string(kMaxFileBytes) + " bytes";
  if (!place) message = where + " are damaged (" + why + ")" + after;
  return place;
}

bool WindowPlace::save(const std::filesystem::path& path, std::string& error) const {
  return OutputFile::write(path, toText(), OutputFile::Mode::Replace, &error);
}

WindowPlace::Rect WindowPlace::fit(const std::vector<Display>& displays, int minW, int minH) const {
  // Used as it stands when no display is usable: the relative position then serves as the desktop
  // position.
  Rect r{x, y, std::max(width, minW), std::max(height, minH), 0};
  if (displays.empty()) return r;
  auto usable = [](const Display& d) { return d.w > 0 && d.h > 0; };
  int index = -1;
  const int count = static_cast<int>(displays.size());
  if (!displayName.empty()) {
    // The index is tried first because two displays may share a name. After it come another
    // display of that name, then the old index under whatever name, then the first usable display.
    if (display < count && displays[display].name == displayName && usable(displays[display])) index = display;
    for (int i = 0; i < count && index < 0; ++i) {
      if (displays[i].name == displayName && usable(displays[i])) index = i;
    }
  }
  if (index < 0 && display < count && usable(displays[display])) index = display;
  for (int i = 0; i < count && index < 0; ++i) {
    if (usable(displays[i])) index = i;
  }
  if (index < 0) return r;
  const Display& d = displays[index];
  r.display = index;
  // The lower bound is itself limited to the display, since std::clamp needs low <= high: with
  // minW 480 on a 400 wide display the width becomes 400.
  r.w = std::clamp(width, std::min(minW, d.w), d.w);
  r.h = std::clamp(height, std::min(minH, d.h), d.h);
  // Needs the final size, which is at most the display's, so the upper bound is not negative. A
  // 1280 wide window with x 1000 on a 1920 wide display moves back to 640.
  r.x = d.x + std::clamp(x, 0, d.w - r.w);
  r.y = d.y + std::clamp(y, 0, d.h - r.h);
  return r;
}

WindowPlace WindowPlace::centered(const std::vector<Display>& displays, int index, int width, int height,
                                  bool fullscreen) {
  WindowPlace p;
  p.width = width;
  p.height = height;
  p.fullscreen = fullscreen;
  if (index < 0 || index >= static_cast<int>(displays.size())) index = 0;
  if (!displays.empty()) {
    const Display& d = displays[index];
    p.display = index;
    p.displayName = d.name;
    // A 1280 wide window on a 1920 wide display gets x 320. One wider than the display starts at
    // 0, and fit shrinks it later.
    p.x = std::max(0, (d.w - width) / 2);
    p.y = std::max(0, (d.h - height) / 2);
  }
  return p;
}

}  // namespace platform
