#pragma once
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "actors/Statistics.h"

class World;
namespace platform {
class Container;
class Image;
class TextField;
}  // namespace platform

// The statistics over the pause screen: what the player has done in two
// columns, the whole game and since the last reset, and the deepest floor
// of each dungeon. A tap anywhere (the control "statsClose") or Esc closes it;
// the pause screen stays.
class StatisticsPanel {
 public:
  // Size of the panel picture.
  static constexpr float kWidth = 680, kHeight = 360;

  // One line of the panel: what it counts, over the whole game and since the reset.
  struct Line {
    std::string label, game, sinceReset;
  };

  // Built closed, on top of `layer`.
  StatisticsPanel(World& world, platform::Container& layer);
  ~StatisticsPanel();
  StatisticsPanel(const StatisticsPanel&) = delete;
  StatisticsPanel& operator=(const StatisticsPanel&) = delete;

  // Shows the party's statistics as they are now.
  void open();
  void close();
  bool opened() const;
  // Centres the panel on the screen.
  void layout();

  // The counts' lines and the deepest floors' lines of the panel, as shown.
  static std::vector<Line> countLines(const Statistics& stats);
  std::vector<Line> floorLines(const Statistics& stats) const;
  // Frames as a duration: "45s", "12m 05s", "3h 07m".
  static std::string duration(int64_t ticks);

  // Over the whole screen under the panel: a tap on it closes the panel.
  std::shared_ptr<platform::TextField> catcher;
  std::shared_ptr<platform::Container> holder;
  std::shared_ptr<platform::Image> bg;
  std::shared_ptr<platform::TextField> title, hint;
  // The columns: label, whole game, since reset; the counts, then the floors.
  std::array<std::shared_ptr<platform::TextField>, 3> counts, floors;

 private:
  void fill();

  World& world_;
};
