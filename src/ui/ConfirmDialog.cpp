/*
 * Shows a question and reports the answer through a callback. The dialog does not keep whether it
 * is open: the caller passes that to update() for each frame, which moves, fades and enables the
 * holder to match. Both halves share the holder's one listener, touch(), which picks the answer
 * from the touch's place on screen and not from the half that was hit.
 */
#include "ui/ConfirmDialog.h"

#include <cmath>
#include <utility>

#include "platform/display/TouchEvent.h"
#include "platform/render/TextureRegion.h"
#include "core/ImagePool.h"
#include "world/Feedback.h"
#include "world/Layers.h"
#include "world/Viewport.h"
#include "world/World.h"

ConfirmDialog::ConfirmDialog(World& context, std::function<void(bool)> answer)
    : world(context), answer_(std::move(answer)) {
  holder = std::make_shared<platform::Container>();
  holder->alpha = 0;
  holder->touchable = false;
  // Starts just below the bottom edge, the place update(false) sinks it to.
  holder->y = world.viewport().height;
  // The picture in two halves, so that each answer is a control of its own.
  const platform::TextureRegion whole = world.images().getImage("confirm")->region();
  yesHalf = platform::Image::create(platform::subRegion(whole, {0, 0, kWidth / 2, kHeight}));
  noHalf = platform::Image::create(platform::subRegion(whole, {kWidth / 2, 0, kWidth / 2, kHeight}));
  noHalf->x = kWidth / 2;
  yesHalf->name = "yes";
  noHalf->name = "no";
  txt = platform::TextField::create(184, 40, "Are you sure?", "AlwaysTogether16", 16, 0xFFFFFF);
  txt->setHAlign(platform::HAlign::Center);
  txt->setVAlign(platform::VAlign::Center);
  txt->touchable = false;
  txt->x = txt->y = 10;
  holder->addChild(yesHalf);
  holder->addChild(noHalf);
  holder->addChild(txt);
  holder->addEventListener(platform::TouchEvent::kType, [this](platform::Event& e) { touch(e); });
  world.layers().cursor->addChild(holder);
}

// The listener captures this, so the holder must leave the stage together with the dialog.
ConfirmDialog::~ConfirmDialog() { holder->removeFromParent(); }

void ConfirmDialog::setText(const std::string& question) { txt->setText(question); }

void ConfirmDialog::touch(platform::Event& event) {
  auto& t = static_cast<platform::TouchEvent&>(event);
  // Began and Ended stop here; touches in other phases travel on.
  if (t.phase == platform::TouchPhase::Began) event.stopPropagation();
  if (t.phase != platform::TouchPhase::Ended) return;
  event.stopPropagation();
  world.feedback().sound("button", 1);
  // The answer may close the dialog and ask again: it runs last.
  answer_(t.globalX < world.viewport().width / 2);
}

void ConfirmDialog::update(bool open) {
  const Viewport& view = world.viewport();
  if (!open) {
    // Taking off 30% of the rest only ever approaches 0. From 1 the alpha drops below 0.005 at the
    // 15th call, and the next line then ends the fade.
    if (holder->alpha > 0) holder->alpha += (0 - holder->alpha) * 0.3f;
    // Gone once it no longer shows: its answers are no controls on screen then.
    if (holder->alpha < 0.005f) holder->alpha = 0;
    holder->touchable = false;
    holder->y += (view.height - holder->y) * 0.2f;
    return;
  }
  holder->alpha += (1 - holder->alpha) * 0.3f;
  holder->touchable = true;
  // With a window 600 high the goal is 300 - 55.5 = 244.5, so the first step from 600 gives 528.9,
  // rounded below to 529.
  holder->y += (view.height / 2 - kHeight / 2 - holder->y) * 0.2f;
  holder->x = std::round(view.width / 2 - kWidth / 2);
  holder->y = std::round(holder->y);
}
