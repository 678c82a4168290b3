#pragma once
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/render/TextureAtlas.h"
#include "platform/render/TextureRegion.h"
#include "world/GameContent.h"

namespace platform {
class Texture;
class ParticleConfig;
}  // namespace platform

class Game;

// Turns the assets built into the program into usable objects, once, at start:
// the game data file, the atlas, the two background pictures, the particle
// configurations and the three bitmap fonts. (The phone's splash card is
// decoded by the splash itself, the only place it shows.) Anything missing or broken is
// listed in `errors` and the game refuses to start with that message.
class Embed {
 public:
  explicit Embed(Game* game);

  Game* game;
  nlohmann::json json;
  // The records of the data file, read from `json` once it is loaded.
  GameContent content;
  std::shared_ptr<platform::Texture> atlasTexture;
  std::string atlasXml;
  platform::TextureAtlas atlas;
  platform::TextureRegion bgTexture, bgrTexture;
  std::shared_ptr<platform::ParticleConfig> healConfig, bloodConfig, fireConfig;
  std::vector<std::string> errors;

  bool ok() const { return errors.empty(); }
  // Reads the records again, after a change of `json`.
  void readContent() { content = GameContent(json); }
  // The pictures loaded here that were decoded whole (the atlas and the two backgrounds).
  std::vector<std::shared_ptr<platform::Texture>> pictures() const {
    return {atlasTexture, bgTexture.texture, bgrTexture.texture};
  }

  static constexpr const char* kFonts[] = {"AlwaysTogether24", "AlwaysTogether16", "AlwaysTogether50"};
  // Pixels per unit of the full-screen pictures.
  static constexpr float kScreenDensity = 1.6f;

  // A picture embedded on its own (not in the atlas), as a region covering it.
  // Decoded on first use, or taken from prefetch when that started it.
  static platform::TextureRegion loadPicture(const std::string& name, float density, std::string* error);
  // Starts decoding these embedded pictures on threads of their own, for
  // loadPicture to pick up (call from the main thread, like loadPicture).
  static void prefetch(const std::vector<std::string>& names);
  // The atlas built into the program, on its own (the picture and its
  // description). When the picture does not load, an empty atlas and the
  // reason in *why; a broken description has its reason in error().
  static platform::TextureAtlas builtInAtlas(std::string* why);

 private:
  // The steps of loading, in order; loadData() tells whether the data file parsed.
  bool loadData();
  void loadAtlas();
  void checkData();
  void loadScreens();
  void loadFonts();
  std::shared_ptr<platform::ParticleConfig> loadParticles(const std::string& name);
};
