#pragma once
#include <string>
#include <vector>

#include "Image.h"
#include "Manifest.h"

namespace appicon {

// Draws the game's desktop icon: a picture of the art manifest (a hero)
// standing on another (a floor tile), framed by a dark rim, then scaled to
// each icon size by area averaging so that small sizes stay readable and
// whole-number enlargements keep the pixels sharp.
class IconPainter {
 public:
  // Cuts the named manifest picture from the loaded sheets onto its canvas;
  // false with a reason when the name is unknown or a layer falls outside its sheet.
  static bool cut(const atlaspack::Manifest& manifest,
                  const std::vector<std::pair<std::string, atlaspack::Image>>& sheets, const std::string& name,
                  atlaspack::Image& out, std::string& error);
  // The hero over the ground, both of the same size, with a one-pixel dark rim.
  static atlaspack::Image compose(const atlaspack::Image& ground, const atlaspack::Image& hero);
  // The picture scaled to size x size; each target pixel is the average of
  // the source area it covers, weighted by alpha.
  static atlaspack::Image scale(const atlaspack::Image& src, int size);
};

}  // namespace appicon
