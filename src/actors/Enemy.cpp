#include "actors/Enemy.h"

#include "flow/Director.h"
#include "shell/MyUtils.h"
#include "world/LevelManager.h"
#include "world/SpriteEntityManager.h"

std::string Enemy::bodyTexture(const nlohmann::json& record) {
  if (!record.is_object()) return "enemies//";
  return "enemies/" + record.value("family", std::string()) + "/" + record.value("texture", std::string());
}

Enemy::Enemy(SpriteEntityManager* owner, const nlohmann::json& record, int cx, int cy)
    : Actor(owner, bodyTexture(record), cx, cy, Kind::Enemy) {
  data = record.is_object() ? MyUtils::clone(record) : nlohmann::json::object();
  auto base = data.find("stats");
  stats.loadData(base != data.end() ? *base : nlohmann::json::object());
  setEffects();
  ai = std::make_unique<AI>(this, "hero");
  auto modules = data.find("ai");
  if (modules != data.end() && modules->is_string()) ai->addModules(modules->get<std::string>());
  if (!manager->director->levelManager->bossLevel) image->visible = false;
  lifeMax = static_cast<int>(stats.get("health"));
  life = lifeMax;
  lifeBar->update();
}
