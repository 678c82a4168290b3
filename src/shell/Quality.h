#pragma once
#include "core/EnumNames.h"

// The drawing quality: the phone setting steps down to Low when frames run slow.
enum class Quality { Low, Medium };

template <>
struct EnumNames<Quality> {
  static constexpr std::pair<Quality, const char*> table[] = {{Quality::Low, "low"}, {Quality::Medium, "medium"}};
};
