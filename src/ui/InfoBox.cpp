#include "ui/InfoBox.h"

#include <algorithm>
#include <any>
#include <cmath>
#include <optional>
#include <vector>

#include "actors/Actor.h"
#include "actors/Hero.h"
#include "actors/Party.h"
#include "actors/Stats.h"
#include "items/ItemScaling.h"
#include "items/ItemView.h"
#include "ui/BubblePicture.h"
#include "ui/ItemBoard.h"
#include "ui/ItemUI.h"
#include "platform/render/TextureAtlas.h"
#include "core/EnumNames.h"
#include "core/ImagePool.h"
#include "core/MyUtils.h"
#include "core/RecordFields.h"
#include "world/GameContent.h"
#include "world/Layers.h"
#include "world/Pointer.h"
#include "world/SpriteEntity.h"
#include "world/Viewport.h"
#include "world/World.h"
#include "world/WorldFlow.h"

namespace {

using nlohmann::json;

// The picture socket; the life bar's place under the title.
constexpr float kPictureX = 2, kPictureY = 3, kPictureSize = 32;
constexpr float kLifeX = 79, kLifeY = 41;
// The title's band right of the picture socket; a long title shrinks to one
// line there, down to the smallest size.
constexpr float kTitleX = 38, kTitleWidth = 148, kTitleSize = 24, kSmallestTitle = 12;

// Rounded down to two decimals, as plain decimal text (the tiny lift keeps
// 0.29 from reading 0.28).
std::string twoDecimals(double v) { return MyUtils::numberText(std::floor(v * 100 + 1e-9) / 100); }

// The stat lines of the details, in their order: an item's record, or a
// hero's or enemy's with its life.
std::string statLines(const json& record, bool item, int life, int lifeMax) {
  const RecordFields stats(record["stats"]);
  std::string out;
  // An item's lines carry a "+" before a gain.
  auto line = [&out, item](double v, const std::string& text) { out += (item && v > 0 ? "+" : "") + text + "\n"; };
  auto stat = [&stats](Stat s) { return stats.number(name(s)); };
  if (!item) {
    out += MyUtils::ezNum(life) + "/" + MyUtils::ezNum(lifeMax) + " health\n";
  } else if (auto v = stat(Stat::Health)) {
    line(*v, MyUtils::ezNum(*v) + " health");
  }
  if (auto v = stat(Stat::AttackDamage); v && *v != 0) line(*v, MyUtils::ezNum(*v) + " damage");
  if (auto v = stat(Stat::AttackSpeed); v && *v != 0) line(*v, twoDecimals(*v) + " attack speed");
  if (item) {
    if (auto v = stat(Stat::MoveSpeed); v && *v != 0) line(*v, twoDecimals(*v) + " move speed");
    if (auto v = stat(Stat::Range); v && (*v > 1 || ItemView(record).type() == "items")) {
      const std::optional<std::string> bullet = stats.text(kBulletStat);
      out += "+" + MyUtils::numberText(*v) + (bullet ? " " + *bullet : "") + " range\n";
    }
    if (auto v = stat(Stat::Knockback); v && *v != 0) line(*v, MyUtils::numberText(*v) + " knockback");
  }
  if (auto v = stat(Stat::CritChance); v && *v != 0) line(*v, MyUtils::ezNum(*v) + "% critical");
  if (auto v = stat(Stat::CritDamage); v && (item || *v != 50)) line(*v, MyUtils::ezNum(*v) + "% crit. damage");
  if (auto v = stat(Stat::LifeSteal); v && *v != 0) line(*v, MyUtils::ezNum(*v) + "% life steal");
  return out;
}

// One stat's change as the comparison writes it: its sign, then the amount
// as the details write that stat.
std::string changeText(Stat stat, double change) {
  const double v = std::abs(change);
  const std::string sign = change > 0 ? "+" : "-";
  switch (stat) {
    case Stat::Health:
      return sign + MyUtils::ezNum(v) + " health";
    case Stat::AttackDamage:
      return sign + MyUtils::ezNum(v) + " damage";
    case Stat::AttackSpeed:
      return sign + twoDecimals(v) + " attack speed";
    case Stat::MoveSpeed:
      return sign + twoDecimals(v) + " move speed";
    case Stat::Range:
      return sign + MyUtils::numberText(v) + " range";
    case Stat::Knockback:
      return sign + MyUtils::numberText(v) + " knockback";
    case Stat::CritChance:
      return sign + MyUtils::ezNum(v) + "% critical";
    case Stat::CritDamage:
      return sign + MyUtils::ezNum(v) + "% crit. damage";
    case Stat::LifeSteal:
      return sign + MyUtils::ezNum(v) + "% life steal";
    default:
      return sign + MyUtils::numberText(v) + " " + name(stat);
  }
}

// The comparison strip: its lines' height and the room around them; the
// bubble's tail, which points up at the box.
constexpr float kCompareLine = 18, kComparePad = 5, kCompareTail = 12, kCompareTextWidth = 176;

// The non-empty texts with one space between them.
std::string spaced(const std::vector<std::string>& texts) {
  std::string out;
  for (const std::string& t : texts) {
    if (t.empty()) continue;
    out += (out.empty() ? "" : " ") + t;
  }
  return out;
}

// One line per effect entry: its description, then the amount and the
// cool-down in brackets; only what there is to say ("Raises a fallen hero"
// alone), and no line at all for an entry with nothing to say.
std::string effectLines(const json& effects, const GameContent& content) {
  std::string out;
  if (!effects.is_array()) return out;
  for (const json& entry : effects) {
    if (!entry.is_object()) continue;
    const EffectRecord* effect = content.effect(ItemView::effect(entry).type);
    // An amount or cool-down of 0 counts as none (a potion's instant use);
    // an amount of 1 is the effect done once and not written.
    const RecordFields fields(entry);
    const double amount = fields.number("amount").value_or(0), coolDown = fields.number("coolDown").value_or(0);
    std::string tail =
        spaced({amount != 0 && amount != 1 ? MyUtils::numberText(amount) + (effect && effect->percent ? "%" : "") : "",
                coolDown != 0 ? "every " + MyUtils::ezNum(coolDown / 60) + "s" : ""});
    // With an amount the rest stands in brackets; a cool-down alone does not.
    if (amount != 0 && !tail.empty()) tail = "(" + tail + ")";
    const std::string line = spaced({effect ? effect->description : "", tail});
    if (!line.empty()) out += line + "\n";
  }
  return out;
}

// How much of a lies over b.
float overlapArea(const platform::Rect& a, const platform::Rect& b) {
  const float w = std::min(a.right(), b.right()) - std::max(a.x, b.x);
  const float h = std::min(a.bottom(), b.bottom()) - std::max(a.y, b.y);
  return w > 0 && h > 0 ? w * h : 0;
}

// Covering words costs this many times more than covering as much of a panel.
constexpr float kWordsWeight = 16;
// The gap between the pointer and a box beside it; the top edge under the
// HUD's buttons and the side margin of the box's spots on the screen.
constexpr float kBeside = 20, kTop = 58, kSide = 18;

}  // namespace

