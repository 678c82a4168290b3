/*
 * Keeps the party's heroes and inventory together and turns items into gold when they cannot be
 * kept. Items enter through storeItem, which falls back on sellRecord; that pays through the
 * virtual getGold and then tells onSold. The hero helpers walk the heroes list in joining order,
 * so firstLivingHero and firstDeadHero return the earliest match.
 */
#include "actors/Party.h"

#include <cmath>

#include "actors/AI.h"
#include "actors/Hero.h"
#include "items/InventoryGrid.h"
#include "items/ItemScaling.h"
#include "items/ItemView.h"
#include "core/MyUtils.h"
#include "world/Feedback.h"
#include "world/SpriteEntityManager.h"
#include "world/World.h"
#include "world/WorldFlow.h"

Party::Party(World& owner) : world(owner) {
  const nlohmann::json& data = world.data();
  auto order = data.find("ItemOrder");
  inventory = std::make_unique<InventoryGrid>(order != data.end() ? &*order : nullptr);
  inventory->uidCounter = &lastItemUID;
  inventory->ledger = &ledger;
  ledger.statistics = &stats;
}

void Party::storeItem(const nlohmann::json& record, bool sort) {
  const bool open = inventoryOpen();
  InventoryGrid::AddResult result = inventory->add(record, sort && !open);
  if (result.outcome != InventoryGrid::Outcome::Sold && result.displaced.is_null()) return;
  if (Hero* first = firstHero()) first->say("Inventory full");
  if (result.outcome == InventoryGrid::Outcome::Sold) {
    sellRecord(record, "SELL - INVENTORY FULL");
    ledger.left(record, ItemLedger::Exit::SoldBagFull);
    return;
  }
  // A soul-linked item came in: the item that made room for it is sold, unit by unit.
  nlohmann::json sold = result.displaced;
  for (int units = ItemScaling::amount(sold); units >= 1; --units) {
    sold["amount"] = units;
    sellRecord(sold, "SELL - INVENTORY FULL");
    ledger.leftOne(sold, ItemLedger::Exit::SoldForRoom);
  }
}

void Party::sellRecord(const nlohmann::json& record, const std::string& category) {
  if (!category.empty())
    world.feedback().trackEvent(ItemView(record).name() + ". GOLD: " + MyUtils::numberText(gold()), category);
  // The purse is measured before and after, so onSold hears what getGold really credited, not the
  // asked price.
  const double before = gold();
  getGold(ItemView(record).price());
  if (onSold) onSold(record, gold() - before);
}

// Defined here because the header only forward-declares InventoryGrid, and unique_ptr needs the
// full type to delete it.
Party::~Party() = default;

Hero* Party::createHero(const std::string& key) {
  Hero* hero = world.sprites().addHero(0, 0, key);
  if (hero) heroes.push_back(hero);
  return hero;
}

void Party::deployHeroesAt(int x, int y, bool revive) {
  for (Hero* hero : heroes) {
    // Captured heroes are passed over even when revive is set; dead ones are skipped only without
    // it.
    if (hero->ai && hero->ai->state == AIState::Captured) continue;
    if (!hero->alive() && !revive) continue;
    hero->tick = static_cast<int>(MyUtils::rndInt(0, 999));
    if (hero->ai) hero->ai->state = AIState::Init;
    hero->addTo(x, y);
    if (hero->portrait) hero->portrait->setHeroPicture();
    if (revive) hero->revive();
  }
}

Hero* Party::firstLivingHero() const {
  for (Hero* h : heroes) {
    if (h->alive()) return h;
  }
  return nullptr;
}

Hero* Party::firstDeadHero() const {
  for (Hero* h : heroes) {
    if (!h->alive()) return h;
  }
  return nullptr;
}

void Party::getExperience(int32_t amount) {
  if (heroes.empty()) return;
  // Rounds to the nearest whole share, so the total can drift: 10 points for 4 heroes give 3 each,
  // 12 in all.
  double share = std::floor(static_cast<double>(amount) / heroes.size() + 0.5);
  for (auto& h : heroes) {
    h->getExperience(share);
    h->checkLevelUp();
  }
}

void Party::sayFirstHero(const std::string& text, bool warrior) {
  // Recorded even when no hero is there to speak.
  lastSpeech = text;
  Hero* hero = warrior ? firstHero() : firstLivingHero();
  if (hero) hero->say(text);
}
