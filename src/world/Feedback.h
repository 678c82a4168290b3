#pragma once
#include <cstdint>
#include <memory>
#include <string>

class SpriteEntity;
class TileEntity;
class Tooltip;
namespace platform {
class DisplayObject;
class ParticleEmitter;
}  // namespace platform

// What the world asks of its presentation: sounds and music, the camera, the
// screen's flashes, floating numbers, speech bubbles and door labels, and the
// usage-tracking events. The world never plays, moves or draws any of these
// itself; the game hands it an implementation that calls the real sound
// manager, camera, background, floating texts, bubbles and tracker. Every
// call takes effect at once, in the order the world makes them, so that the
// random draws some of them make (a shake, a sound variant, a text's drift)
// come in the same order every run.
class Feedback {
 public:
  virtual ~Feedback() = default;

  // Sound. "hit", "die" and "heal" pick one of their variants.
  // The player's sound switch (music and effects; saved with the game).
  virtual bool soundEnabled() const = 0;
  virtual void setSoundEnabled(bool on) = 0;
  virtual void sound(const std::string& effect, double volume) = 0;
  virtual void playMusic(const std::string& track, bool fadeIn) = 0;
  // With keepPlaying the track plays to its end but does not start again.
  virtual void stopMusic(bool keepPlaying) = 0;
  virtual void resumeMusic() = 0;

  // The camera.
  virtual void cameraShake(int duration, double strength) = 0;
  virtual void cameraScale(double scale) = 0;
  // Measures the world layer again (after a floor is built or rescaled).
  virtual void cameraMeasure() = 0;
  // Puts the view on the world point (x, y) at once.
  virtual void cameraFrame(double x, double y) = 0;
  // The drawing the view keeps in sight (the first hero's).
  virtual void cameraFollow(const std::shared_ptr<platform::DisplayObject>& drawing) = 0;

  // The screen.
  // The red flash of a hit.
  virtual void screenFlash() = 0;
  // The screen filter's pulse after a critical hit.
  virtual void criticalPulse() = 0;
  // The red overlay's alpha eases a share of the way to `target` (the title
  // screen's slow pulse).
  virtual void easeRedOverlay(double target, double share) { (void)target, (void)share; }
  // The screen filter's pulse at a given strength (switching the filter on).
  virtual void filterPulse(int32_t strength) { (void)strength; }
  // In the low quality setting tiles are drawn opaque.
  virtual bool lowQuality() const = 0;
  // The frame-time quality check waits that many frames (a new floor's first
  // frames are slow).
  virtual void holdQualityCheck(int frames) = 0;
  // Hands a new emitter to whatever advances the particles every frame.
  virtual void runParticles(const std::shared_ptr<platform::ParticleEmitter>& emitter) = 0;

  // Words over the world.
  // A floating text at (x, y) in the world layer: damage, healing, gold,
  // "level up!". A critical one is tinted and pops out larger.
  virtual void floatText(const std::string& text, float x, float y, float size, int32_t life, uint32_t colour,
                         bool critical) = 0;
  // A speech bubble over the speaker that takes no taps; with autoRemove it
  // goes after `keep` seconds on the world's scheduler, otherwise it stays.
  virtual Tooltip* say(SpriteEntity& speaker, const std::string& text, bool autoRemove, double keep) = 0;
  // A label over a tile (a door of the base); taps on it go to the tile.
  virtual void label(const std::string& text, const std::shared_ptr<TileEntity>& tile) = 0;

  // Opens a web page of the game's own (http and https only, and never in
  // scripted or windowless runs).
  virtual void openPage(const std::string& url) { (void)url; }

  // Usage tracking: a raid begins and ends, a notable moment, an event of a
  // category (kills, loot, equipment, level-ups ...).
  virtual void trackBegin(double score, const std::string& text) = 0;
  virtual void trackEnd(double score, const std::string& text) = 0;
  virtual void trackAlert(const std::string& text, double v1, double v2) = 0;
  virtual void trackEvent(const std::string& text, const std::string& category) = 0;
};
