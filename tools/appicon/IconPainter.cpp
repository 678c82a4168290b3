/*
 * Makes an icon in three steps that share no state: a named picture is assembled from sheet
 * rectangles on a clear canvas, one such picture is laid over another and framed, and the result
 * is resampled to a square. Images pass between the steps as RGBA bytes with straight alpha.
 * Scaling only reads the composed icon, so one icon can serve several sizes.
 */
#include "IconPainter.h"

#include <algorithm>
#include <cmath>

namespace appicon {

using atlaspack::Image;

bool IconPainter::cut(const atlaspack::Manifest& manifest,
                      const std::vector<std::pair<std::string, atlaspack::Image>>& sheets, const std::string& name,
                      Image& out, std::string& error) {
  for (const auto& picture : manifest.pictures()) {
    if (picture.name != name) continue;
    // Layers go onto this clear canvas in manifest order, later ones covering earlier ones. After
    // a failure partway, out holds an unfinished picture.
    out = Image(picture.canvasW, picture.canvasH);
    for (const auto& layer : picture.layers) {
      auto sheet = std::find_if(sheets.begin(), sheets.end(), [&](const auto& s) { return s.first == layer.sheet; });
      if (sheet == sheets.end()) {
        error = layer.where + ": sheet '" + layer.sheet + "' is not loaded";
        return false;
      }
      // drawOver does not clip, so both ends are checked first. Touching the edge is allowed: x 32
      // plus w 32 fits a sheet 64 wide.
      if (layer.x + layer.w > sheet->second.width() || layer.y + layer.h > sheet->second.height() ||
          layer.ox + layer.w > picture.canvasW || layer.oy + layer.h > picture.canvasH) {
        error = layer.where + ": the rectangle of '" + name + "' falls outside its sheet or canvas";
        return false;
      }
      out.drawOver(sheet->second, layer.x, layer.y, layer.w, layer.h, layer.ox, layer.oy);
    }
    return true;
  }
  error = "the art manifest has no picture named '" + name + "'";
  return false;
}

Image IconPainter::compose(const Image& ground, const Image& hero) {
  const int w = std::min(ground.width(), hero.width()), h = std::min(ground.height(), hero.height());
  Image icon(w, h);
  icon.blit(ground, 0, 0, w, h, 0, 0);
  icon.drawOver(hero, 0, 0, w, h, 0, 0);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      if (x != 0 && y != 0 && x != w - 1 && y != h - 1) continue;
      std::uint8_t* p = icon.pixel(x, y);
      p[0] = 24, p[1] = 20, p[2] = 28, p[3] = 255;
    }
  }
  return icon;
}

Image IconPainter::scale(const Image& src, int size) {
  Image out(size, size);
  const double fx = static_cast<double>(src.width()) / size, fy = static_cast<double>(src.height()) / size;
  for (int ty = 0; ty < size; ++ty) {
    const double y0 = ty * fy, y1 = y0 + fy;
    for (int tx = 0; tx < size; ++tx) {
      const double x0 = tx * fx, x1 = x0 + fx;
      double sum[4] = {0, 0, 0, 0}, area = 0;
      // Enlarging 32 to 48 gives fy = 0.667, so target row 1 covers source 0.667 to 1.333: a third
      // of row 0 and a third of row 1.
      for (int sy = static_cast<int>(y0); sy < std::min<double>(std::ceil(y1), src.height()); ++sy) {
        const double wy = std::min<double>(y1, sy + 1) - std::max<double>(y0, sy);
        for (int sx = static_cast<int>(x0); sx < std::min<double>(std::ceil(x1), src.width()); ++sx) {
          const double wgt = wy * (std::min<double>(x1, sx + 1) - std::max<double>(x0, sx));
          if (wgt <= 0) continue;
          const std::uint8_t* p = src.pixel(sx, sy);
          const double a = p[3] / 255.0;
          // Weighting colour by alpha keeps clear pixels from darkening edges: half opaque 200 and
          // half clear gives 0.5 * 200 / 0.5 = 200, with alpha 128.
          for (int c = 0; c < 3; ++c) sum[c] += p[c] * a * wgt;
          sum[3] += a * wgt;
          area += wgt;
        }
      }
      std::uint8_t* q = out.pixel(tx, ty);
      if (area <= 0 || sum[3] <= 0) continue;
      for (int c = 0; c < 3; ++c)
        q[c] = static_cast<std::uint8_t>(std::lround(std::clamp(sum[c] / sum[3], 0.0, 255.0)));
      q[3] = static_cast<std::uint8_t>(std::lround(std::clamp(sum[3] / area * 255.0, 0.0, 255.0)));
    }
  }
  return out;
}

}  // namespace appicon
