#pragma once
#include <memory>

#include <nlohmann/json.hpp>

class Feedback;
class GameContent;
class ImagePool;
class LevelManager;
class Party;
class Pathfinder;
class SpriteEntityManager;
class TileEntityManager;
class WorldFlow;
struct Layers;
struct Pointer;
struct Viewport;
namespace platform {
class Juggler;
class ParticleConfig;
class TextureAtlas;
}  // namespace platform

// The world's context: the one place entities, managers, the director and the
// widgets reach what they work with, instead of climbing back through their
// owners. It owns nothing. The game lends it its data (read only), pictures,
// layers, window, pointer, presentation and build settings; the director
// registers the world objects it owns (the scheduler, the path search, the
// level generator, the tile grid, the entities, the party) and itself as the
// flow.
class World {
 public:
  // The particle looks of the actors' bursts.
  struct Particles {
    std::shared_ptr<platform::ParticleConfig> heal, blood, fire;
  };

  // What the game lends the world once its assets are loaded.
  struct Setup {
    const nlohmann::json* data = nullptr;
    const GameContent* content = nullptr;
    const platform::TextureAtlas* atlas = nullptr;
    Particles particles;
    ImagePool* images = nullptr;
    const Layers* layers = nullptr;
    const Viewport* viewport = nullptr;
    const Pointer* pointer = nullptr;
    Feedback* feedback = nullptr;
    bool isMobile = false;
  };

  explicit World(const Setup& setup);

  // The director's objects.
  void attach(WorldFlow& flow, platform::Juggler& juggler, Pathfinder& pathFinder, LevelManager& level,
              TileEntityManager& tileGrid, SpriteEntityManager& sprites);
  void attachParty(Party& party);
  bool hasFlow() const { return flow_ != nullptr; }
  bool hasParty() const { return party_ != nullptr; }

  // The game data file, read only.
  const nlohmann::json& data() const { return *setup_.data; }
  // Its records, read once.
  const GameContent& content() const { return *setup_.content; }
  const platform::TextureAtlas& atlas() const { return *setup_.atlas; }
  bool hasAtlas() const { return setup_.atlas != nullptr; }
  const Particles& particles() const { return setup_.particles; }
  ImagePool& images() const { return *setup_.images; }
  const Layers& layers() const { return *setup_.layers; }
  const Viewport& viewport() const { return *setup_.viewport; }
  const Pointer& pointer() const { return *setup_.pointer; }
  Feedback& feedback() const { return *setup_.feedback; }
  // Build setting.
  bool isMobile() const { return setup_.isMobile; }

  WorldFlow& flow() const { return *flow_; }
  // The world's delayed-call scheduler.
  platform::Juggler& juggler() const { return *juggler_; }
  Pathfinder& pathFinder() const { return *pathFinder_; }
  LevelManager& level() const { return *level_; }
  TileEntityManager& tileGrid() const { return *tileGrid_; }
  SpriteEntityManager& sprites() const { return *sprites_; }
  Party& party() const { return *party_; }

 private:
  Setup setup_;
  WorldFlow* flow_ = nullptr;
  platform::Juggler* juggler_ = nullptr;
  Pathfinder* pathFinder_ = nullptr;
  LevelManager* level_ = nullptr;
  TileEntityManager* tileGrid_ = nullptr;
  SpriteEntityManager* sprites_ = nullptr;
  Party* party_ = nullptr;
};
