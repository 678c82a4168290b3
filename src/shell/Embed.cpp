/*
 * Loads the built-in assets in a fixed order: data file, atlas, data check, records, backgrounds,
 * particles, fonts. Later steps lean on earlier ones, as the data check and the fonts use the
 * atlas. A failing step adds a message to `errors` and loading goes on, so one start reports all
 * it finds. Pictures pass through loadPicture(), which takes a result begun by prefetch() or
 * decodes on the spot.
 */
#include "shell/Embed.h"

#include <future>
#include <map>
#include <optional>
#include <span>

#include "platform/app/Resources.h"
#include "platform/display/BitmapFont.h"
#include "platform/particles/ParticleConfig.h"
#include "platform/render/ImageCodec.h"
#include "platform/render/Texture.h"
#include "world/DataChecker.h"

using platform::Resources;

namespace {

struct Decoded {
  std::optional<platform::PixelBuffer> pixels;
  std::string why;
};

// Runs on the main thread or on a decoding thread, so it touches nothing but its bytes and its own
// result. The reason travels with the pixels because a thread has no access to the caller's error
// string.
Decoded decode(std::span<const unsigned char> bytes) {
  Decoded d;
  d.pixels = platform::ImageCodec::decode(bytes, &d.why);
  return d;
}

// Pictures being decoded ahead of their use, by name; only the main thread
// touches the table, the decoding threads only their bytes.
std::map<std::string, std::future<Decoded>>& prefetched() {
  // Built on first use and kept for the whole run, so a prefetch can be picked up by any later
  // loadPicture().
  static std::map<std::string, std::future<Decoded>> pictures;
  return pictures;
}

}  // namespace

void Embed::prefetch(const std::vector<std::string>& names) {
  for (const auto& name : names) {
    auto bytes = Resources::get(name);
    // A missing picture is passed over in silence here, as loadPicture() reports it. A name
    // already in the table is not decoded twice.
    if (bytes.empty() || prefetched().count(name)) continue;
    // launch::async forces a real thread; the default policy might put the work off until get(). A
    // future left in the table makes its destructor wait for the thread.
    prefetched()[name] = std::async(std::launch::async, [bytes] { return decode(bytes); });
  }
}

platform::TextureRegion Embed::loadPicture(const std::string& name, float density, std::string* error) {
  platform::TextureRegion region;
  auto bytes = Resources::get(name);
  if (bytes.empty()) {
    if (error) *error = "the picture '" + name + "' is missing from the build";
    return region;
  }
  Decoded decoded;
  if (auto it = prefetched().find(name); it != prefetched().end()) {
    // get() blocks until the thread is done and can be called only once, hence the erase. A later
    // load of the same name decodes afresh.
    decoded = it->second.get();
    prefetched().erase(it);
  } else {
    decoded = decode(bytes);
  }
  // The file's bytes are needed again only if the picture must be decoded once more.
  Resources::release(bytes);
  auto& pixels = decoded.pixels;
  const std::string& why = decoded.why;
  if (!pixels) {
    // On failure the region goes back without a texture, and callers test valid() rather than the
    // error string.
    if (error) *error = "the picture '" + name + "' cannot be read: " + why;
    return region;
  }
  // Once the window has the picture, its pixels are decoded again only if another back end needs them.
  region.texture = platform::Texture::createWithSource(
      std::move(*pixels), [bytes] { return platform::ImageCodec::decode(bytes).value_or(platform::PixelBuffer{}); });
  // The rect is in pixels while `scale` carries the density: at 1.6 pixels per unit, a picture 800
  // pixels wide stands for 500 units.
  region.rect = {0, 0, static_cast<float>(region.texture->width()), static_cast<float>(region.texture->height())};
  region.frameWidth = region.rect.width;
  region.frameHeight = region.rect.height;
  region.scale = density;
  region.name = name;
  return region;
}

