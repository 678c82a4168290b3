#pragma once
#include <memory>
#include <vector>

namespace platform {
class ParticleEmitter;
}
class Game;

// A still scene of the game's pictures for looking at the art: tiles, a hero
// wearing a full set of equipment, enemies and loot, the three fonts, the
// particle effects and the interface panels (the --showcase option).
class Showcase {
 public:
  explicit Showcase(Game* game);
  Game* game;
  std::vector<std::shared_ptr<platform::ParticleEmitter>> emitters;

 private:
  void buildRoom();
  void placeFigures();
  void startParticles();
  void writeFonts();
  void placePanels();
};
