#include "actors/Hero.h"

#include <algorithm>

#include "platform/Container.h"

namespace {
std::string textureOf(const nlohmann::json& record) {
  return record.is_object() ? record.value("texture", std::string()) : std::string();
}
}  // namespace

Hero::Hero(SpriteEntityManager* owner, const nlohmann::json& record, int cx, int cy)
    : Actor(owner, textureOf(record), cx, cy, Kind::Hero) {
  data = record.is_object() ? record : nlohmann::json::object();
  overlay = std::make_shared<platform::Container>();
  overlay->touchable = false;
  bodyImage->addChild(overlay);
  ai = std::make_unique<AI>(this, "enemy");
  updateStats();
  life = lifeMax;
  lifeBar->update();
  setTappable(false);
}

void Hero::resetStats() {
  auto base = data.find("stats");
  stats.loadData(base != data.end() ? *base : nlohmann::json::object());
  ai->modules.clear();
  const int levels = level;
  level = 0;
  levelUp(levels, false);
  effectList.clear();
}

void Hero::updateStats() {
  const double share = lifeMax != 0 ? static_cast<double>(life) / lifeMax : 1.0;
  resetStats();
  lifeMax = static_cast<int>(baseHealth + stats.get("health"));
  life = std::min(static_cast<int>(lifeMax * share + 0.5), lifeMax);
  lifeBar->update();
  stats.map["attackDamage"] = stats.get("attackDamage") + baseAttackDamage;
}

void Hero::setTappable(bool on) {
  bodyImage->touchable = on;
  image->touchable = on;
}