std::shared_ptr<platform::ParticleConfig> Embed::loadParticles(const std::string& name) {
  std::string file = "particles/" + name + ".xml";
  auto text = Resources::text(file);
  if (text.empty()) {
    errors.push_back("the particle configuration '" + file + "' is missing from the build");
    return nullptr;
  }
  auto config = std::make_shared<platform::ParticleConfig>();
  std::string why;
  if (!config->parse(text, &why)) {
    errors.push_back("the particle configuration '" + file + "' is broken: " + why);
    return nullptr;
  }
  return config;
}

Embed::Embed(Game* owner) : game(owner) {
  // The backgrounds decode on threads of their own while the atlas decodes here.
  prefetch({"bg.png", "bgr.png"});
  const bool dataParsed = loadData();
  loadAtlas();
  // Skipped when the data file did not parse, as that error is already listed and checking an
  // empty document would only add noise.
  if (dataParsed) checkData();
  readContent();
  loadScreens();
  healConfig = loadParticles("heal");
  bloodConfig = loadParticles("blood");
  fireConfig = loadParticles("fire");
  loadFonts();
}

// The game data file.
bool Embed::loadData() {
  auto data = Resources::text("data.json");
  bool dataParsed = false;
  if (data.empty()) {
    errors.push_back("the game data file 'data.json' is missing from the build");
  } else {
    // The `false` turns exceptions off: bad JSON comes back as a discarded value, which the next
    // test catches.
    json = nlohmann::json::parse(data, nullptr, false);
    if (json.is_discarded() || !json.is_object()) {
      errors.push_back("the game data file 'data.json' is not a valid JSON object");
      // Leaves an empty object for readContent(), which runs even after a failed parse.
      json = nlohmann::json::object();
    } else {
      dataParsed = true;
    }
  }
  return dataParsed;
}

// The atlas picture and its description.
void Embed::loadAtlas() {
  std::string why;
  atlas = builtInAtlas(&why);
  // Two different failures: without a texture the reason is in `why`, while a loaded picture with
  // a bad description has it in atlas.error().
  if (!atlas.texture()) {
    errors.push_back(why);
  } else {
    atlasTexture = atlas.texture();
    atlasXml = std::string(Resources::text("atlas.xml"));
    if (!atlas.ok()) errors.push_back("the atlas description is broken: " + atlas.error());
  }
}

platform::TextureAtlas Embed::builtInAtlas(std::string* why) {
  platform::TextureRegion whole = loadPicture("atlas.png", 1, why);
  if (!whole.valid()) return {};
  return platform::TextureAtlas(whole.texture, Resources::text("atlas.xml"));
}

// The data file's content, with the pictures it names.
void Embed::checkData() {
  // A broken atlas is passed as null, so the checker does not look up picture names in it.
  for (const auto& v : DataChecker(json, atlas.ok() ? &atlas : nullptr).check()) {
    errors.push_back("data file: " + v.path + ": " + v.message);
  }
}

// The two backgrounds.
void Embed::loadScreens() {
  std::string why;
  bgTexture = loadPicture("bg.png", kScreenDensity, &why);
  if (!bgTexture.valid()) errors.push_back(why);
  // `why` is shared by both loads, since it is written on failure and read only then.
  bgrTexture = loadPicture("bgr.png", kScreenDensity, &why);
  if (!bgrTexture.valid()) errors.push_back(why);
}

// Fonts, from their descriptions and glyph pages in the atlas.
void Embed::loadFonts() {
  for (const char* font : kFonts) {
    std::string file = std::string("fonts/") + font + ".fnt";
    auto description = Resources::text(file);
    if (description.empty()) {
      errors.push_back("the font description '" + file + "' is missing from the build");
      // Goes on with the next font, so each broken one gets its own message.
      continue;
    }
    auto bitmapFont = std::make_shared<platform::BitmapFont>(description, atlas);
    if (!bitmapFont->ok()) {
      errors.push_back("the font '" + std::string(font) + "' is broken: " + bitmapFont->error());
      continue;
    }
    platform::BitmapFont::registerFont(font, bitmapFont);
  }
}
