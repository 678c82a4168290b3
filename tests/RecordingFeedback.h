/*
 * Stands in for the real presentation by turning each request into an entry in public lists that a
 * test reads afterwards. Most requests add a line to one shared list, which keeps the order across
 * different kinds, while typed lists beside it keep the arguments of sounds, shakes, texts and
 * speeches. Tracked events go only to their own list, and switching the sound or holding the
 * quality check adds no entry at all. The two flags answer the world's questions about sound and
 * quality, and a test may set them beforehand.
 */
#pragma once
// A presentation for tests of the world: it shows and plays nothing and notes
// what the world asked of it, in the order it was asked.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "world/Feedback.h"

class RecordingFeedback : public Feedback {
 public:
  // The members stand in the order in which floatText fills them by position, so reordering them
  // would mix up the values.
  struct Text {
    std::string text;
    float x, y, size;
    int32_t life;
    uint32_t colour;
    bool critical;
  };
  struct Speech {
    // The address of the entity passed to say, not owned; follow it only while that entity lives.
    const SpriteEntity* speaker;
    std::string text;
    bool autoRemove;
    double keep;
  };

  // Every call, by name, in order ("sound hit", "shake", "text 12" ...).
  std::vector<std::string> calls;
  std::vector<std::pair<std::string, double>> sounds;
  std::vector<std::pair<int, double>> shakes;
  std::vector<Text> texts;
  std::vector<Speech> speeches;
  std::vector<std::string> labels;
  // Tracked events as "category: text".
  std::vector<std::string> events;
  // The music track asked for last.
  std::string lastTrack;
  bool soundOn = true;
  bool low = false;

  // The floating texts' words, in order.
  std::vector<std::string> textWords() const {
    std::vector<std::string> words;
    for (const Text& t : texts) words.push_back(t.text);
    return words;
  }

  bool soundEnabled() const override { return soundOn; }
  void setSoundEnabled(bool on) override { soundOn = on; }
  // Notes the request even while soundOn is false, so an entry shows that the world asked, not
  // that sound was enabled.
  void sound(const std::string& effect, double volume) override {
    sounds.emplace_back(effect, volume);
    calls.push_back("sound " + effect);
  }
  void playMusic(const std::string& track, bool) override {
    lastTrack = track;
    calls.push_back("music " + track);
  }
  // Leaves lastTrack as it was, so that field alone does not tell whether music was stopped later.
  void stopMusic(bool) override { calls.push_back("stop music"); }
  void resumeMusic() override { calls.push_back("resume music"); }
  void cameraShake(int duration, double strength) override {
    shakes.emplace_back(duration, strength);
    calls.push_back("shake");
  }
  void cameraScale(double) override { calls.push_back("camera scale"); }
  void cameraMeasure() override { calls.push_back("camera measure"); }
  void cameraFrame(double, double) override { calls.push_back("camera frame"); }
  void cameraFollow(const std::shared_ptr<platform::DisplayObject>&) override { calls.push_back("camera follow"); }
  void screenFlash() override { calls.push_back("flash"); }
  void criticalPulse() override { calls.push_back("critical pulse"); }
  bool lowQuality() const override { return low; }
  void holdQualityCheck(int) override {}
  void runParticles(const std::shared_ptr<platform::ParticleEmitter>&) override { calls.push_back("particles"); }
  void floatText(const std::string& text, float x, float y, float size, int32_t life, uint32_t colour,
                 bool critical) override {
    texts.push_back({text, x, y, size, life, colour, critical});
    calls.push_back("text " + text);
  }
  Tooltip* say(SpriteEntity& speaker, const std::string& text, bool autoRemove, double keep) override {
    speeches.push_back({&speaker, text, autoRemove, keep});
    calls.push_back("say " + text);
    // There is no tooltip to hand out, so code that uses the result has to cope with null.
    return nullptr;
  }
  void label(const std::string& text, const std::shared_ptr<TileEntity>&) override {
    labels.push_back(text);
    calls.push_back("label " + text);
  }
  // The number is dropped, and "begin" takes the place a category has in trackEvent, so a category
  // of that name would look the same.
  void trackBegin(double, const std::string& text) override { events.push_back("begin: " + text); }
  void trackEnd(double, const std::string& text) override { events.push_back("end: " + text); }
  void trackAlert(const std::string& text, double, double) override { events.push_back("alert: " + text); }
  void trackEvent(const std::string& text, const std::string& category) override {
    events.push_back(category + ": " + text);
  }
};
