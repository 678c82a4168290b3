#pragma once
#include <map>
#include <string>
#include <vector>

#include "Palette.h"

namespace uiart {

// One picture to draw: its name, its size in units and the texts it carries.
struct PictureRecipe {
  std::string name;
  float width = 0, height = 0;
  std::map<std::string, std::string> text;

  // The text under `key`, or `fallback` when the recipe gives none.
  std::string get(const std::string& key, const std::string& fallback = "") const {
    auto it = text.find(key);
    return it == text.end() ? fallback : it->second;
  }
};

// The recipe file: density, colours, the atlas pictures and the backdrops.
struct UiConfig {
  float density = 1.6f;
  Palette palette;
  std::vector<PictureRecipe> pictures;
  std::vector<PictureRecipe> backdrops;

  // Reads the recipe; false with a message in `error` when it is unusable.
  bool load(const std::string& path, std::string& error);
};

}  // namespace uiart
