#pragma once
#include <functional>
#include <string>

namespace platform {

// The interstitial-advert service. This platform has no advert network, so no
// advert is ever loaded and show() does nothing; the calls exist so that the
// game's advert path runs unchanged. simulateLoaded() lets tests pretend that
// an advert arrived.
class InterstitialAds {
 public:
  void setIds(std::string publisherId, std::string unitId);
  bool isLoaded() const { return loaded_; }
  // Shows the loaded advert, if any. A shown advert is used up; when the
  // player closes it, onDismissed runs.
  void show();
  // Asks for an advert for later; nothing ever arrives on this platform.
  void load() { ++loadRequests; }

  // For tests: an advert is (or is no longer) loaded.
  void simulateLoaded(bool loaded) { loaded_ = loaded; }

  std::function<void()> onDismissed;
  std::function<void()> onLeaveApplication;

  std::string publisherId, unitId;
  int loadRequests = 0;
  int shown = 0;

 private:
  bool loaded_ = false;
};

}  // namespace platform
