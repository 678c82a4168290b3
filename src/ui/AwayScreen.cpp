/*
 * Builds the pictures and texts of the screen once, in the constructor, and afterwards only
 * switches between two looks. showProgress() brings up the bar and the skip button, showSummary()
 * the close button in the same place. Both set the visible flags first and then call layout(),
 * which reads bar->visible to tell which look it is placing. Positions follow the window size as
 * it was at the last such call, and share_ carries the progress to the bar's width.
 */
#include "ui/AwayScreen.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "core/ImagePool.h"
#include "platform/display/TouchEvent.h"
#include "world/Feedback.h"
#include "world/Layers.h"
#include "world/Viewport.h"
#include "world/World.h"

namespace {

constexpr float kPanelWidth = 620, kPanelHeight = 330;
constexpr float kBarWidth = 520, kBarHeight = 22;
constexpr float kButtonWidth = 300, kButtonHeight = 44;
// The tab at the top left of the panel picture, as the panel is stretched.
constexpr float kTabWidth = 160, kTabHeight = 50;
constexpr uint32_t kOutline = 0x0B0A0D;

}  // namespace

AwayScreen::AwayScreen(World& world, std::function<void()> skip, std::function<void()> close)
    : world_(world), skip_(std::move(skip)), close_(std::move(close)) {
  holder = std::make_shared<platform::Container>();
  holder->name = "awayScreen";
  // picture() and text() append to the holder, so the order of these calls is the drawing order:
  // the backdrop lowest, each label after its button.
  backdrop = picture("bgInfo");
  backdrop->color = 0x000000;
  backdrop->alpha = 0.85f;
  panel = picture("bgInfo");
  barBg = picture("lifeBarBg");
  bar = picture("lifeBar");
  // The panel's tab holds how long the player was away, the heading runs beside it.
  tab = text(kTabWidth, kTabHeight, 18, 0xFFFFFF);
  heading = text(kPanelWidth - kTabWidth - 30, 40, 32, 0xFFDD66);
  body = text(kPanelWidth - 40, 190, 18, 0xFFFFFF);
  skipBtn = picture("tooltipBg");
  skipBtn->name = "awaySkip";
  skipTxt = text(kButtonWidth, kButtonHeight, 18, 0xFFFFFF);
  closeBtn = picture("tooltipBg");
  closeBtn->name = "awayClose";
  closeTxt = text(kButtonWidth, kButtonHeight, 22, 0xFFFFFF);
  closeTxt->setText("Close");
  button(skipBtn, [this] { skip_(); });
  button(closeBtn, [this] { close_(); });
  // Whatever is touched on the screen goes no further.
  holder->addEventListener(platform::TouchEvent::kType, [](platform::Event& e) { e.stopPropagation(); });
  // At index 0 the screen lies beneath whatever else the cursor layer holds.
  const auto& top = world_.layers().cursor;
  if (top) top->addChildAt(holder, 0);
  // Must come after all parts are made, since layout() places every one of them.
  showProgress(0, "", "");
}

AwayScreen::~AwayScreen() { holder->removeFromParent(); }

std::shared_ptr<platform::Image> AwayScreen::picture(const char* name) {
  // A new image over the pooled region: the backdrop and the panel show the same picture at once,
  // each with its own size and colour.
  auto image = platform::Image::create(world_.images().getImage(name)->region());
  holder->addChild(image);
  return image;
}

std::shared_ptr<platform::TextField> AwayScreen::text(float width, float height, float size, uint32_t colour) {
  auto field = platform::TextField::create(width, height, "", "AlwaysTogether24", size, colour);
  field->setOutline(kOutline, 0.6f);
  field->setHAlign(platform::HAlign::Center);
  field->setVAlign(platform::VAlign::Center);
  field->setWordWrap(true);
  // Labels lie over the buttons and must let touches through to the image that has the listener.
  field->touchable = false;
  holder->addChild(field);
  return field;
}

void AwayScreen::button(const std::shared_ptr<platform::Image>& image, std::function<void()> action) {
  // The listener keeps a bare pointer to its own image; a shared one would be a cycle that keeps
  // the image alive.
  image->addEventListener(platform::TouchEvent::kType, [this, image = image.get(), action = std::move(action)](
                                                           platform::Event& e) {
    e.stopPropagation();
    if (static_cast<platform::TouchEvent&>(e).phase != platform::TouchPhase::Began || !image->visible) return;
    world_.feedback().sound("button", 1);
    action();
  });
}

void AwayScreen::setTab(const std::string& text) { tab->setText(text); }

void AwayScreen::showProgress(double share, const std::string& line, const std::string& skipLabel) {
  share_ = std::clamp(share, 0.0, 1.0);
  heading->setText("Welcome back!");
  body->setText(line);
  skipTxt->setText(skipLabel);
  for (auto* shown : {&barBg, &bar, &skipBtn}) (*shown)->visible = true;
  skipTxt->visible = true;
  closeBtn->visible = closeTxt->visible = false;
  layout();
}

void AwayScreen::showSummary(const std::vector<std::string>& lines) {
  std::string joined;
  // The break goes before a line, and only once there is text: "a", "b" gives "a\nb", and no lines
  // give an empty body.
  for (const std::string& l : lines) joined += (joined.empty() ? "" : "\n") + l;
  heading->setText("While you were away");
  body->setText(joined);
  barBg->visible = bar->visible = skipBtn->visible = skipTxt->visible = false;
  closeBtn->visible = closeTxt->visible = true;
  layout();
}

void AwayScreen::layout() {
  const Viewport& view = world_.viewport();
  const auto stretch = [](platform::DisplayObject& o, float x, float y, float w, float h) {
    o.x = std::round(x);
    o.y = std::round(y);
    o.setWidth(w);
    o.setHeight(h);
  };
  stretch(*backdrop, -10, -10, view.width + 20, view.height + 20);
  const float px = std::round(view.width / 2 - kPanelWidth / 2), py = std::round(view.height / 2 - kPanelHeight / 2);
  stretch(*panel, px, py, kPanelWidth, kPanelHeight);
  tab->x = px + 10;
  tab->y = py + 8;
  // The heading is 430 wide and starts at 180, so it ends 10 short of the panel's right edge.
  heading->x = px + kTabWidth + 20;
  heading->y = py + 14;
  const bool playing = bar->visible;
  const float barX = px + (kPanelWidth - kBarWidth) / 2, barY = py + 80;
  stretch(*barBg, barX, barY, kBarWidth, kBarHeight);
  // The fill sits 2 units inside its frame: a share of 0.5 gives 516 * 0.5 = 258, and a share of 0
  // still leaves 1 unit.
  stretch(*bar, barX + 2, barY + 2, std::max(1.0f, static_cast<float>((kBarWidth - 4) * share_)), kBarHeight - 4);
  // The summary's box runs from 72 to 262 in the panel, just above the button at 270; during
  // progress it starts at 112, below the bar.
  body->setBoxSize(kPanelWidth - 40, playing ? 90 : 190);
  body->x = px + 20;
  body->y = playing ? barY + kBarHeight + 10 : py + 72;
  const float bx = px + (kPanelWidth - kButtonWidth) / 2, by = py + kPanelHeight - kButtonHeight - 16;
  for (auto* b : {&skipBtn, &closeBtn}) stretch(**b, bx, by, kButtonWidth, kButtonHeight);
  for (auto* t : {&skipTxt, &closeTxt}) {
    (*t)->x = bx;
    (*t)->y = by;
  }
}
