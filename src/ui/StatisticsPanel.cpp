/*
 * Shows the party's statistics as two blocks of text columns, the counts at the left and the
 * deepest floors at the right. open() reads the figures once through fill(), which has
 * countLines() and floorLines() make rows of strings and show() join them into one multi-line text
 * per column, so the numbers stand still while the panel is open. A catcher as large as the
 * viewport lies under the panel; since the holder takes no touches, a tap anywhere reaches the
 * catcher and closes both.
 */
#include "ui/StatisticsPanel.h"

#include <algorithm>
#include <cstdio>

#include "actors/Party.h"
#include "core/ImagePool.h"
#include "core/MyUtils.h"
#include "platform/display/Container.h"
#include "platform/display/Image.h"
#include "platform/display/TextField.h"
#include "platform/display/TouchEvent.h"
#include "world/GameContent.h"
#include "world/Viewport.h"
#include "world/World.h"

namespace {

using Count = Statistics::Count;
using Totals = Statistics::Totals;

constexpr uint32_t kIvory = 0xF2E6C8, kGold = 0xFFD75A, kDim = 0xB8B0A0;
constexpr float kLineHeight = 18.1f;  // the 16-unit font's lines
constexpr float kFirstLine = 74;

// The counts, in the order they are shown. A reset starts a new since-reset
// column, whose own count of resets would always read 0: it shows a dash.
struct CountRow {
  const char* label;
  Count count;
  bool wholeGameOnly = false;
};
// The table's order is the order on screen, and countLines() hangs the gold line on the
// EnemiesKilled row: moving that row moves the gold, and dropping it drops both.
constexpr CountRow kCountRows[] = {
    {"Play time", Count::PlayTicks},       {"Time away", Count::AwayTicks},
    {"Enemies killed", Count::EnemiesKilled}, {"Bosses killed", Count::BossesKilled},
    {"Floors cleared", Count::FloorsCleared}, {"Raids won", Count::RaidsWon},
    {"Raids lost", Count::RaidsLost},     {"Items found", Count::ItemsFound},
    {"Items sold", Count::ItemsSold},     {"Items combined", Count::ItemsCombined},
    {"Resets", Count::Resets, true},      {"Taps on enemies", Count::EnemyTaps},
    {"Taps on heroes", Count::HeroTaps}};

std::string countText(const Totals& t, Count c) {
  const int64_t n = t[c];
  // These two counts are in ticks and are shown as a time; the others are plain numbers.
  if (c == Count::PlayTicks || c == Count::AwayTicks) return StatisticsPanel::duration(n);
  return MyUtils::ezNum(static_cast<double>(n));
}

std::shared_ptr<platform::TextField> column(platform::Container& into, float x, float y, float width, float height,
                                            platform::HAlign align, uint32_t colour) {
  auto field = platform::TextField::create(width, height, "", "AlwaysTogether16", 16, colour);
  field->setHAlign(align);
  field->setVAlign(platform::VAlign::Top);
  field->setWordWrap(false);
  field->touchable = false;
  field->x = x;
  field->y = y;
  into.addChild(field);
  return field;
}

// The three texts of a block of lines, one line of each per entry.
void show(const std::vector<StatisticsPanel::Line>& lines,
          const std::array<std::shared_ptr<platform::TextField>, 3>& fields) {
  // Each entry adds one line to all three texts, which keeps the columns level. The line break is
  // added only once a text has content, so the first entry's parts must not be empty, or that
  // column would sit one line too high.
  std::string texts[3];
  for (const StatisticsPanel::Line& line : lines) {
    const std::string* parts[3] = {&line.label, &line.game, &line.sinceReset};
    for (int i = 0; i < 3; ++i) texts[i] += (texts[i].empty() ? "" : "\n") + *parts[i];
  }
  for (int i = 0; i < 3; ++i) fields[static_cast<size_t>(i)]->setText(texts[i]);
}

}  // namespace