InfoBox::InfoBox(World& context) : world(context) {
  holder = std::make_shared<platform::Container>();
  holder->touchable = false;
  holder->alpha = 0;
  holder->x = world.viewport().width - 189;
  holder->y = 120;
  pos = {holder->x, holder->y};
  bg = world.images().getImage("bgInfo");
  holder->addChild(bg);
  titleTxt = platform::TextField::create(kTitleWidth, 40, "", "AlwaysTogether24", kTitleSize, 0xFFFFFF);
  titleTxt->setBold(true);
  titleTxt->setHAlign(platform::HAlign::Center);
  titleTxt->setVAlign(platform::VAlign::Center);
  titleTxt->x = kTitleX;
  titleTxt->y = 1;
  descriptionTxt = platform::TextField::create(179, 172, "", "AlwaysTogether16", 16, 0xFFFFFF);
  descriptionTxt->setHAlign(platform::HAlign::Center);
  descriptionTxt->setVAlign(platform::VAlign::Center);
  descriptionTxt->setWordWrap(true);
  descriptionTxt->x = 4.5f;
  descriptionTxt->y = 48;
  lifeBg = world.images().getImage("lifeBarBg");
  lifeBg->name = "lifeBg";
  lifeBar = world.images().getImage("lifeBar");
  lifeBar->name = "lifeBar";
  lifeBg->x = kLifeX;
  lifeBg->y = kLifeY;
  lifeBar->x = kLifeX + 1;
  lifeBar->y = kLifeY + 1;
  lifeBg->visible = lifeBar->visible = false;
  holder->addChild(titleTxt);
  holder->addChild(descriptionTxt);
  holder->addChild(lifeBg);
  holder->addChild(lifeBar);
  compareHolder = std::make_shared<platform::Container>();
  compareHolder->touchable = false;
  compareHolder->visible = false;
  compareHolder->y = std::round(bg->height()) - 2;
  holder->addChild(compareHolder);
  world.layers().ui->addChild(holder);
  // A tapped hero or enemy tells the world; the tap bubbles up through it.
  clickListener_ = world.layers().main->addEventListener("spriteClick", [this](platform::Event& e) {
    if (Actor* const* shown = std::any_cast<Actor*>(&e.data)) showActor(*shown);
  });
}

