#pragma once
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/render/TextureRegion.h"

namespace platform {

// One texture with named rectangles, read from an XML description:
//   <TextureAtlas imagePath="atlas.png">
//     <SubTexture name="floor/bog_green0" x="0" y="0" width="32" height="32"
//                 frameX="0" frameY="0" frameWidth="32" frameHeight="32" scale="1"/>
// frameX/frameY are the (positive) offset of the trimmed rectangle inside its
// full canvas; frame and scale attributes are optional.
class TextureAtlas {
 public:
  TextureAtlas() = default;
  TextureAtlas(std::shared_ptr<Texture> texture, std::string_view xml);

  bool ok() const { return error_.empty() && texture_ != nullptr; }
  const std::string& error() const { return error_; }
  const std::shared_ptr<Texture>& texture() const { return texture_; }

  bool has(const std::string& name) const { return regions_.count(name) != 0; }
  // The region of that name; an invalid region when there is none.
  const TextureRegion& region(const std::string& name) const;
  std::vector<std::string> names(std::string_view prefix = {}) const;
  size_t size() const { return regions_.size(); }
  void add(const TextureRegion& region);

 private:
  std::shared_ptr<Texture> texture_;
  std::map<std::string, TextureRegion, std::less<>> regions_;
  std::string error_;
};

}  // namespace platform
