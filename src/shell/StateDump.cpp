#include "shell/StateDump.h"

#include "actors/AI.h"
#include "actors/Actor.h"
#include "actors/Enemy.h"
#include "actors/Item.h"
#include "actors/Effect.h"
#include "actors/Hero.h"
#include "flow/BaseHint.h"
#include "flow/Confirm.h"
#include "flow/Director.h"
#include "flow/Player.h"
#include "flow/SaveData.h"
#include "flow/SaveField.h"
#include "flow/Tutorial.h"
#include "items/Combinator.h"
#include "items/Equipment.h"
#include "items/InventoryGrid.h"
#include "items/ItemView.h"
#include "platform/app/Application.h"
#include "services/Camera.h"
#include "services/SoundManager.h"
#include "shell/Bg.h"
#include "shell/Game.h"
#include "ui/CombinatorPanel.h"
#include "ui/HudControls.h"
#include "ui/InfoBox.h"
#include "ui/IntroText.h"
#include "ui/Inventory.h"
#include "ui/ItemBoard.h"
#include "ui/ItemUI.h"
#include "ui/Menu.h"
#include "ui/Portrait.h"
#include "ui/StatisticsPanel.h"
#include "ui/Tooltip.h"
#include "world/LevelManager.h"
#include "world/Room.h"
#include "world/SpriteEntity.h"
#include "world/SpriteEntityManager.h"
#include "world/TileEntity.h"
#include "world/TileEntityManager.h"