InfoBox::~InfoBox() {
  world.layers().main->removeEventListener("spriteClick", clickListener_);
  holder->removeFromParent();
}

void InfoBox::showItem(const json& record) {
  kind = Kind::Item;
  actor.reset();
  widget_.reset();
  followsWidget_ = false;
  worn_ = false;
  data = record.is_object() ? record : json::object();
  lifeBg->visible = lifeBar->visible = false;
  showing();
}

void InfoBox::showWidget(const ItemUI& widget) {
  showItem(widget.data());
  // A widget no one shares (a test's own) is shown as a bare record.
  widget_ = widget.weak_from_this();
  followsWidget_ = !widget_.expired();
  widgetUID_ = widget.uid();
  board_ = &widget.board;
  worn_ = widget.type() == ItemPlace::Type::Equipment;
  refreshCompare();
}

json InfoBox::actorRecord(const Actor& shown) {
  json record = json::object();
  for (const char* key : {"name", "texture", "family", "type", "rarity"}) {
    if (shown.data.is_object() && shown.data.contains(key)) record[key] = shown.data[key];
  }
  record["stats"] = shown.stats.toJson();
  return record;
}

void InfoBox::showActor(Actor* shown) {
  if (!shown) return;
  kind = shown->isEnemy() ? Kind::Enemy : Kind::Hero;
  actor = shown;
  worn_ = false;
  widget_.reset();
  followsWidget_ = false;
  data = actorRecord(*shown);
  lifeBg->visible = lifeBar->visible = true;
  lifeBar->scaleX = shown->lifeMax > 0 ? std::max(0.0f, static_cast<float>(shown->life) / shown->lifeMax) : 0;
  showing();
}

void InfoBox::showing() {
  // Above everything else in the HUD.
  if (auto* layer = holder->parent()) layer->setChildIndex(holder.get(), layer->numChildren() - 1);
  visibleTimer = 0;
  visible = true;
  setContents();
  if (fade_ < 0.5f) {
    // From faded out it glides up into place.
    pos = getTargetPos();
    holder->x = pos.x;
    holder->y = pos.y + 50;
  }
}

std::string InfoBox::title() const {
  std::string text = ItemView(data).name();
  if (kind == Kind::Enemy) {
    Actor* shown = actor.get();
    if (shown && !shown->isBoss()) text += " lvl." + std::to_string(shown->level);
  } else if (kind == Kind::Item) {
    const int amount = ItemScaling::amount(data);
    if (amount > 1) return std::to_string(amount) + " " + text + "s";
    if (std::optional<double> level = RecordFields(data).number("level")) {
      if (world.party().reset > 0 || *level > 1) text += " lvl." + MyUtils::numberText(*level);
    }
  }
  return text;
}

