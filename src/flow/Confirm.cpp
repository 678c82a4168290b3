/*
 * Holds one pending question and routes the dialog's answer to yes or no. Each show fills one of
 * the two action slots and empties the other, so a yes has a single action to run.
 */
#include "flow/Confirm.h"

#include <utility>

#include "ui/ConfirmDialog.h"

// The callback captures this object, so it must stay at its address as long as the dialog lives.
Confirm::Confirm(World& world)
    : dialog(std::make_unique<ConfirmDialog>(world, [this](bool answer) { answer ? yes() : no(); })) {}

Confirm::~Confirm() = default;

void Confirm::open(const std::string& question) {
  text = question;
  dialog->setText(question);
  hidden = false;
}

void Confirm::show(const std::string& question, std::function<void()> action) {
  open(question);
  toDo = std::move(action);
  toDoWith = nullptr;
  args.reset();
}

void Confirm::show(const std::string& question, std::function<void(double)> action, double arg) {
  open(question);
  toDo = nullptr;
  toDoWith = std::move(action);
  args = arg;
}

void Confirm::yes() {
  // Set before the action runs: a new question asked by the action sets it back to false, and that
  // must stand.
  hidden = true;
  // The action may ask a new question; it runs from its own copy.
  std::function<void()> action = std::exchange(toDo, nullptr);
  std::function<void(double)> withArg = std::exchange(toDoWith, nullptr);
  const std::optional<double> arg = std::exchange(args, std::nullopt);
  if (withArg && arg) {
    withArg(*arg);
  } else if (action) {
    action();
  }
}

void Confirm::hide() {
  hidden = true;
  toDo = nullptr;
  toDoWith = nullptr;
  args.reset();
}

// Runs while hidden too, since the dialog needs frames to sink away.
void Confirm::update() { dialog->update(!hidden); }
