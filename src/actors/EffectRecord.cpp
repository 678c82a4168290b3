#include "actors/EffectRecord.h"

#include "core/MyUtils.h"

using nlohmann::json;

namespace {
template <NamedEnum E>
std::optional<E> named(const json& record, const char* key) {
  auto it = record.find(key);
  return it != record.end() && it->is_string() ? fromName<E>(it->get_ref<const std::string&>()) : std::nullopt;
}
}  // namespace

EffectRecord EffectRecord::read(const json& record) {
  EffectRecord out;
  if (!record.is_object()) return out;
  if (auto it = record.find("effect"); it != record.end() && it->is_string()) out.effect = it->get<std::string>();
  out.kind = fromName<EffectKind>(out.effect);
  out.target = named<EffectTarget>(record, "target");
  out.filter = named<EffectFilter>(record, "filter");
  if (auto it = record.find("range"); it != record.end() && it->is_number()) out.range = it->get<double>();
  if (auto it = record.find("percent"); it != record.end() && it->is_boolean()) out.percent = it->get<bool>();
  if (auto it = record.find("duration"); it != record.end() && it->is_number())
    out.duration = MyUtils::toInt(it->get<double>());
  if (auto it = record.find("description"); it != record.end() && it->is_string())
    out.description = it->get<std::string>();
  return out;
}
