#pragma once
#include <functional>
#include <string>

// The game's one yes/no question: it remembers what a yes runs. Its picture
// and touch handling live with the rest of the screen's widgets.
class Confirm {
 public:
  std::string text = "Are you sure?";
  std::function<void()> toDo;
  bool hidden = true;

  // Opens the dialog with a question; a later question replaces the action.
  void show(const std::string& question, std::function<void()> action);
  // Closes the dialog and runs the action.
  void yes();
  void no() { hide(); }
  void hide() { hidden = true; }
  void update() {}
};
