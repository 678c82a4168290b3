#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>

class ConfirmDialog;
class World;

// The game's one yes/no question: it remembers what a yes runs (and the one
// value it runs with, when the question was asked with one) and shows the
// question in its dialog. The dialog is not modal: the rest of the screen
// keeps working while it is open.
class Confirm {
 public:
  // Builds the closed dialog on the world's screen.
  explicit Confirm(World& world);
  ~Confirm();

  std::string text = "Are you sure?";
  std::function<void()> toDo;
  // A question asked with a value runs this with it instead.
  std::function<void(double)> toDoWith;
  std::optional<double> args;
  bool hidden = true;
  std::unique_ptr<ConfirmDialog> dialog;

  // Opens the dialog with a question; a later question replaces the action
  // and drops the earlier question's value.
  void show(const std::string& question, std::function<void()> action);
  void show(const std::string& question, std::function<void(double)> action, double arg);
  // Closes the dialog and runs the action.
  void yes();
  // Closes the dialog and forgets the action.
  void no() { hide(); }
  void hide();
  // Once a frame: the dialog rises into view or sinks away.
  void update();

 private:
  void open(const std::string& question);
};
