#include "core/RecordFields.h"

using nlohmann::json;

const json* RecordFields::field(const char* key) const {
  if (!record_) return nullptr;
  auto it = record_->find(key);
  return it == record_->end() ? nullptr : &*it;
}

std::optional<std::string> RecordFields::text(const char* key) const {
  const json* value = field(key);
  return value && value->is_string() ? std::optional<std::string>(value->get<std::string>()) : std::nullopt;
}

std::optional<double> RecordFields::number(const char* key) const {
  const json* value = field(key);
  return value && value->is_number() ? std::optional<double>(value->get<double>()) : std::nullopt;
}

std::optional<int> RecordFields::whole(const char* key) const {
  const json* value = field(key);
  return value && value->is_number() ? std::optional<int>(value->get<int>()) : std::nullopt;
}

std::optional<bool> RecordFields::flag(const char* key) const {
  const json* value = field(key);
  return value && value->is_boolean() ? std::optional<bool>(value->get<bool>()) : std::nullopt;
}

const json* RecordFields::list(const char* key) const {
  const json* value = field(key);
  return value && value->is_array() ? value : nullptr;
}
