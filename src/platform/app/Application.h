#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/app/WindowListener.h"
#include "platform/app/WindowPlace.h"
#include "platform/display/Stage.h"
#include "platform/render/NullRenderBackend.h"
#include "platform/render/RenderContext.h"
#include "platform/system/OutputFile.h"

namespace platform {

class SdlWindow;
class Texture;

struct AppConfig {
  std::string title = "Marrowdeep";
  int width = 1280, height = 720;
  bool headless = false;  // no window: run as fast as possible, draw nothing
  bool fullscreen = false;
  bool fixedStep = false;  // hand exactly 1/60 s to every frame (repeatable runs)
  double framesPerSecond = 60;
  // Where the window was when the game last closed; when set it decides the
  // window's place, size and full screen instead of the three above.
  std::optional<WindowPlace> place = std::nullopt;
};

// The window (or its absence), the stage and the frame loop: one tick per
// rendered frame at a steady 60 frames per second, whatever the monitor does.
class Application : public WindowListener {
 public:
  Application();
  ~Application() override;

  bool init(const AppConfig& config, std::string* error);
  const AppConfig& config() const { return config_; }
  bool headless() const { return !window_; }

  Stage& stage() { return *stage_; }
  const std::shared_ptr<Stage>& stagePtr() { return stage_; }
  RenderContext& renderContext() { return render_; }

  // Called once per frame with the frame time in seconds.
  std::function<void(double)> onFrame;
  // Called between frames before onFrame (timers, audio bookkeeping).
  std::function<void()> betweenFrames;
  // Called after the stage size changed.
  std::function<void()> onStageResize;
  // Keys the application handles itself; return true to swallow the key.
  std::function<bool(KeyCode key, bool down)> onSystemKey;
  // Called when the window goes to the background (minimised, hidden, unfocused).
  std::function<void()> onBackground;
  // Called when the window comes back from the background.
  std::function<void()> onForeground;

  void run();
  // Runs exactly one frame (used by tests and the headless loop).
  void step(double dt);
  void quit() { quit_ = true; }
  bool quitting() const { return quit_; }
  uint64_t frameCount() const { return frames_; }
  // The last drawn frame: its draw calls and the time its update and drawing
  // took. Headless runs draw nothing and keep both at 0, so their state stays
  // the same from run to run.
  int lastDrawCalls() const { return lastDrawCalls_; }
  int64_t lastFrameMicros() const { return lastFrameMicros_; }

  // Draws the stage once and writes it as PNG; works with and without a window.
  // Only a regular file or a new name is written (see OutputFile).
  bool screenshot(const std::filesystem::path& path, OutputFile::Mode mode, std::string* error);
  void toggleFullscreen();
  // Where the window is now, to open it there next time; nothing without a window.
  std::optional<WindowPlace> windowPlace() const;
  void setSystemCursorVisible(bool visible);
  // The desktop screen filter applied to the whole frame.
  void setScreenFilter(bool enabled, float strength, float split);
  // Hands a picture to the window's renderer now rather than at its first draw.
  void preload(const std::shared_ptr<Texture>& texture);

  // WindowListener
  void onQuit() override { quit_ = true; }
  void onResize(int pixelWidth, int pixelHeight) override;
  void onPointer(TouchPhase phase, float px, float py, int touchId) override;
  void onKey(bool down, KeyCode key, bool repeat) override;
  void onSentToBackground() override {
    if (onBackground) onBackground();
  }
  void onBroughtToForeground() override {
    if (onForeground) onForeground();
  }

 private:
  AppConfig config_;
  std::shared_ptr<Stage> stage_;
  std::unique_ptr<SdlWindow> window_;
  NullRenderBackend nullBackend_;
  RenderContext render_;
  bool quit_ = false;
  uint64_t frames_ = 0;
  int lastDrawCalls_ = 0;
  int64_t lastFrameMicros_ = 0;
  bool filterOn_ = false;
  float filterStrength_ = 0, filterSplit_ = 0;
};

}  // namespace platform
