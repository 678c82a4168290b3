#pragma once
#include <array>
#include <cstddef>

#include "core/EnumNames.h"

// One value for each value of a named enum, indexed by the enum. The enum's
// table names its values in order from 0 (checked here).
template <NamedEnum E, typename T>
struct EnumArray {
  static_assert(denseNames<E>(), "the enum's names must list its values in order from 0");
  std::array<T, enumCount<E>()> values{};

  constexpr T& operator[](E e) { return values[static_cast<std::size_t>(e)]; }
  constexpr const T& operator[](E e) const { return values[static_cast<std::size_t>(e)]; }
};
