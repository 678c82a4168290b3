/*
 * Reads the JSON recipe into a UiConfig: density first, then palette overrides, then the pictures
 * and the backdrops, which share one format. Checks that fail write a message naming the offending
 * entry and return false at once. Values read up to that point stay in the config, so it should
 * not be used after a failure. Recipes are appended, so load() belongs on a fresh config.
 */
#include "UiConfig.h"

#include <fstream>

#include <nlohmann/json.hpp>

namespace uiart {

namespace {

bool parseColor(const std::string& text, Color& out) {
  if (text.size() != 7 || text[0] != '#') return false;
  try {
    // std::stoul throws when it finds no number, and the catch turns that into false with out left
    // untouched.
    out = Color::hex(static_cast<uint32_t>(std::stoul(text.substr(1), nullptr, 16)));
  } catch (...) {
    return false;
  }
  return true;
}

bool readPictures(const nlohmann::json& list, std::vector<PictureRecipe>& out, std::string& error) {
  if (!list.is_object()) {
    error = "pictures and backdrops must be objects of name to recipe";
    return false;
  }
  // nlohmann::json keeps object keys sorted, so recipes come out in name order, not in the order
  // of the file.
  for (auto it = list.begin(); it != list.end(); ++it) {
    const nlohmann::json& entry = it.value();
    PictureRecipe pic;
    pic.name = it.key();
    // A missing size becomes a null value, which fails the array test below and so shares its
    // message.
    const nlohmann::json size = entry.value("size", nlohmann::json());
    if (!size.is_array() || size.size() != 2 || !size[0].is_number() || !size[1].is_number() ||
        size[0].get<float>() <= 0 || size[1].get<float>() <= 0) {
      error = pic.name + ": size must be [width, height] in units";
      return false;
    }
    pic.width = size[0].get<float>();
    pic.height = size[1].get<float>();
    // The check must come first, because reading an absent key from a const JSON object is
    // undefined.
    if (entry.contains("text")) {
      for (auto t = entry["text"].begin(); t != entry["text"].end(); ++t) {
        if (!t.value().is_string()) {
          error = pic.name + ": text." + t.key() + " must be a string";
          return false;
        }
        pic.text[t.key()] = t.value().get<std::string>();
      }
    }
    out.push_back(std::move(pic));
  }
  return true;
}

}  // namespace

bool UiConfig::load(const std::string& path, std::string& error) {
  std::ifstream in(path);
  if (!in) {
    error = "cannot read " + path;
    return false;
  }
  // The false turns off exceptions, so malformed text comes back as a discarded value that the
  // next test catches.
  nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    error = path + " is not a JSON object";
    return false;
  }
  density = doc.value("density", 1.6f);
  if (density <= 0) {
    error = "density must be positive";
    return false;
  }
  if (doc.contains("palette")) {
    // The pointers lead into this config's own palette, so a parsed colour lands in place. Colours
    // the recipe leaves out keep their defaults, while a misspelt name is an error. A new palette
    // colour needs a row here to be settable.
    const std::map<std::string, Color*> slots = {
        {"stone", &palette.stone},   {"stoneLight", &palette.stoneLight}, {"stoneDark", &palette.stoneDark},
        {"recess", &palette.recess}, {"outline", &palette.outline},       {"goldLight", &palette.goldLight},
        {"gold", &palette.gold},     {"goldDark", &palette.goldDark},     {"goldDeep", &palette.goldDeep},
        {"ivory", &palette.ivory},   {"blood", &palette.blood},           {"bloodLight", &palette.bloodLight},
        {"mana", &palette.mana},     {"manaLight", &palette.manaLight},   {"emerald", &palette.emerald}};
    for (auto it = doc["palette"].begin(); it != doc["palette"].end(); ++it) {
      auto slot = slots.find(it.key());
      if (slot == slots.end() || !it.value().is_string() || !parseColor(it.value().get<std::string>(), *slot->second)) {
        error = "palette." + it.key() + ": unknown colour or not #RRGGBB";
        return false;
      }
    }
  }
  // A missing list counts as an empty object and passes. The && stops at the first failure, so its
  // message is not overwritten.
  return readPictures(doc.value("pictures", nlohmann::json::object()), pictures, error) &&
         readPictures(doc.value("backdrops", nlohmann::json::object()), backdrops, error);
}

}  // namespace uiart
