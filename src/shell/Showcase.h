#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/display/Container.h"
#include "platform/display/Image.h"

class Embed;

// A still scene of the game's pictures for looking at the art: tiles, a hero
// wearing a full set of equipment, enemies and loot, the three fonts, the
// particle effects and the interface panels (the --showcase option). It is
// built from the built-in assets alone and shown instead of the game, which
// neither runs nor draws meanwhile, so the same scene shows in the desktop
// and the phone setting and nothing in it moves: the particles are caught in
// one moment.
class Showcase {
 public:
  Showcase(float stageWidth, float stageHeight);
  ~Showcase();

  // Everything the scene shows, for the stage; empty when the assets are broken.
  std::shared_ptr<platform::Container> scene;
  // What was wrong with the assets.
  const std::vector<std::string>& errors() const;

  // The backdrop covers a stage of the new size.
  void resize(float stageWidth, float stageHeight);

 private:
  std::shared_ptr<platform::Image> place(platform::Container& layer, const std::string& name, float x, float y);
  void buildRoom();
  void placeFigures();
  void catchParticles();
  void writeFonts();
  void placePanels();

  std::unique_ptr<Embed> embed_;
  std::shared_ptr<platform::Image> backdrop_;
  // The room and its figures, shown larger; the interface on top.
  std::shared_ptr<platform::Container> world_, tiles_, ceiling_, sprites_, particles_, ui_;
};
