/*
 * Replays time away by calling Game::update() in a loop with a fixed step, a share of the ticks
 * per frame() call. The constructor leaves the title, takes the opening snapshot and sets the
 * shared flags (catching up, particles held, sound off); end() takes the closing snapshot and puts
 * them back, after all ticks or on a skip. The object then stays open with the summary until
 * close() is asked for and the next frame() drops the screen.
 */
#include "shell/AwayCatchUp.h"

#include <chrono>
#include <cmath>
#include <cstdio>

#include "flow/Controls.h"
#include "flow/Director.h"
#include "flow/Player.h"
#include "platform/particles/ParticleSystem.h"
#include "services/SoundManager.h"
#include "shell/Game.h"
#include "ui/AwayScreen.h"

namespace {

constexpr double kStep = 1.0 / AwaySummary::kTicksPerSecond;
constexpr double kDefaultLimit = 24 * 3600, kDefaultMinimum = 60;

// A missing section, a value that is not a number or a negative one gives the fallback; an
// explicit 0 is kept.
double awaySetting(const nlohmann::json& data, const char* key, double fallback) {
  const auto section = data.find("Away");
  if (section == data.end() || !section->is_object()) return fallback;
  const auto value = section->find(key);
  return value != section->end() && value->is_number() && value->get<double>() >= 0 ? value->get<double>() : fallback;
}

}  // namespace

double AwayCatchUp::limitSeconds(const nlohmann::json& data) { return awaySetting(data, "limitSeconds", kDefaultLimit); }

double AwayCatchUp::minimumSeconds(const nlohmann::json& data) {
  return awaySetting(data, "minimumSeconds", kDefaultMinimum);
}

AwayCatchUp::AwayCatchUp(Game& game, const Plan& plan, Pace pace) : game_(game), plan_(plan), pace_(pace) {
  total_ = static_cast<uint64_t>(std::llround(plan.playSeconds * AwaySummary::kTicksPerSecond));
  // Must come before the snapshot below, so that the summary compares against the state after the
  // title is left and auto-raid is set.
  begin();
  summary_ = std::make_unique<AwaySummary>(AwaySummary::Snapshot::of(*game_.director), plan.awaySeconds,
                                           plan.playSeconds, plan.autoRaid);
  screen_ = std::make_unique<AwayScreen>(
      *game_.world, [this] { skip(); }, [this] { close(); });
  setCatchingUp(true);
  platform::ParticleSystem::hold(true);
  // In a window the music waits for the end: what is only heard is not played meanwhile.
  soundWasOn_ = game_.soundEnabled;
  // stop(true) cancels the loop timer but leaves the channel running. With the switch off, play()
  // and sfx() return at once during the ticks.
  if (pace_ == Pace::Window && soundWasOn_) {
    game_.soundEnabled = false;
    if (game_.soundManager) game_.soundManager->stop(true);
  }
  game_.awayReport = report();
  screen_->setTab("Away\n" + AwaySummary::duration(plan.awaySeconds));
  showProgress();
  std::fprintf(stderr, "marrowdeep: away %s: playing %s\n", AwaySummary::duration(plan.awaySeconds).c_str(),
               AwaySummary::duration(plan.playSeconds).c_str());
}

// Needed when the object goes before end() has run: the flags live outside it and would stay set.
AwayCatchUp::~AwayCatchUp() {
  setCatchingUp(false);
  platform::ParticleSystem::hold(false);
}

// As a player coming back would: the title left, auto-raid switched on as it was.
void AwayCatchUp::begin() {
  Director& director = *game_.director;
  if (director.onTitle()) director.controls->startGame();
  // The party goes back to the dungeon it raided last (the save keeps it).
  if (plan_.autoRaid) director.player->switchAutoRaidOn();
}

void AwayCatchUp::playTicks(uint64_t count) {
  // Every tick gets the same step whatever the real time spent, so 3600 ticks are one minute of
  // game time.
  for (uint64_t i = 0; i < count; ++i) game_.update(kStep);
  played_ += count;
}

