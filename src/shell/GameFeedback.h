#pragma once
#include "world/Feedback.h"

class Game;

// The world's presentation in the game: the sound manager, the camera, the
// background's flashes, the quality check, the floating texts, the bubbles
// and the usage tracker. Each call does what the world did with them directly
// before, with the same arguments; a part the game has not built (yet) is
// skipped.
class GameFeedback : public Feedback {
 public:
  explicit GameFeedback(Game& game) : game(game) {}

  Game& game;

  bool soundEnabled() const override;
  void setSoundEnabled(bool on) override;
  void sound(const std::string& effect, double volume) override;
  void playMusic(const std::string& track, bool fadeIn) override;
  void stopMusic(bool keepPlaying) override;
  void resumeMusic() override;

  void cameraShake(int duration, double strength) override;
  void cameraScale(double scale) override;
  void cameraMeasure() override;
  void cameraFrame(double x, double y) override;
  void cameraFollow(const std::shared_ptr<platform::DisplayObject>& drawing) override;

  void screenFlash() override;
  void criticalPulse() override;
  void filterPulse(int32_t strength) override;
  void easeRedOverlay(double target, double share) override;
  bool lowQuality() const override;
  void holdQualityCheck(int frames) override;
  void runParticles(const std::shared_ptr<platform::ParticleEmitter>& emitter) override;

  void floatText(const std::string& text, float x, float y, float size, int32_t life, uint32_t colour,
                 bool critical) override;
  Tooltip* say(SpriteEntity& speaker, const std::string& text, bool autoRemove, double keep) override;
  void label(const std::string& text, const std::shared_ptr<TileEntity>& tile) override;

  void openPage(const std::string& url) override;

  void trackBegin(double score, const std::string& text) override;
  void trackEnd(double score, const std::string& text) override;
  void trackAlert(const std::string& text, double v1, double v2) override;
  void trackEvent(const std::string& text, const std::string& category) override;
};
