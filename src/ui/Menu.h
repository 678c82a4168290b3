#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class Cursor;
class InterfaceHooks;
class StatisticsPanel;
class World;
namespace platform {
class Container;
class Event;
class Image;
class TextField;
}  // namespace platform

// The title screen (over a dimmed, freshly built dungeon floor) and the pause
// screen with the options, the delete button and the exit; it also fades the
// game's layers between the title, the base, the dungeons and the pause.
// It reads where the game is and makes its moves through the world's flow;
// the title's and the pause screen's requests go through the controls.
class Menu {
 public:
  // `hooks` carries out the screens' requests; `cursor` (may be null) shows the logo's punches as a pressed glove.
  Menu(World& world, InterfaceHooks& hooks, Cursor* cursor);
  ~Menu();
  Menu(const Menu&) = delete;
  Menu& operator=(const Menu&) = delete;

  World& world;
  InterfaceHooks& hooks;
  Cursor* cursor;

  // The title screen, in drawing order.
  std::shared_ptr<platform::Container> holder;
  std::shared_ptr<platform::Image> sponsor, title, tap, moreGames, storeAndroid, storeIos;
  // The pause screen.
  std::shared_ptr<platform::Container> pauseHolder;
  std::shared_ptr<platform::Image> sponsorPause, exitBtn, shaderBtn, screenshakeBtn, inventoryPauseBtn, tapPause,
      deleteBtn, statsBtn;
  // The lit lamps laid over the option buttons' unlit ones while the option is
  // on (shader, screen shake, inventory pause; no shader lamp without its button).
  std::shared_ptr<platform::Image> shaderLamp, screenshakeLamp, inventoryPauseLamp;
  // Under the pause screen's buttons and over the whole screen: while the
  // game is paused a touch anywhere else lands here (a tap that resumes),
  // never on the game behind the screen.
  std::shared_ptr<platform::TextField> pauseCatcher;
  // The statistics panel over the pause screen (its button: "stats").
  std::unique_ptr<StatisticsPanel> statsPanel;

  // Frames since the title screen started, or since the game left it.
  int32_t tick = 0;
  // The backdrop floors built so far (each a new random floor of the title).
  int32_t backdrops = 0;

  // Leaves the title screen for the base.
  void start();
  void update();
  // The delete button back to half alpha (the pause screen was left).
  void disarmDelete();
  bool deleteArmed() const;
  // Closes the statistics panel; false when it was not open.
  bool closeStatistics();

  // The touch handlers, by the button touched (each acts on a touch that begins).
  void touchSponsor(platform::Event& e);
  void touchStore(platform::Event& e, const char* urlKey);
  void touchOption(platform::Event& e, bool& option, const char* which);
  void touchExit(platform::Event& e);
  void touchDelete(platform::Event& e);
  void touchStatistics(platform::Event& e);

 private:
  std::shared_ptr<platform::Image> picture(const char* name, const std::shared_ptr<platform::Container>& into);
  // Calls handler(event) for a touch on `button` that begins.
  void onBegan(const std::shared_ptr<platform::Image>& button, std::function<void(platform::Event&)> handler);
  void openPage(const char* urlKey);
  void updateTitle();
  void buildBackdrop();
  void punchLogo(bool punched);
  void layoutTitle();
  void layoutPause();
  void updatePause();
  // The layers' fades in the base and in a dungeon (`menuFades` in the base).
  void fadeToWorld(bool inBase);
};
