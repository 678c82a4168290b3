#pragma once
#include <memory>
#include <string>

namespace platform {

// A recording ready to play, made by AudioSystem::load. Shared: playbacks keep
// the decoded samples alive while they sound, so a Sound may be dropped at any
// time.
class Sound {
 public:
  // Samples decoded by the back end that loaded the sound.
  struct Samples {
    virtual ~Samples() = default;
  };

  std::string name;
  double lengthMs = 0;
  std::shared_ptr<const Samples> samples;  // null on the silent back end
};

}  // namespace platform
