#include "platform/system/InterstitialAds.h"

namespace platform {

void InterstitialAds::setIds(std::string publisher, std::string unit) {
  publisherId = std::move(publisher);
  unitId = std::move(unit);
}

void InterstitialAds::show() {
  if (!loaded_) return;
  loaded_ = false;
  ++shown;
  // Copy first: the handler may replace itself.
  if (auto handler = onDismissed) handler();
}

}  // namespace platform
