#pragma once
#include <cstddef>
#include <iterator>
#include <optional>
#include <ostream>
#include <string_view>
#include <type_traits>
#include <utility>

// The written names of an enum's values: the texts the state dump and the
// progress line print, and the only texts read back as values. An enum gets
// them by specialising EnumNames next to its declaration with one table of
// {value, name} pairs:
//
//   template <>
//   struct EnumNames<Colour> {
//     static constexpr std::pair<Colour, const char*> table[] = {{Colour::Red, "red"}, ...};
//   };
template <typename E>
struct EnumNames;

template <typename E>
concept NamedEnum = std::is_enum_v<E> && requires {
  EnumNames<E>::table;
};

// The value's written name ("" for a value missing from the table).
template <NamedEnum E>
constexpr const char* name(E value) {
  for (const auto& [entry, text] : EnumNames<E>::table) {
    if (entry == value) return text;
  }
  return "";
}

// The value written as `text`; nothing for a text no value is written as.
template <NamedEnum E>
constexpr std::optional<E> fromName(std::string_view text) {
  for (const auto& [entry, written] : EnumNames<E>::table) {
    if (text == written) return entry;
  }
  return std::nullopt;
}

template <NamedEnum E>
std::ostream& operator<<(std::ostream& out, E value) {
  return out << name(value);
}

// How many values the enum's table names.
template <NamedEnum E>
constexpr std::size_t enumCount() {
  return std::size(EnumNames<E>::table);
}

// Whether the table names the values 0, 1, 2, ... in their order: what a value
// needs to index an array (EnumArray).
template <NamedEnum E>
constexpr bool denseNames() {
  std::size_t i = 0;
  for (const auto& [entry, text] : EnumNames<E>::table) {
    if (static_cast<std::size_t>(entry) != i++) return false;
  }
  return true;
}
