#include "world/GameContent.h"

using nlohmann::json;

namespace {
// The section `key` when it has that form, else null.
const json* section(const json& data, const char* key, json::value_t form) {
  if (!data.is_object()) return nullptr;
  auto it = data.find(key);
  return it != data.end() && it->type() == form ? &*it : nullptr;
}
}  // namespace

GameContent::GameContent(const json& data) {
  if (const json* list = section(data, "Dungeons", json::value_t::array)) {
    for (const json& rec : *list) {
      DungeonRecord d;
      if (rec.is_object()) {
        if (auto it = rec.find("name"); it != rec.end() && it->is_string()) d.name = it->get<std::string>();
        if (auto it = rec.find("enemies"); it != rec.end() && it->is_string()) d.enemies = it->get<std::string>();
        if (auto it = rec.find("price"); it != rec.end() && it->is_number()) d.price = it->get<double>();
      }
      dungeons_.push_back(std::move(d));
    }
  }
  if (const json* effects = section(data, "Effects", json::value_t::object)) {
    for (const auto& [key, rec] : effects->items()) {
      if (rec.is_object()) effects_.emplace(key, EffectRecord::read(rec));
    }
  }
  if (const json* drops = section(data, "Drops", json::value_t::object)) {
    for (const auto& [family, byRarity] : drops->items()) {
      if (!byRarity.is_object()) continue;
      DropLists& lists = drops_[family];
      for (const auto& [rarity, written] : EnumNames<Rarity>::table) {
        auto it = byRarity.find(written);
        if (it == byRarity.end() || !it->is_array()) continue;
        for (const json& key : *it) lists[rarity].push_back(key.is_string() ? key.get<std::string>() : std::string());
      }
    }
  }
}

const DungeonRecord* GameContent::dungeon(int index) const {
  if (index < 0 || index >= static_cast<int>(dungeons_.size())) return nullptr;
  return &dungeons_[static_cast<std::size_t>(index)];
}

const EffectRecord* GameContent::effect(std::string_view key) const {
  auto it = effects_.find(key);
  return it == effects_.end() ? nullptr : &it->second;
}

const std::vector<std::string>* GameContent::drops(std::string_view family, Rarity rarity) const {
  auto it = drops_.find(family);
  if (it == drops_.end()) return nullptr;
  return &it->second[rarity];
}
