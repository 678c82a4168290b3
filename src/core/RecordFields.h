#pragma once
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "core/EnumNames.h"

// The fields of one record of the data file, each read in its form. A field
// that is absent, or not of its form, reads as none: the data checker tells
// what is wrong with the file, the game reads what it can.
class RecordFields {
 public:
  // Anything that is not an object is a record without fields.
  explicit RecordFields(const nlohmann::json& record) : record_(record.is_object() ? &record : nullptr) {}

  std::optional<std::string> text(const char* key) const;
  std::optional<double> number(const char* key) const;
  // A number, as a whole one (the fraction cut).
  std::optional<int> whole(const char* key) const;
  std::optional<bool> flag(const char* key) const;
  // The list, or null.
  const nlohmann::json* list(const char* key) const;
  // The value of a named enum written there; none for a text that names none.
  template <NamedEnum E>
  std::optional<E> named(const char* key) const {
    const nlohmann::json* value = field(key);
    return value && value->is_string() ? fromName<E>(value->get_ref<const std::string&>()) : std::nullopt;
  }

 private:
  const nlohmann::json* field(const char* key) const;

  const nlohmann::json* record_;
};
