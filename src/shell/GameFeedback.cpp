/*
 * Passes the world's requests on to the parts that the game holds: sound, camera, backdrop,
 * particles, browser and tracker. Nothing is cached here. Each call looks the part up through the
 * shared game reference, so a part built later is used from the next call on. The texts and
 * bubbles are made in game.world instead, which must be set before floatText, say or label is
 * called.
 */
#include "shell/GameFeedback.h"

#include "platform/particles/ParticleSystem.h"
#include "platform/system/Juggler.h"
#include "platform/system/UsageTracker.h"
#include "platform/system/WebOpener.h"
#include "services/Camera.h"
#include "services/SoundManager.h"
#include "shell/Bg.h"
#include "shell/Game.h"
#include "ui/Message.h"
#include "ui/Tooltip.h"
#include "world/EntityHandle.h"
#include "world/SpriteEntity.h"
#include "world/World.h"
#include "world/WorldFlow.h"

bool GameFeedback::soundEnabled() const { return game.soundEnabled; }

// Switching off also stops the manager at once; switching on only sets the flag and restarts
// nothing here.
void GameFeedback::setSoundEnabled(bool on) {
  game.soundEnabled = on;
  if (!on && game.soundManager) game.soundManager->stop();
}

// Effects are dropped while time away is played, but the music calls below still go through.
void GameFeedback::sound(const std::string& effect, double volume) {
  if (game.soundManager && !game.catchingUp) game.soundManager->sfx(effect, volume);
}

void GameFeedback::playMusic(const std::string& track, bool fadeIn) {
  if (game.soundManager) game.soundManager->play(track, fadeIn);
}

void GameFeedback::stopMusic(bool keepPlaying) {
  if (game.soundManager) game.soundManager->stop(keepPlaying);
}

void GameFeedback::resumeMusic() {
  if (game.soundManager) game.soundManager->resume();
}

void GameFeedback::cameraShake(int duration, double strength) {
  if (game.camera) game.camera->shake(duration, strength);
}

void GameFeedback::cameraScale(double scale) {
  if (game.camera) game.camera->setScale(scale);
}

void GameFeedback::cameraMeasure() {
  if (game.camera) game.camera->updateLayerSize();
}

void GameFeedback::cameraFrame(double x, double y) {
  if (game.camera) game.camera->frame(x, y);
}

void GameFeedback::cameraFollow(const std::shared_ptr<platform::DisplayObject>& drawing) {
  if (game.camera) game.camera->target = drawing;
}

void GameFeedback::screenFlash() {
  if (game.bg) game.bg->flash();
}

void GameFeedback::criticalPulse() {
  if (game.bg) game.bg->critTimer = 6;
}

// Writes the same timer as criticalPulse, so the last call wins: a strength of 3 right after a
// critical pulse cuts its 6 to 3.
void GameFeedback::filterPulse(int32_t strength) {
  if (game.bg) game.bg->critTimer = strength;
}

// Covers a share of the remaining distance per call, so it must be repeated to arrive: from 0
// towards 0.8 with share 0.25, alpha becomes 0.2, then 0.35.
void GameFeedback::easeRedOverlay(double target, double share) {
  if (game.bg && game.bg->bgRojo)
    game.bg->bgRojo->alpha += static_cast<float>((target - game.bg->bgRojo->alpha) * share);
}

void GameFeedback::openPage(const std::string& url) {
  if (game.services.web) game.services.web->open(url);
}

bool GameFeedback::lowQuality() const { return game.quality == Quality::Low; }

// Replaces the count rather than adding to it, so a shorter hold overrides a longer one.
void GameFeedback::holdQualityCheck(int frames) { game.noQualityCheck = frames; }

void GameFeedback::runParticles(const std::shared_ptr<platform::ParticleEmitter>& emitter) {
  if (game.services.particles) game.services.particles->add(emitter);
}

void GameFeedback::floatText(const std::string& text, float x, float y, float size, int32_t life, uint32_t colour,
                             bool critical) {
  Message::show(*game.world, text, x, y, size, life, colour, critical);
}

Tooltip* GameFeedback::say(SpriteEntity& speaker, const std::string& text, bool autoRemove, double keep) {
  World& world = *game.world;
  // A speaker says one thing at a time: the new line takes the old one's place.
  for (Tooltip* said : world.flow().tooltips()) {
    // Runs before the new bubble is made, so the search cannot meet it.
    if (said->target.actor && said->hangsOver(speaker.image.get())) said->doRemove();
  }
  Tooltip* bubble = Tooltip::create(world, text, &speaker);
  // The old line is already gone here, and callers must expect null.
  if (!bubble) return nullptr;
  if (bubble->holder) bubble->holder->touchable = false;
  if (autoRemove) {
    // The bubble may be gone before the delay ends, for instance replaced by the speaker's next
    // line; the handle then yields null and the callback does nothing.
    EntityHandle<Tooltip> handle(bubble);
    world.juggler().delayedCall(
        [handle] {
          if (Tooltip* b = handle.get()) b->remove();
        },
        keep);
  }
  return bubble;
}

// Unlike say, this clears no earlier label, sets no timer and returns nothing to remove it by.
void GameFeedback::label(const std::string& text, const std::shared_ptr<TileEntity>& tile) {
  Tooltip::create(*game.world, text, tile);
}

void GameFeedback::trackBegin(double score, const std::string& text) {
  if (game.services.tracker) game.services.tracker->beginGame(score, text);
}

void GameFeedback::trackEnd(double score, const std::string& text) {
  if (game.services.tracker) game.services.tracker->endGame(score, text);
}

void GameFeedback::trackAlert(const std::string& text, double v1, double v2) {
  if (game.services.tracker) game.services.tracker->alert(text, v1, v2);
}

void GameFeedback::trackEvent(const std::string& text, const std::string& category) {
  if (game.services.tracker) game.services.tracker->customEvent(text, category);
}
