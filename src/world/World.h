#pragma once
#include <memory>

#include <nlohmann/json.hpp>

#include "world/WorldFlow.h"

class Feedback;
class GameContent;
class ImagePool;
class LevelManager;
class Party;
class Pathfinder;
class SpriteEntityManager;
class TileEntityManager;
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
// owners. The game lends it its data (read only), pictures, layers, window,
// pointer, presentation and build settings, and the flow it serves (the
// director, or a test's stand-in), whose party the entities fight for. It
// builds and owns the world's own parts: the delayed-call scheduler, the path
// search, the level generator, the tile grid and the entities. It is complete
// once built: every part it hands out exists for as long as it does.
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

  // The parts are built in this order: the scheduler, the path search, the
  // level generator, the tile grid, the entities. None of them asks the flow
  // anything while it is built, so `flow` may still be under construction.
  World(const Setup& setup, WorldFlow& flow);
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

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

  WorldFlow& flow() const { return flow_; }
  // The flow's party.
  Party& party() const { return flow_.party(); }
  // The world's delayed-call scheduler.
  platform::Juggler& juggler() const { return *juggler_; }
  Pathfinder& pathFinder() const { return *pathFinder_; }
  LevelManager& level() const { return *level_; }
  TileEntityManager& tileGrid() const { return *tileGrid_; }
  SpriteEntityManager& sprites() const { return *sprites_; }

 private:
  Setup setup_;
  WorldFlow& flow_;
  std::unique_ptr<platform::Juggler> juggler_;
  std::unique_ptr<Pathfinder> pathFinder_;
  std::unique_ptr<LevelManager> level_;
  std::unique_ptr<TileEntityManager> tileGrid_;
  std::unique_ptr<SpriteEntityManager> sprites_;
};
