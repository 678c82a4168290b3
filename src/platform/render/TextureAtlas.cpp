/*
 * Turns an XML description into named regions that all share one texture, then answers lookups by
 * exact name or by prefix. Parsing stops at the first bad entry and records the reason in error_;
 * regions read before it stay in the map, so callers check ok() before relying on a complete
 * atlas.
 */
#include "platform/render/TextureAtlas.h"

#include <pugixml.hpp>

#include "platform/render/Texture.h"

namespace platform {

namespace {
// region() returns a reference, so the "not found" result must outlive the call; its null texture
// makes valid() false.
const TextureRegion kMissing;
}

TextureAtlas::TextureAtlas(std::shared_ptr<Texture> texture, std::string_view xml) : texture_(std::move(texture)) {
  if (!texture_) {
    error_ = "atlas has no texture";
    return;
  }
  pugi::xml_document doc;
  pugi::xml_parse_result res = doc.load_buffer(xml.data(), xml.size());
  if (!res) {
    error_ = std::string("atlas description is not valid XML: ") + res.description();
    return;
  }
  pugi::xml_node root = doc.child("TextureAtlas");
  if (!root) {
    error_ = "atlas description has no <TextureAtlas> element";
    return;
  }
  for (pugi::xml_node sub : root.children("SubTexture")) {
    TextureRegion r;
    r.texture = texture_;
    r.name = sub.attribute("name").as_string();
    r.rect = {sub.attribute("x").as_float(), sub.attribute("y").as_float(), sub.attribute("width").as_float(),
              sub.attribute("height").as_float()};
    // An absent x, y, width or height reads as 0. A rectangle may end exactly on the texture's
    // edge, since only a larger value fails.
    if (r.name.empty() || r.rect.x < 0 || r.rect.y < 0 || r.rect.width < 0 || r.rect.height < 0 ||
        r.rect.right() > texture_->width() || r.rect.bottom() > texture_->height()) {
      error_ = "atlas picture '" + r.name + "' lies outside the atlas";
      return;
    }
    r.frameX = sub.attribute("frameX").as_float(0);
    r.frameY = sub.attribute("frameY").as_float(0);
    // Without frame attributes the canvas is the rectangle itself, so the picture counts as
    // untrimmed.
    r.frameWidth = sub.attribute("frameWidth").as_float(r.rect.width);
    r.frameHeight = sub.attribute("frameHeight").as_float(r.rect.height);
    r.scale = sub.attribute("scale").as_float(1);
    // The region's width() and height() divide by scale, so zero must not get through.
    if (r.scale <= 0) r.scale = 1;
    // A repeated name replaces the earlier entry.
    regions_[r.name] = r;
  }
}

const TextureRegion& TextureAtlas::region(const std::string& name) const {
  auto it = regions_.find(name);
  return it == regions_.end() ? kMissing : it->second;
}

std::vector<std::string> TextureAtlas::names(std::string_view prefix) const {
  std::vector<std::string> out;
  // The map is sorted, so names sharing a prefix are neighbours: the scan starts at the first
  // possible match and ends at the first mismatch. An empty prefix matches every name.
  for (auto it = regions_.lower_bound(prefix); it != regions_.end(); ++it) {
    if (it->first.compare(0, prefix.size(), prefix) != 0) break;
    out.push_back(it->first);
  }
  return out;
}

void TextureAtlas::add(const TextureRegion& region) { regions_[region.name] = region; }

}  // namespace platform
