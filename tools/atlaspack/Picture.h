#pragma once
#include <string>
#include <vector>

namespace atlaspack {

// One rectangle cut from a tile sheet and pasted into a picture's canvas.
struct Layer {
  std::string sheet;  // sheet name from the manifest header, e.g. "main"
  int x = 0, y = 0;   // rectangle in the sheet
  int w = 0, h = 0;
  int ox = 0, oy = 0;  // where the rectangle sits in the canvas
  std::string source;  // the sprite's name in the tile set, for messages and credits
  std::string where;   // "file:line" of the row
};

// One named picture of the atlas: either layers cut from the tile sheets
// (drawn bottom to top onto a transparent canvas) or a ready-made PNG file.
struct Picture {
  std::string name;
  int canvasW = 0, canvasH = 0;
  std::vector<Layer> layers;
  std::string pngPath;  // set for pictures from extra list files
  double scale = 1.0;   // pixel density: 1 for tiles, higher for pictures baked at screen size
  bool trim = true;     // cut away the transparent margin (kept as frame values)
  std::string where;    // "file:line" of the first row naming it
};

}  // namespace atlaspack
