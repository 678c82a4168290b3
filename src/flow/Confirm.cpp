#include "flow/Confirm.h"

#include <utility>

void Confirm::show(const std::string& question, std::function<void()> action) {
  text = question;
  toDo = std::move(action);
  hidden = false;
}

void Confirm::yes() {
  hidden = true;
  // The action may ask a new question; it runs from its own copy.
  std::function<void()> action = std::move(toDo);
  toDo = nullptr;
  if (action) action();
}