void AwayCatchUp::setCatchingUp(bool on) {
  game_.catchingUp = on;
  if (game_.director && game_.director->player) game_.director->player->stats.playingTimeAway = on;
}

void AwayCatchUp::frame() {
  // The close button's touch has ended: the screen goes between two frames.
  if (closeAsked_ && open()) {
    screen_.reset();
    game_.awayReport = report();
  }
  if (!playing()) return;
  if (pace_ == Pace::Headless) {
    // The min keeps played_ from passing total_, on which the unsigned subtractions here rely.
    // With 10000 ticks the frames play 3600, 3600 and 2800.
    playTicks(std::min(kHeadlessTicksPerFrame, total_ - played_));
  } else {
    // The clock is read every few hundred ticks, never in a tick.
    using clock = std::chrono::steady_clock;
    const auto until = clock::now() + std::chrono::duration_cast<clock::duration>(
                                          std::chrono::duration<double>(kWindowSecondsPerFrame));
    while (played_ < total_ && clock::now() < until) playTicks(std::min<uint64_t>(256, total_ - played_));
  }
  if (played_ >= total_) {
    end(false);
    return;
  }
  showProgress();
}

void AwayCatchUp::showProgress() {
  // A plan that rounds to 0 ticks counts as done instead of dividing by zero; the first frame()
  // then ends it.
  const double share = total_ ? static_cast<double>(played_) / static_cast<double>(total_) : 1;
  const double left = static_cast<double>(total_ - played_) / AwaySummary::kTicksPerSecond;
  const std::string line = "Playing the time you were away: " +
                           AwaySummary::duration(static_cast<double>(played_) / AwaySummary::kTicksPerSecond) +
                           " of " + AwaySummary::duration(plan_.playSeconds) +
                           (plan_.autoRaid ? "" : "\nAUTO was off: the party waits in the base.");
  screen_->showProgress(share, line, "Skip (" + AwaySummary::duration(left) + " lost)");
  if (pace_ != Pace::Headless) return;
  // A line whenever another tenth is done.
  const int tenths = static_cast<int>(share * 10);
  // tenthsTold_ holds the last tenth printed. A jump from 15% to 42% prints one line, for 40%.
  if (tenths <= tenthsTold_) return;
  tenthsTold_ = tenths;
  std::fprintf(stderr, "marrowdeep: away: %d%% played (%s of %s)\n", tenths * 10,
               AwaySummary::duration(static_cast<double>(played_) / AwaySummary::kTicksPerSecond).c_str(),
               AwaySummary::duration(plan_.playSeconds).c_str());
}

void AwayCatchUp::skip() {
  if (playing()) end(true);
}

void AwayCatchUp::end(bool skipped) {
  // Comes first because playing() turns false once the summary is finished, and the report and
  // lines below read the finished summary.
  summary_->finish(AwaySummary::Snapshot::of(*game_.director), played_, skipped);
  setCatchingUp(false);
  platform::ParticleSystem::hold(false);
  if (pace_ == Pace::Window && soundWasOn_) {
    // The switch must be on before resume(), since play() does nothing while it is off.
    game_.soundEnabled = true;
    if (game_.soundManager) game_.soundManager->resume();
  }
  game_.awayReport = report();
  const std::vector<std::string> lines = summary_->lines();
  for (const std::string& line : lines) std::fprintf(stderr, "marrowdeep: away: %s\n", line.c_str());
  screen_->showSummary(lines);
}

void AwayCatchUp::close() {
  // Only notes the wish: the call comes from the screen's own callback, and destroying the screen
  // here would delete it while it is still running.
  if (!playing()) closeAsked_ = true;
}

nlohmann::json AwayCatchUp::report() const {
  nlohmann::json j = summary_->toJson();
  j["playedTicks"] = played_;
  j["totalTicks"] = total_;
  j["open"] = open();
  return j;
}
