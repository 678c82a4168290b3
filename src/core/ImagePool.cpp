#include "core/ImagePool.h"

#include "platform/render/TextureAtlas.h"

std::shared_ptr<platform::Image> ImagePool::getImage(const std::string& name) {
  auto& list = map[name];
  if (!list.empty()) {
    std::shared_ptr<platform::Image> image = std::move(list.front());
    list.pop_front();
    // Whatever its last user set must not reach the next one (a centred
    // pivot would draw a framed picture half outside its frame).
    image->pivotX = image->pivotY = 0;
    image->scaleX = image->scaleY = 1;
    image->rotation = 0;
    image->alpha = 1;
    image->color = 0xFFFFFF;
    image->blendMode = platform::BlendMode::Normal;
    image->visible = true;
    image->touchable = true;
    image->name.clear();
    image->removeEventListeners();
    return image;
  }
  return platform::Image::create(atlas->region(name));
}

void ImagePool::add(const std::shared_ptr<platform::Image>& image, const std::string& name) {
  if (!image) return;
  image->alpha = 1;
  image->visible = false;
  image->touchable = false;
  image->removeFromParent();
  map[name].push_back(image);
}

void ImagePool::dispose() {
  for (auto& [name, list] : map) list.clear();
}

size_t ImagePool::idleCount() const {
  size_t n = 0;
  for (const auto& [name, list] : map) n += list.size();
  return n;
}