std::string InfoBox::details() const {
  std::string text;
  if (kind == Kind::Hero || kind == Kind::Enemy) {
    Actor* shown = actor.get();
    if (shown && shown->ai) text += std::string(name(shown->ai->state)) + "\n";
  }
  if (ItemScaling::has(data, "soulbound")) text += "[SOULBOUND]\n";
  if (std::optional<double> charges = RecordFields(data).number("charges")) {
    text += MyUtils::numberText(*charges) + " combination charges\n";
  }
  if (const nlohmann::json& two = ItemScaling::get(data, "twoHanded"); !two.is_null() && two != false && two != 0) {
    text += " Two handed\n";
  }
  if (data.contains("stats")) {
    Actor* shown = actor.get();
    const bool item = kind == Kind::Item;
    text += statLines(data, item, shown ? shown->life : 0, shown ? shown->lifeMax : 0);
  }
  if (data.contains("effects")) text += effectLines(data["effects"], world.content());
  text += ItemView(data).description();
  return text;
}

void InfoBox::setPicture() {
  // A hero or enemy shows the picture it is drawn with.
  std::string pictureName;
  if (kind == Kind::Item) {
    if (!data.contains("texture")) return;
    const RecordFields fields(data);
    for (const char* part : {"type", "family"}) {
      if (auto text = fields.text(part)) pictureName += *text + "/";
    }
    pictureName += fields.text("texture").value_or("");
  } else if (Actor* shown = actor.get()) {
    pictureName = shown->texture;
  }
  // The picture is not given back to the pool: a sprite's body takes its
  // picture from there by the same name and keeps the position it finds.
  if (picture && pictureName != pictureName_) {
    picture->removeFromParent();
    picture.reset();
  }
  if (pictureName.empty() || !world.atlas().has(pictureName)) return;
  if (!picture) {
    picture = world.images().getImage(pictureName);
    pictureName_ = pictureName;
    picture->touchable = false;
    holder->addChildAt(picture, 1);
  }
  // A picture larger than the socket (a boss's) is shrunk into it.
  const float fit = std::min(1.0f, kPictureSize / std::max({picture->width(), picture->height(), 1.0f}));
  picture->setScale(fit);
  picture->x = kPictureX;
  picture->y = kPictureY;
  if (ItemView(data).is(Rarity::Combine)) {
    picture->scaleX = -fit;
    picture->x = kPictureX + picture->width();
  }
}

void InfoBox::setContents() {
  if (!ItemScaling::has(data, "name")) return;
  setPicture();
  // Only what changed is laid out again: a live box asks for this every frame.
  if (const std::string text = details(); text != descriptionTxt->text()) descriptionTxt->setText(text);
  uint32_t colour = 0xFFFFFF;
  if (auto rarity = ItemView(data).rarity()) {
    if (auto shade = world.content().rarityColour(*rarity)) {
      colour = static_cast<uint32_t>(std::clamp(*shade, 0.0, 16777215.0));
    }
  }
  titleTxt->color = colour;
  refreshCompare();
  const std::string heading = title();
  if (heading == titleTxt->text()) return;
  titleTxt->setText(heading);
  float size = kTitleSize;
  titleTxt->setFontSize(size);
  while (size > kSmallestTitle && (titleTxt->lineCount() > 1 || titleTxt->textBounds().width > kTitleWidth)) {
    size -= 2;
    titleTxt->setFontSize(size);
  }
}

platform::Point InfoBox::preferredPos() const {
  const Viewport& view = world.viewport();
  const Pointer& pointer = world.pointer();
  // The panel's size in whole units (its picture is drawn at a pixel density).
  const float w = std::round(bg->width()), h = height();
  const float px = static_cast<float>(pointer.globalX), py = static_cast<float>(pointer.globalY);
  const float margin = world.party().inventoryOpen() ? 320 : 220;
  const bool item = kind == Kind::Item;
  platform::Point at;
  if (item && py > view.height - margin) {
    at = {px - w / 2, py - h - 95};
  } else {
    at = {view.width - w - kSide, kTop};
  }
  at.x = std::clamp(at.x, 0.0f, std::max(0.0f, view.width - w));
  at.y = std::max(at.y, 0.0f);
  if (px > view.width - w - 20 && py < h + 60) at.x = 150;
  if (item && at.y + h > py) at.y = kTop;
  // Still over the pointer (an item in the middle of a short screen): beside
  // it instead, on the side with room.
  const platform::Rect box{at.x, at.y, w, h};
  if (box.contains(px, py)) at.x = px + 20 + w <= view.width ? px + 20 : std::max(0.0f, px - 20 - w);
  return at;
}

