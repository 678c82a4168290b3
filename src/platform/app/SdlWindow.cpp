/*
 * Owns the SDL window and its renderer, and stands between SDL and the rest of the program. open
 * starts the video subsystem, fits a remembered or centred place to the displays present, then
 * creates the window and the renderer on it. pollEvents turns SDL events into WindowListener
 * calls, with pointer positions in pixels and keys mapped by keyCode. windowed_ holds the place
 * outside full screen: toggleFullscreen saves it on the way in and restores it on the way out, and
 * place reads it in between.
 */
#include "platform/app/SdlWindow.h"

#include <algorithm>
#include <utility>

#include <SDL.h>

#include "platform/app/Resources.h"
#include "platform/app/WindowListener.h"
#include "platform/display/TouchEvent.h"
#include "platform/render/ImageCodec.h"

namespace platform {

std::vector<WindowPlace::Display> SdlWindow::displays() {
  std::vector<WindowPlace::Display> out;
  const int count = SDL_GetNumVideoDisplays();
  for (int i = 0; i < count; ++i) {
    SDL_Rect r{0, 0, 0, 0};
    // An entry is added even when both queries fail, as an empty rectangle that WindowPlace::fit
    // skips, so that positions in the list stay equal to SDL's display indexes.
    if (SDL_GetDisplayUsableBounds(i, &r) != 0 && SDL_GetDisplayBounds(i, &r) != 0) r = {0, 0, 0, 0};
    const char* name = SDL_GetDisplayName(i);
    out.push_back({name ? name : "", r.x, r.y, r.w, r.h});
  }
  return out;
}

std::unique_ptr<SdlWindow> SdlWindow::open(const std::string& title, int width, int height, bool fullscreen,
                                           const WindowPlace* remembered, std::string* error) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    if (error) *error = std::string("cannot start the display: ") + SDL_GetError();
    return nullptr;
  }
  SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
  // With these two on, SDL could report one press both as a touch and as a mouse click, and
  // pollEvents would pass it on twice.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  // From here on a failed return destroys w, whose destructor closes what was opened and ends the
  // subsystems.
  std::unique_ptr<SdlWindow> w(new SdlWindow());
  // Always a place of its own, so that a window that starts in full screen
  // knows where to go back to, on the display it is shown on.
  const auto screens = displays();
  const WindowPlace place = remembered ? *remembered : WindowPlace::centered(screens, 0, width, height, fullscreen);
  const WindowPlace::Rect at = place.fit(screens, kMinWidth, kMinHeight);
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (place.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  w->window_ = SDL_CreateWindow(title.c_str(), at.x, at.y, at.w, at.h, flags);
  if (!w->window_) {
    if (error) *error = std::string("cannot open a window: ") + SDL_GetError();
    return nullptr;
  }
  SDL_SetWindowMinimumSize(w->window_, kMinWidth, kMinHeight);
  w->showIcon();
  w->windowed_ = {at.x, at.y, at.w, at.h};
  w->backend_ = SdlRenderBackend::forWindow(w->window_, error);
  if (!w->backend_) return nullptr;
  return w;
}

SdlWindow::~SdlWindow() {
  // The renderer belongs to the window and has to go first; left to the member's own destruction
  // it would outlive SDL_DestroyWindow.
  backend_.reset();
  if (window_) SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void SdlWindow::pixelSize(int& w, int& h) const {
  SDL_Renderer* r = SDL_GetRenderer(window_);
  // The fallback is in window units, which on a high-density display are fewer than the pixels.
  if (!r || SDL_GetRendererOutputSize(r, &w, &h) != 0) SDL_GetWindowSize(window_, &w, &h);
}

// Full screen is the window manager's to grant; without one the window would
// keep its size while SDL reports the screen's, and the game would draw for a
// size the window does not have. So the window is first moved and sized to
// cover the screen itself, and on the way back given its own place and size
// again, which a window manager does as well.
void SdlWindow::toggleFullscreen() {
  if (!(SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP)) {
    // Saved before the window is moved below, or the screen's own rectangle would be kept as the
    // place to go back to.
    SDL_GetWindowPosition(window_, &windowed_.x, &windowed_.y);
    SDL_GetWindowSize(window_, &windowed_.w, &windowed_.h);
    SDL_Rect screen;
    if (SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(window_), &screen) == 0) {
      SDL_SetWindowPosition(window_, screen.x, screen.y);
      SDL_SetWindowSize(window_, screen.w, screen.h);
    }
    SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
    return;
  }
  SDL_SetWindowFullscreen(window_, 0);
  SDL_SetWindowSize(window_, windowed_.w, windowed_.h);
  SDL_SetWindowPosition(window_, windowed_.x, windowed_.y);
}

