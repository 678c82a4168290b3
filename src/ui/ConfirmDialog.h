#pragma once
#include <functional>
#include <memory>
#include <string>

#include "platform/display/Container.h"
#include "platform/display/Image.h"
#include "platform/display/TextField.h"

class World;
namespace platform {
class Event;
}

// The yes/no dialog's picture: the question over the "confirm" panel, which
// rises from the bottom edge into the middle of the screen while it fades in
// and sinks back while it fades out. The panel's left half is the yes answer
// and its right half the no answer; where a touch ends on the stage decides
// (the panel is centred on it), so a touch that began on the panel and ends
// on the other half of the screen answers by its end.
class ConfirmDialog {
 public:
  // Size of the panel picture.
  static constexpr float kWidth = 191, kHeight = 111;

  // Builds the closed dialog in the top layer; `answer` hears true for yes.
  ConfirmDialog(World& world, std::function<void(bool yes)> answer);
  ~ConfirmDialog();
  ConfirmDialog(const ConfirmDialog&) = delete;
  ConfirmDialog& operator=(const ConfirmDialog&) = delete;

  World& world;
  std::shared_ptr<platform::Container> holder;
  // The two halves of the panel picture; they take the touches and are the
  // controls "yes" and "no".
  std::shared_ptr<platform::Image> yesHalf, noHalf;
  std::shared_ptr<platform::TextField> txt;

  void setText(const std::string& question);
  // One frame of the rise or the fall.
  void update(bool open);
  void touch(platform::Event& event);

 private:
  std::function<void(bool)> answer_;
};
