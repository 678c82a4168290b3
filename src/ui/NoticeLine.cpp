/*
 * Shows one text field over the interface, ages it by a frame per update() and takes it off the
 * layer when its fade ends. The field is created by the first show() and reused afterwards.
 */
#include "ui/NoticeLine.h"

#include "world/Layers.h"
#include "world/Viewport.h"
#include "world/World.h"

namespace {
constexpr float kHeight = 30;
constexpr uint32_t kOutline = 0x0B0A0D;
}  // namespace

NoticeLine::NoticeLine(World& world) : world_(world) {}

NoticeLine::~NoticeLine() {
  if (field) field->removeFromParent();
}

void NoticeLine::show(const std::string& text) {
  const float width = world_.viewport().width;
  if (!field) {
    field = platform::TextField::create(width, kHeight, "", "AlwaysTogether24", 18, 0xFFDD66);
    field->name = "notice";
    field->setOutline(kOutline, 0.6f);
    field->setHAlign(platform::HAlign::Center);
    field->setWordWrap(false);
    field->touchable = false;
  }
  field->setBoxSize(width, kHeight);
  field->setText(text);
  field->x = 0;
  // Below the purse, clear of the doors' labels.
  field->y = 84;
  field->alpha = 1;
  field->visible = true;
  // A finished fade took the field off its layer, so it is added again; a line still showing is
  // already there and keeps its place.
  if (world_.layers().ui && field->parent() != world_.layers().ui.get()) world_.layers().ui->addChild(field);
  age_ = 0;
}

void NoticeLine::update() {
  if (!field || !field->visible) return;
  ++age_;
  // Age 360 is still fully opaque, 390 is at half and 420 reaches zero.
  if (age_ > kHold) field->alpha = std::max(0.0f, 1.0f - static_cast<float>(age_ - kHold) / kFade);
  if (age_ >= kHold + kFade) {
    field->visible = false;
    field->removeFromParent();
  }
}

std::string NoticeLine::shown() const { return field && field->visible ? field->text() : ""; }