// The game's icon in the window's title bar and the task list; a window
// without one only looks plainer, so a picture that fails to decode is passed over.
void SdlWindow::showIcon() {
  const auto png = Resources::get("icon.png");
  if (png.empty()) return;
  auto pixels = ImageCodec::decode(png);
  if (!pixels || pixels->empty()) return;
  // The surface only borrows the decoded pixels, so they have to outlive it. SDL keeps its own
  // copy for the icon, so both can go afterwards.
  SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(pixels->rgba.data(), pixels->width, pixels->height, 32,
                                                         pixels->width * 4, SDL_PIXELFORMAT_RGBA32);
  if (!icon) return;
  SDL_SetWindowIcon(window_, icon);
  SDL_FreeSurface(icon);
}

WindowPlace SdlWindow::place() const {
  Place now = windowed_;
  if (!(SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP)) {
    SDL_GetWindowPosition(window_, &now.x, &now.y);
    SDL_GetWindowSize(window_, &now.w, &now.h);
  }
  WindowPlace p;
  p.fullscreen = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  p.width = now.w;
  p.height = now.h;
  const auto screens = displays();
  // The display holding the windowed place's centre, else the one SDL names.
  int index = -1;
  // The right and bottom edges are left out, so a centre on the line between two displays counts
  // for one alone. A 1280x720 window at 2000,100 has its centre at 2640,460; on a 1920x1080
  // display at 1920,0 the stored position becomes 80,100.
  for (int i = 0; i < static_cast<int>(screens.size()) && index < 0; ++i) {
    const auto& d = screens[i];
    const int cx = now.x + now.w / 2, cy = now.y + now.h / 2;
    if (cx >= d.x && cx < d.x + d.w && cy >= d.y && cy < d.y + d.h) index = i;
  }
  if (index < 0) index = std::max(0, SDL_GetWindowDisplayIndex(window_));
  p.display = index;
  // With no displays listed the position stays 0,0 and the name empty.
  if (index < static_cast<int>(screens.size())) {
    p.displayName = screens[index].name;
    p.x = now.x - screens[index].x;
    p.y = now.y - screens[index].y;
  }
  return p;
}

void SdlWindow::setSystemCursorVisible(bool visible) { SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE); }

// Left and right modifiers share one game key. A letter keeps its distance from A: SDLK_c is two
// after SDLK_a and gives the key two after KeyCode::A. Keys matched nowhere, such as the keypad's
// Enter, give None, which pollEvents drops.
KeyCode SdlWindow::keyCode(int sdlKey) {
  // The letters, the digits and the function keys come in runs on both sides.
  if (sdlKey >= SDLK_a && sdlKey <= SDLK_z) return keyAfter(KeyCode::A, sdlKey - SDLK_a);
  if (sdlKey >= SDLK_0 && sdlKey <= SDLK_9) return keyAfter(KeyCode::Digit0, sdlKey - SDLK_0);
  if (sdlKey >= SDLK_F1 && sdlKey <= SDLK_F12) return keyAfter(KeyCode::F1, sdlKey - SDLK_F1);
  static constexpr std::pair<SDL_Keycode, KeyCode> kKeys[] = {
      {SDLK_LSHIFT, KeyCode::Shift},  {SDLK_RSHIFT, KeyCode::Shift},
      {SDLK_LCTRL, KeyCode::Control}, {SDLK_RCTRL, KeyCode::Control},
      {SDLK_LALT, KeyCode::Alt},      {SDLK_RALT, KeyCode::Alt},
      {SDLK_SPACE, KeyCode::Space},   {SDLK_LEFT, KeyCode::Left},
      {SDLK_UP, KeyCode::Up},         {SDLK_RIGHT, KeyCode::Right},
      {SDLK_DOWN, KeyCode::Down},     {SDLK_RETURN, KeyCode::Enter},
      {SDLK_ESCAPE, KeyCode::Escape}, {SDLK_BACKSPACE, KeyCode::Backspace},
      {SDLK_TAB, KeyCode::Tab}};
  for (const auto& [sdl, key] : kKeys) {
    if (sdl == sdlKey) return key;
  }
  return KeyCode::None;
}