namespace {

// The tile grid as text rows ('.' floor, '#' wall, 'D' door, '>' stairs down,
// '<' stairs up, 'G' a gate half, ' ' empty), counts per type and the doors
// of the base with their dungeon.
nlohmann::json tiles(const Director& d) {
  nlohmann::json out;
  nlohmann::json counts = nlohmann::json::object();
  nlohmann::json rows = nlohmann::json::array();
  nlohmann::json doors = nlohmann::json::array();
  const auto& grid = d.tileEntityManager->tiles;
  for (int y = 0; y < grid.height(); ++y) {
    std::string row;
    for (int x = 0; x < grid.width(); ++x) {
      const auto& t = grid.get(x, y);
      char c = ' ';
      if (t) {
        counts[t->type] = counts.value(t->type, 0) + 1;
        if (t->type == "floor") c = '.';
        if (t->type == "wall") c = t->texture.rfind("doorBig", 0) == 0 ? 'G' : '#';
        if (t->type == "door") c = 'D';
        if (t->type == "stair") c = t->texture == "stone_stairs_up" ? '<' : '>';
        if (t->data.contains("index")) {
          doors.push_back(
              {{"cell", {x, y}}, {"index", t->data["index"]}, {"name", t->image->name}, {"texture", t->texture}});
        }
      }
      row += c;
    }
    rows.push_back(row);
  }
  out["counts"] = counts;
  out["rows"] = rows;
  out["doors"] = doors;
  return out;
}

// One actor as the dump shows it.
nlohmann::json actorJson(const Actor& a) {
  nlohmann::json j;
  j["name"] = a.data.value("name", a.texture);
  j["texture"] = a.texture;
  j["level"] = a.level;
  j["experience"] = a.experience;
  j["life"] = a.life;
  j["lifeMax"] = a.lifeMax;
  j["cell"] = {a.posX, a.posY};
  j["aiState"] = a.ai ? name(a.ai->state) : "";
  j["dead"] = a.dead;
  j["visible"] = a.image->visible;
  j["stats"] = a.stats.toJson();
  j["effects"] = nlohmann::json::array();
  for (const auto& effect : a.effectList)
    j["effects"].push_back({{"effect", effect->record.effect},
                            {"amount", effect->amount},
                            {"coolDown", effect->coolDown},
                            {"sleep", effect->sleep}});
  return j;
}

// A hero's ten slots, by slot name: the worn item's name, level and identity,
// or null for an empty slot.
nlohmann::json slotsJson(const Hero& h) {
  nlohmann::json slots = nlohmann::json::object();
  for (const Equipment::Slot& slot : Equipment::slots()) {
    const nlohmann::json* worn = h.equipment.getItem(slot.name);
    slots[slot.name] = worn ? nlohmann::json{{"name", worn->value("name", "")},
                                             {"level", worn->value("level", nlohmann::json())},
                                             {"UID", worn->value("UID", nlohmann::json())}}
                            : nlohmann::json();
  }
  return slots;
}

// The party, the enemies, the loot and the rooms of the floor.
void addWorld(nlohmann::json& out, const Director& d) {
  for (const auto& h : d.player->heroes) {
    nlohmann::json j = actorJson(*h);
    j["slots"] = slotsJson(*h);
    if (const auto* p = dynamic_cast<const Portrait*>(h->portrait.get())) {
      j["portrait"] = {{"index", p->index},           {"opened", p->opened},       {"extendedOpen", p->extendedOpen},
                       {"y", p->holder->y},           {"alpha", p->holder->alpha}, {"health", p->healthTxt->text()},
                       {"level", p->levelTxt->text()}};
    }
    out["heroes"].push_back(j);
  }
  for (const Enemy* e : d.spriteEntityManager->enemies) {
    auto j = actorJson(*e);
    j["rarity"] = e->data.value("rarity", "");
    j["family"] = e->data.value("family", "");
    out["enemies"].push_back(j);
  }
  for (const Item* e : d.spriteEntityManager->items) {
    nlohmann::json j;
    j["texture"] = e->texture;
    j["cell"] = {e->posX, e->posY};
    j["item"] = e->data;
    out["loot"].push_back(j);
  }
  for (const auto& r : d.levelManager->roomList) {
    out["rooms"].push_back({{"posX", r->posX},
                            {"posY", r->posY},
                            {"width", r->width},
                            {"height", r->height},
                            {"opened", r->opened},
                            {"population", r->population.size()}});
  }
}

// What the party and the enemies say: the bubbles over actors that are not
// fading out, oldest first.
nlohmann::json speech(const Director& d) {
  nlohmann::json out = nlohmann::json::array();
  for (const Tooltip* t : d.tooltipList) {
    if (t->target.actor && !t->dueRemove) out.push_back(t->text);
  }
  return out;
}

// The director's progress: the boss floor, the banner, the details box, the open question.
void addProgress(nlohmann::json& out, const Director& d) {
  out["bossLevel"] = d.levelManager->bossLevel;
  // The banner's text while it is up.
  out["banner"] = d.introText->shownText();
  // The name of what the details box shows, while it shows it.
  out["infoBox"] = d.infoBox->subject();
  // The details box in full: whether it shows, what it describes (its kind,
  // name, title and details) and where it is drawn now and heads for.
  const InfoBox& box = *d.infoBox;
  const platform::Rect at = box.shownRect();
  out["infoBoxState"] = {{"shown", box.visible},
                         {"kind", box.kindName()},
                         {"subject", ItemView(box.data).name()},
                         {"title", box.titleTxt->text()},
                         {"details", box.descriptionTxt->text()},
                         {"alpha", box.holder->alpha},
                         {"rect", {at.x, at.y, at.width, at.height}},
                         {"target", {box.pos.x, box.pos.y}},
                         {"compare", box.compareJson()}};
  // The open yes/no question, or an empty text.
  out["question"] = d.confirm.hidden ? "" : d.confirm.text;
}

// The options the saved game keeps, as it keeps them.
nlohmann::json savedOptions(const Player& p) {
  nlohmann::json out = nlohmann::json::object();
  for (const SaveField& field : SaveField::table()) {
    if (field.dump == SaveField::Dump::Options) out[field.key] = field.save(p);
  }
  return out;
}

// What the saved game keeps (a restart must bring all of it back): its
// fields as saved, the options with the player's other switches, and how
// saving goes.
void addSaved(nlohmann::json& out, const Director& d) {
  const Player& p = *d.player;
  for (const SaveField& field : SaveField::table()) {
    if (field.dump == SaveField::Dump::Top) out[field.key] = field.save(p);
  }
  out["options"] = savedOptions(p);
  out["options"]["autoRaid"] = p.autoRaid;
  out["options"]["autoSellLevel"] = p.autoSellLevel;
  // The lesson's kept bubble ("" when none stands).
  const auto& kept = d.tutorial ? d.tutorial->tooltip : nullptr;
  out["tutorialBubble"] = kept && !kept->removed() ? kept->text : "";
  out["itemLedger"] = p.ledger.toJson();
  out["equipment"] = nlohmann::json::array();
  for (const auto& h : p.heroes)
    out["equipment"].push_back({{"name", h->data.value("name", h->texture)}, {"slots", h->equipment.toJson()}});
  const SaveData& s = *d.saveData;
  // Saves made, not their writes: those finish on their own thread, in their own time.
  out["save"] = {{"persistent", s.persistent()},
                 {"autosaveTimer", s.autosaveTimer},
                 {"saves", s.saves},
                 {"loadFaults", s.lastFaults.size()},
                 {"notice", s.notice.shown()}};
}

// What tells the player what to do next: whether the tap-power price is held
// and what its next level gives, the base doors' price labels, the hint.
void addNextSteps(nlohmann::json& out, const Director& d) {
  const HudControls& hud = *d.player->hud;
  out["hud"]["tapPowerAffordable"] = hud.tapPowerAffordable();
  out["hud"]["tapPowerNext"] = hud.tapPowerNextTxt->text();
  nlohmann::json labels = nlohmann::json::array();
  for (const Tooltip* t : d.tooltipList) {
    if (t->target.actor || t->dueRemove || t->removed()) continue;
    const std::optional<bool> held = t->priceAffordable();
    labels.push_back({{"text", t->text}, {"affordable", held ? nlohmann::json(*held) : nlohmann::json(nullptr)}});
  }
  out["doorLabels"] = labels;
  out["baseHint"] = d.baseHint->toJson();
}

// The player's controls: the next tap-power price, auto-sell and auto-raid,
// the combining slots with their price, and each control's alpha.
void addControls(nlohmann::json& out, const Director& d) {
  const Player& p = *d.player;
  out["nextClickPowerPrice"] = p.clickPowerPrice();
  out["autoSellLevel"] = p.autoSellLevel;
  out["autoRaid"] = p.autoRaid;
  out["combinator"] = p.combinator->toJson();
  const HudControls& hud = *p.hud;
  out["hud"] = {{"tapPower", hud.holderClickPower->alpha},
                {"tapPowerScale", hud.holderClickPower->scaleX},
                {"autoSell", hud.holderAutoSell->alpha},
                {"sound", hud.soundBtn->alpha},
                {"pause", hud.pauseBtn->alpha},
                {"moreGames", hud.sponsor->visible ? hud.sponsor->alpha : 0},
                {"autoRaid", hud.autoBtn->alpha},
                {"combinator", p.combinatorPanel->icon->alpha}};
  addNextSteps(out, d);
}

// The root's settings and counters.
void addSettings(nlohmann::json& out, const Game& game) {
  out["isMobile"] = game.isMobile;
  out["quality"] = name(game.quality);
  out["sleep"] = game.director ? game.director->sleep : 0;
  out["noQualityCheck"] = game.noQualityCheck;
  out["soundEnabled"] = game.soundEnabled;
  // The music track last started and whether it plays or fades out.
  out["music"] = {{"track", game.soundManager ? game.soundManager->lastTrack : ""},
                  {"state", game.soundManager ? name(game.soundManager->state) : ""}};
  out["windowW"] = game.viewport.width;
  out["windowH"] = game.viewport.height;
  out["floorLabel"] = game.debugTxt ? game.debugTxt->text() : "";
  out["screenFilter"] = game.appliedFilter;
  out["splash"] = game.splash != nullptr;
  // Where the world is shown, the shake included: what a tap at a screen position lands on.
  if (game.camera && game.layers.main)
    out["camera"] = {{"x", game.layers.main->x},
                     {"y", game.layers.main->y},
                     {"scale", game.layers.main->scaleX},
                     {"shakeTicks", game.camera->shakeTime}};
  // The last drawn frame (0 in headless runs, which draw nothing).
  const platform::Application* app = game.services.app;
  out["drawCalls"] = app ? app->lastDrawCalls() : 0;
  out["frameMicros"] = app ? app->lastFrameMicros() : 0;
}

// The title and pause screens: which is up, the screens' tick, the title's
// backdrops, the state the pause returns to, the options, the delete button
// and the statistics panel.
nlohmann::json menu(const Director& d) {
  const Menu& m = *d.menu;
  const Player& p = *d.player;
  const char* screen = d.state == DirectorState::Menu ? "title" : d.state == DirectorState::Pause ? "pause" : "";
  return {{"screen", screen},
          {"tick", m.tick},
          {"backdrops", m.backdrops},
          {"prevState", name(d.prevState)},
          {"options", savedOptions(p)},
          {"deleteArmed", m.deleteArmed()},
          {"statsOpen", m.statsPanel && m.statsPanel->opened()}};
}

// Children per display layer.
nlohmann::json layers(const Game& game) {
  nlohmann::json out = nlohmann::json::object();
  auto count = [](const std::shared_ptr<platform::Container>& c) { return c ? c->numChildren() : 0; };
  out["main"] = count(game.layers.main);
  out["tile"] = count(game.layers.tileHolder);
  out["sprite"] = count(game.layers.sprite);
  out["ui"] = count(game.layers.ui);
  out["menu"] = count(game.layers.menu);
  out["pause"] = count(game.layers.pause);
  out["cursor"] = count(game.layers.cursor);
  return out;
}

// The inventory panel and its widgets, the drag and each hero's slots.
void addItemWidgets(nlohmann::json& out, const Director* d) {
  const Inventory* panel = d ? d->player->inventoryPanel.get() : nullptr;
  out["inventoryOpen"] = panel && panel->opened;
  out["inventoryWidgets"] = panel ? panel->toJson() : nlohmann::json::array();
  std::shared_ptr<ItemUI> dragged = d ? d->player->itemBoard->drag.draggedItem() : nullptr;
  out["draggedUID"] = dragged ? dragged->uid() : -1;
}

}  // namespace