StatisticsPanel::StatisticsPanel(World& world, platform::Container& layer) : world_(world) {
  catcher = platform::TextField::create(world.viewport().width, world.viewport().height);
  catcher->name = "statsClose";
  catcher->visible = false;
  catcher->addEventListener(platform::TouchEvent::kType, [this](platform::Event& e) {
    if (static_cast<platform::TouchEvent&>(e).phase != platform::TouchPhase::Began) return;
    close();
    // The tap closes the panel only: the pause screen stays.
    e.stopPropagation();
  });
  layer.addChild(catcher);
  holder = std::make_shared<platform::Container>();
  holder->touchable = false;
  holder->visible = false;
  // Added after the catcher, so the panel is drawn over it.
  layer.addChild(holder);
  bg = world.images().getImage("statsPanel");
  bg->touchable = false;
  holder->addChild(bg);
  title = column(*holder, 0, 8, kWidth, 30, platform::HAlign::Center, kGold);
  title->setFontName("AlwaysTogether24");
  title->setFontSize(24);
  title->setText("Statistics");
  const float height = kHeight - kFirstLine - 10;
  // The column heads, then the columns.
  column(*holder, 200, 52, 110, 20, platform::HAlign::Right, kGold)->setText("Whole game");
  column(*holder, 310, 52, 102, 20, platform::HAlign::Right, kGold)->setText("Since reset");
  column(*holder, 436, 52, 130, 20, platform::HAlign::Left, kGold)->setText("Deepest floor");
  column(*holder, 560, 52, 50, 20, platform::HAlign::Right, kGold)->setText("Game");
  column(*holder, 612, 52, 52, 20, platform::HAlign::Right, kGold)->setText("Reset");
  // The x positions and widths repeat those of the heads above, so a column and its head must be
  // moved together.
  counts = {column(*holder, 18, kFirstLine, 200, height, platform::HAlign::Left, kIvory),
            column(*holder, 200, kFirstLine, 110, height, platform::HAlign::Right, kIvory),
            column(*holder, 310, kFirstLine, 102, height, platform::HAlign::Right, kIvory)};
  floors = {column(*holder, 436, kFirstLine, 130, height, platform::HAlign::Left, kIvory),
            column(*holder, 560, kFirstLine, 50, height, platform::HAlign::Right, kIvory),
            column(*holder, 612, kFirstLine, 52, height, platform::HAlign::Right, kIvory)};
  hint = column(*holder, 428, kHeight - 34, 244, 20, platform::HAlign::Center, kDim);
  hint->setText("Tap or Esc to close");
  layout();
}

StatisticsPanel::~StatisticsPanel() {
  // The layer shares ownership of both objects and would keep them alive. The catcher's listener
  // holds a pointer to this panel, so it must not stay behind in the layer.
  catcher->removeFromParent();
  holder->removeFromParent();
}

// Fills and places the panel before showing it, so neither old figures nor a position from an
// earlier viewport size appear.
void StatisticsPanel::open() {
  fill();
  layout();
  catcher->visible = true;
  holder->visible = true;
}

void StatisticsPanel::close() {
  catcher->visible = false;
  holder->visible = false;
}

// The holder's flag stands for the whole panel, so open() and close() must switch it together with
// the catcher's.
bool StatisticsPanel::opened() const { return holder->visible; }

void StatisticsPanel::layout() {
  const float W = world_.viewport().width, H = world_.viewport().height;
  catcher->setBoxSize(W, H);
  // Centred, but never at a negative position: in a viewport smaller than the panel the top left
  // corner stays in view and the rest runs over the far edges.
  holder->x = std::max(0.0f, (W - kWidth) / 2);
  holder->y = std::max(0.0f, (H - kHeight) / 2);
}

void StatisticsPanel::fill() {
  const Statistics& stats = world_.party().stats;
  show(countLines(stats), counts);
  show(floorLines(stats), floors);
}

// Makes one line per table row plus one for the gold, which is a field of its own in the totals
// and not a Count.
std::vector<StatisticsPanel::Line> StatisticsPanel::countLines(const Statistics& stats) {
  std::vector<Line> lines;
  for (const CountRow& row : kCountRows) {
    // The gold comes after the times.
    if (row.count == Count::EnemiesKilled)
      lines.push_back({"Gold earned", MyUtils::ezNum(stats.game().goldEarned), MyUtils::ezNum(stats.sinceReset().goldEarned)});
    lines.push_back({row.label, countText(stats.game(), row.count),
                     row.wholeGameOnly ? "-" : countText(stats.sinceReset(), row.count)});
  }
  return lines;
}

std::vector<StatisticsPanel::Line> StatisticsPanel::floorLines(const Statistics& stats) const {
  std::vector<Line> lines;
  // Floor 0 means none reached and shows as a dash.
  auto floor = [](int32_t f) { return f > 0 ? std::to_string(f) : std::string("-"); };
  for (int i = 0; i < Statistics::kDungeons; ++i) {
    const auto at = static_cast<size_t>(i);
    const DungeonRecord* dungeon = world_.content().dungeon(i);
    // A dungeon never entered keeps its name to itself.
    const bool seen = stats.game().bestFloor[at] > 0;
    lines.push_back({seen && dungeon ? dungeon->name : "???", floor(stats.game().bestFloor[at]),
                     floor(stats.sinceReset().bestFloor[at])});
  }
  return lines;
}

std::string StatisticsPanel::duration(int64_t ticks) {
  // Counts 60 ticks to a second and drops remainders. 5000 ticks are 83 seconds, shown as "1m
  // 23s"; 225000 ticks are 3750 seconds, shown as "1h 02m", because the seconds are left out from
  // one hour on.
  const int64_t seconds = ticks / 60, minutes = seconds / 60, hours = minutes / 60;
  char text[48];
  if (hours > 0)
    std::snprintf(text, sizeof text, "%lldh %02lldm", static_cast<long long>(hours), static_cast<long long>(minutes % 60));
  else if (minutes > 0)
    std::snprintf(text, sizeof text, "%lldm %02llds", static_cast<long long>(minutes),
                  static_cast<long long>(seconds % 60));
  else
    std::snprintf(text, sizeof text, "%llds", static_cast<long long>(seconds));
  return text;
}