void SdlWindow::pollEvents(WindowListener& listener) {
  SDL_Event e;
  int winW = 0, winH = 0, pixW = 0, pixH = 0;
  SDL_GetWindowSize(window_, &winW, &winH);
  pixelSize(pixW, pixH);
  // Mouse positions come in window units: with a 1280 wide window drawn at 2560 pixels sx is 2,
  // and a click at 100 is passed on as 200. A size of 0 gives 1 instead of a division by zero.
  float sx = winW > 0 ? static_cast<float>(pixW) / winW : 1, sy = winH > 0 ? static_cast<float>(pixH) / winH : 1;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT:
        listener.onQuit();
        break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
          // Measured again before the listener is told, so that later mouse events in the same
          // batch are scaled for the new size.
          pixelSize(pixW, pixH);
          SDL_GetWindowSize(window_, &winW, &winH);
          sx = winW > 0 ? static_cast<float>(pixW) / winW : 1;
          sy = winH > 0 ? static_cast<float>(pixH) / winH : 1;
          listener.onResize(pixW, pixH);
        } else if (e.window.event == SDL_WINDOWEVENT_MINIMIZED || e.window.event == SDL_WINDOWEVENT_HIDDEN ||
                   e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
          // One action can bring several of these events, such as minimising with a loss of focus,
          // so the listener may be called repeatedly without a return in between.
          listener.onSentToBackground();
        } else if (e.window.event == SDL_WINDOWEVENT_RESTORED || e.window.event == SDL_WINDOWEVENT_SHOWN ||
                   e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
          listener.onBroughtToForeground();
        }
        break;
      case SDL_APP_WILLENTERBACKGROUND:
        listener.onSentToBackground();
        break;
      case SDL_APP_DIDENTERFOREGROUND:
        listener.onBroughtToForeground();
        break;
      case SDL_MOUSEBUTTONDOWN:
        if (e.button.button == SDL_BUTTON_LEFT) {
          mouseDown_ = true;
          listener.onPointer(TouchPhase::Began, e.button.x * sx, e.button.y * sy, 0);
        }
        break;
      case SDL_MOUSEBUTTONUP:
        // A release counts only after a press seen here, so Ended is not sent without its Began.
        if (e.button.button == SDL_BUTTON_LEFT && mouseDown_) {
          mouseDown_ = false;
          listener.onPointer(TouchPhase::Ended, e.button.x * sx, e.button.y * sy, 0);
        }
        break;
      case SDL_MOUSEMOTION:
        listener.onPointer(mouseDown_ ? TouchPhase::Moved : TouchPhase::Hover, e.motion.x * sx, e.motion.y * sy, 0);
        break;
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP: {
        TouchPhase phase = e.type == SDL_FINGERDOWN ? TouchPhase::Began
                           : e.type == SDL_FINGERUP ? TouchPhase::Ended
                                                    : TouchPhase::Moved;
        // Finger positions run from 0 to 1 across the window: 0.25 at 1920 pixels gives 480. The
        // id is cut to 16 bits and raised by 1, so it cannot meet the mouse's 0.
        listener.onPointer(phase, e.tfinger.x * pixW, e.tfinger.y * pixH,
                           1 + static_cast<int>(e.tfinger.fingerId & 0xFFFF));
        break;
      }
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        const KeyCode key = keyCode(e.key.keysym.sym);
        if (key != KeyCode::None) listener.onKey(e.type == SDL_KEYDOWN, key, e.key.repeat != 0);
        break;
      }
      default:
        break;
    }
  }
}

}  // namespace platform
