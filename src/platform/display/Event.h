#pragma once
#include <any>
#include <memory>
#include <string>

namespace platform {

class DisplayObject;

// A display-tree event. Bubbling events travel from the target up to the root
// until a handler stops them.
class Event {
 public:
  Event(std::string type, bool bubbles = false, std::any data = {})
      : type(std::move(type)), bubbles(bubbles), data(std::move(data)) {}
  virtual ~Event() = default;

  std::string type;
  bool bubbles;
  std::any data;
  DisplayObject* target = nullptr;
  DisplayObject* currentTarget = nullptr;

  void stopPropagation() { stopped_ = true; }
  bool stopped() const { return stopped_; }

 private:
  bool stopped_ = false;
};

}  // namespace platform
