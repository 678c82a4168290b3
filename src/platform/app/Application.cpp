/*
 * Runs the program's frames and joins the stage to a window or, when headless, to no output at
 * all. init chooses between the two and must succeed before run. Each step passes window events to
 * the stage, calls the hooks and then draws if there is a window; run repeats this at the
 * configured rate until told to quit. The render state points at one backend at a time: the null
 * one, the window's, or a temporary one during a headless screenshot.
 */
#include "platform/app/Application.h"

#include <chrono>
#include <thread>

#include "platform/app/SdlWindow.h"
#include "platform/display/TouchEvent.h"
#include "platform/render/ImageCodec.h"
#include "platform/render/SoftwareRenderBackend.h"

namespace platform {

// Rendering starts on the null backend, which a headless run keeps; init switches to the window's
// once it is open.
Application::Application() : stage_(std::make_shared<Stage>()), render_(&nullBackend_) {}

Application::~Application() {
  // The stage is emptied while the window and its backend still exist, so display objects released
  // here do not outlive them.
  stage_->removeChildren();
  window_.reset();
}

bool Application::init(const AppConfig& config, std::string* error) {
  config_ = config;
  if (!config.headless) {
    window_ = SdlWindow::open(config.title, config.width, config.height, config.fullscreen,
                              config.place ? &*config.place : nullptr, error);
    if (!window_) return false;
    render_.setBackend(&window_->backend());
    int w = 0, h = 0;
    // The stage takes the window's real size in pixels, which can differ from the configured one,
    // for example in fullscreen or on a high-density display.
    window_->pixelSize(w, h);
    stage_->resize(w, h);
  } else {
    stage_->resize(config.width, config.height);
  }
  return true;
}

void Application::onResize(int pixelWidth, int pixelHeight) {
  stage_->resize(pixelWidth, pixelHeight);
  // Called after the stage has its new size, so the listener can lay things out by it.
  if (onStageResize) onStageResize();
}

void Application::onPointer(TouchPhase phase, float px, float py, int touchId) {
  stage_->touchPixels(phase, px, py, touchId);
}

void Application::onKey(bool down, KeyCode key, bool repeat) {
  // The system handler comes first, and by returning true it keeps the key from the stage. It is
  // not told whether the key is a repeat.
  if (onSystemKey && onSystemKey(key, down)) return;
  stage_->key(down, key, repeat);
}

void Application::step(double dt) {
  if (window_) window_->pollEvents(*this);
  if (betweenFrames) betweenFrames();
  // Taken after the events and the betweenFrames hook, so the frame time covers onFrame and
  // drawing alone.
  const auto start = std::chrono::steady_clock::now();
  if (onFrame) onFrame(dt);
  ++frames_;
  if (window_) {
    // Passed on at every frame, so a filter set before the window opened still takes effect.
    window_->backend().setScreenFilter(filterOn_, filterStrength_, filterSplit_);
    stage_->render(render_);
    lastDrawCalls_ = render_.drawCalls();
    lastFrameMicros_ =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start).count();
  }
}

void Application::run() {
  using clock = std::chrono::steady_clock;
  const auto period =
      std::chrono::duration_cast<clock::duration>(std::chrono::duration<double>(1.0 / config_.framesPerSecond));
  auto next = clock::now();
  auto last = clock::now();
  while (!quit_) {
    auto now = clock::now();
    double dt = std::chrono::duration<double>(now - last).count();
    last = now;
    // The first frame has no earlier one to measure from and would get a step near zero, so it
    // gets the nominal one, 0.02 s at 50 frames per second. With fixedStep every frame does.
    if (config_.fixedStep || frames_ == 0) dt = 1.0 / config_.framesPerSecond;
    step(dt);
    // Without a window there is no waiting: frames follow each other as fast as they can be
    // computed.
    if (!window_) continue;
    // Counted from the schedule, not from now, so a late frame shortens the next wait. At 50
    // frames per second a lag of up to 80 ms is made up this way, since sleeping until a past time
    // returns at once.
    next += period;
    now = clock::now();
    if (next < now - period * 4) next = now;  // a long hitch: don't race to catch up
    std::this_thread::sleep_until(next);
  }
}

bool Application::screenshot(const std::filesystem::path& path, OutputFile::Mode mode, std::string* error) {
  // Refused before drawing: a target that cannot be written costs no frame.
  if (std::string why = OutputFile::refusal(path, mode); !why.empty()) {
    if (error) *error = why;
    return false;
  }
  PixelBuffer pixels;
  if (window_) {
    // Must come before the render, as it is the frame drawn next that is read back.
    window_->backend().keepNextFrame();
    stage_->render(render_);
    if (!window_->backend().readPixels(pixels)) {
      if (error) *error = "the window gave no pixels";
      return false;
    }
  } else {
    SoftwareRenderBackend offscreen;
    render_.setBackend(&offscreen);
    stage_->render(render_);
    // Put back before the pixels are checked, so that neither way out leaves render_ pointing at
    // the local backend, which ends with this block.
    render_.setBackend(&nullBackend_);
    if (!offscreen.readPixels(pixels)) {
      if (error) *error = "the off-screen renderer gave no pixels";
      return false;
    }
  }
  // Every fourth byte is the alpha; setting it to 255 makes the saved picture fully opaque.
  for (size_t i = 3; i < pixels.rgba.size(); i += 4) pixels.rgba[i] = 255;
  return ImageCodec::writePng(pixels, path, mode, error);
}

void Application::toggleFullscreen() {
  if (window_) window_->toggleFullscreen();
}

std::optional<WindowPlace> Application::windowPlace() const {
  if (!window_) return std::nullopt;
  return window_->place();
}

void Application::setSystemCursorVisible(bool visible) {
  if (window_) window_->setSystemCursorVisible(visible);
}

void Application::preload(const std::shared_ptr<Texture>& texture) {
  if (window_ && texture) window_->backend().prepare(*texture);
}

void Application::setScreenFilter(bool enabled, float strength, float split) {
  // The values are just stored here; the next step with a window hands them to the backend.
  filterOn_ = enabled;
  filterStrength_ = strength;
  filterSplit_ = split;
}

}  // namespace platform