nlohmann::json StateDump::build(const Game& game, uint64_t tick) {
  nlohmann::json out;
  out["tick"] = tick;
  out["away"] = game.awayReport;
  out["gameState"] = name(game.state);
  const Director* d = game.director.get();
  out["state"] = d ? name(d->state) : "";
  out["dungeon"] = d ? d->levelManager->currentDungeonIndex : 0;
  out["floor"] = d ? d->levelManager->currentLevel : 0;
  out["resetLevel"] = d ? d->player->reset : 0;
  for (const char* list : {"heroes", "enemies", "loot", "rooms"}) out[list] = nlohmann::json::array();
  if (d) {
    addWorld(out, *d);
    addProgress(out, *d);
    addSaved(out, *d);
    addControls(out, *d);
  }
  out["inventory"] = d && d->player->inventory ? d->player->inventory->toJson() : nlohmann::json::array();
  addItemWidgets(out, d);
  if (!d) {
    out["gold"] = 0;
    out["tutorialState"] = "";
  }
  out["speech"] = d ? speech(*d) : nlohmann::json::array();
  out["worldTick"] = d ? d->tick : 0;
  out["pendingDelayedCalls"] = d ? d->juggler.size() : 0;
  addSettings(out, game);
  if (d) out["tiles"] = tiles(*d);
  out["layers"] = layers(game);
  if (d) out["menu"] = menu(*d);
  return out;
}