platform::Point InfoBox::getTargetPos() const {
  const platform::Point first = preferredPos();
  const std::vector<KeepClear> clear = keepClear ? keepClear() : std::vector<KeepClear>{};
  if (clear.empty()) return first;
  const Viewport& view = world.viewport();
  const float w = std::round(bg->width()), h = height();
  const float px = static_cast<float>(world.pointer().globalX), py = static_cast<float>(world.pointer().globalY);
  const platform::Point spots[] = {
      first,
      // Beside the pointer: right, left, above, below.
      {px + kBeside, py - h / 2},
      {px - kBeside - w, py - h / 2},
      {px - w / 2, py - h - kBeside},
      {px - w / 2, py + kBeside},
      // The corners of the screen.
      {view.width - w - kSide, kTop},
      {kSide, kTop},
      {view.width - w - kSide, view.height - h},
      // Last the one over the heroes' portraits.
      {kSide, view.height - h},
  };
  std::optional<platform::Point> best;
  float bestCost = 0;
  for (platform::Point at : spots) {
    at.x = std::clamp(at.x, 0.0f, std::max(0.0f, view.width - w));
    at.y = std::clamp(at.y, 0.0f, std::max(0.0f, view.height - h));
    const platform::Rect box{at.x, at.y, w, h};
    if (box.contains(px, py)) continue;
    float cost = 0;
    for (const KeepClear& c : clear) cost += overlapArea(box, c.rect) * (c.words ? kWordsWeight : 1);
    if (cost == 0) return at;
    if (!best || cost < bestCost) {
      best = at;
      bestCost = cost;
    }
  }
  return best.value_or(first);
}

platform::Rect InfoBox::shownRect() const {
  return {holder->x, holder->y, std::round(bg->width()), height()};
}

float InfoBox::height() const { return std::round(bg->height()) + compareHeight_; }

std::vector<std::pair<std::string, uint32_t>> InfoBox::compareTexts() const {
  std::vector<std::pair<std::string, uint32_t>> lines;
  if (!comparison) return lines;
  const ItemComparison& c = *comparison;
  std::string heading;
  if (c.replaced.empty()) {
    heading = compareHero + ": " + c.slot + " free";
  } else {
    heading = compareHero + ": instead of " + ItemView(c.replaced.front()).name();
    if (c.replaced.size() > 1) heading += " and " + ItemView(c.replaced.back()).name();
    // Which of the five rings.
    if (c.slot.rfind("ring", 0) == 0) heading += " (" + c.slot + ")";
  }
  lines.emplace_back(heading, 0xFFFFFF);
  if (c.changes.empty()) lines.emplace_back("the same stats", 0xFFFFFF);
  for (const ItemComparison::Change& change : c.changes) {
    lines.emplace_back(changeText(change.stat, change.change), change.better() ? kBetterColour : kWorseColour);
  }
  return lines;
}

void InfoBox::refreshCompare() {
  comparison.reset();
  compareHero.clear();
  if (kind == Kind::Item && !worn_) {
    if (Hero* hero = world.party().firstLivingHero()) {
      comparison = ItemComparison::of(data, hero->equipment);
      compareHero = hero->name;
    }
  }
  std::vector<std::pair<std::string, uint32_t>> lines = compareTexts();
  if (lines != shownCompare_) showCompare(std::move(lines));
}

