#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/display/Container.h"
#include "platform/display/Image.h"
#include "platform/display/TextField.h"

class World;

// The welcome-back screen over everything but the glove and the yes/no
// dialog: a darkened screen, a panel with a progress bar while the time away
// is played and a skip button (control "awaySkip") that says what is lost,
// then the summary of what happened with a close button ("awayClose"). Every
// touch on it stays on it: the game behind takes none while it is up.
class AwayScreen {
 public:
  AwayScreen(World& world, std::function<void()> skip, std::function<void()> close);
  ~AwayScreen();
  AwayScreen(const AwayScreen&) = delete;
  AwayScreen& operator=(const AwayScreen&) = delete;

  std::shared_ptr<platform::Container> holder;
  std::shared_ptr<platform::Image> backdrop, panel, barBg, bar, skipBtn, closeBtn;
  std::shared_ptr<platform::TextField> tab, heading, body, skipTxt, closeTxt;

  // The short text in the panel's tab (how long the player was away).
  void setTab(const std::string& text);
  // While the time away is played: the share done (0..1), a line under the bar
  // and the skip button's text.
  void showProgress(double share, const std::string& line, const std::string& skipLabel);
  // When it is over: the summary's lines and the close button.
  void showSummary(const std::vector<std::string>& lines);

 private:
  std::shared_ptr<platform::Image> picture(const char* name);
  std::shared_ptr<platform::TextField> text(float width, float height, float size, uint32_t colour);
  void button(const std::shared_ptr<platform::Image>& image, std::function<void()> action);
  void layout();

  World& world_;
  std::function<void()> skip_, close_;
  double share_ = 0;
};
