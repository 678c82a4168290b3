#pragma once
// A plain white texture of a given size, for tests that need pictures but not their pixels.
#include <memory>
#include <utility>

#include "platform/render/PixelBuffer.h"
#include "platform/render/Texture.h"

inline std::shared_ptr<platform::Texture> makeTexture(int w = 64, int h = 64) {
  platform::PixelBuffer p;
  p.width = w;
  p.height = h;
  p.rgba.assign(static_cast<size_t>(w) * h * 4, 255);
  return platform::Texture::create(std::move(p));
}