void InfoBox::showCompare(std::vector<std::pair<std::string, uint32_t>> lines) {
  shownCompare_ = std::move(lines);
  compareHolder->removeChildren();
  compareLines.clear();
  compareHolder->visible = !shownCompare_.empty();
  compareHeight_ = 0;
  if (shownCompare_.empty()) return;
  const float w = std::round(bg->width());
  float y = kCompareTail + kComparePad;
  for (const auto& [text, colour] : shownCompare_) {
    auto field = platform::TextField::create(kCompareTextWidth, kCompareLine, text, "AlwaysTogether16", 16, colour);
    field->setHAlign(platform::HAlign::Center);
    field->setWordWrap(true);
    field->touchable = false;
    // A long heading takes the lines it needs.
    const float h = std::max(1, field->lineCount()) * kCompareLine;
    field->setBoxSize(kCompareTextWidth, h);
    field->x = (w - kCompareTextWidth) / 2;
    field->y = y;
    y += h;
    compareLines.push_back(field);
  }
  const float total = y + kComparePad;
  // A speech bubble turned over: its tail points up at the box.
  std::shared_ptr<platform::Container> bubble =
      BubblePicture::make(world.images().getImage("tooltipBg")->region(), w, total);
  bubble->touchable = false;
  bubble->scaleY = -1;
  bubble->y = total;
  compareHolder->addChild(bubble);
  for (const auto& field : compareLines) compareHolder->addChild(field);
  compareHeight_ = total - 2;
}

nlohmann::json InfoBox::compareJson() const {
  if (!comparison || !compareHolder->visible) return nullptr;
  json lines = json::array();
  // The first line is the heading.
  for (size_t i = 1; i < shownCompare_.size(); ++i) {
    const auto& [text, colour] = shownCompare_[i];
    json line = {{"text", text}};
    if (colour == kBetterColour) line["better"] = true;
    if (colour == kWorseColour) line["better"] = false;
    lines.push_back(line);
  }
  json replaced = json::array();
  for (const json& r : comparison->replaced) replaced.push_back(ItemView(r).name());
  return {{"hero", compareHero},
          {"slot", comparison->slot},
          {"replaces", replaced},
          {"heading", shownCompare_.front().first},
          {"lines", lines}};
}

void InfoBox::hide(int32_t delay) {
  if (delay <= 0) {
    visibleTimer = 0;
    visible = false;
    return;
  }
  if (visibleTimer == 0) visibleTimer = delay;
}

void InfoBox::update() {
  if (visibleTimer > 0 && --visibleTimer == 0) visible = false;
  if (visible) follow();
  // The hero's equipment may change under a box that stays (an item put on).
  if (visible && kind == Kind::Item) refreshCompare();
  // The box keeps its own fade: the HUD's rules that show or hide every
  // child of the layer at once never reveal a box that is not showing.
  fade_ += ((visible ? 1.0f : 0.0f) - fade_) * 0.4f;
  holder->alpha = fade_;
  if (fade_ <= 0) return;
  if (Actor* shown = actor.get()) {
    lifeBar->scaleX = shown->lifeMax > 0 ? std::max(0.0f, static_cast<float>(shown->life) / shown->lifeMax) : 0;
  }
  // A box on its way out stays where it is, as it does while its hide is pending.
  if (visible && visibleTimer == 0) pos = getTargetPos();
  holder->x = std::floor(holder->x + (pos.x - holder->x) * 0.2f);
  holder->y = std::floor(holder->y + (pos.y - holder->y) * 0.2f);
}

void InfoBox::follow() {
  if (kind == Kind::Item && followsWidget_) {
    std::shared_ptr<const ItemUI> widget = widget_.lock();
    // A host builds a new widget when its record changes (one of a stack
    // sold): the item is followed to the widget that holds it now.
    if ((!widget || !widget->image) && board_) {
      widget = board_->drag.getItemByUID(widgetUID_);
      widget_ = widget;
    }
    // Gone, taken off the screen, emptied or holding another item: the
    // item shown has left (sold, combined, used up).
    if (!widget || !widget->image || widget->isEmpty() || widget->uid() != widgetUID_) {
      hide(0);
      return;
    }
    if (widget->data() != data) {
      data = widget->data();
      setContents();
    }
  } else if (kind == Kind::Hero || kind == Kind::Enemy) {
    Actor* shown = actor.get();
    if (!shown || shown->dead) {
      hide(0);
      return;
    }
    data = actorRecord(*shown);
    setContents();
  }
}

std::string InfoBox::subject() const { return visible ? ItemView(data).name() : ""; }

std::string InfoBox::kindName() const {
  switch (kind) {
    case Kind::Item:
      return "item";
    case Kind::Hero:
      return "hero";
    case Kind::Enemy:
      return "enemy";
    case Kind::None:
      break;
  }
  return "";
}
