/*
 * Owns the SDL window and renderer and connects them to a Stage. pump_events drains SDL's queue
 * through handle_event, which sorts events into window state, keys, text and pointers; pointer
 * positions are converted to stage coordinates before the stage sees them. present draws the stage
 * and shows the frame. The size and position of the plain window are kept apart from the
 * fullscreen state, so that leaving fullscreen and placement() can both go back to them.
 */
#include "client/platform/render/window_display.h"

#include <SDL_image.h>

#include "client/platform/display/stage.h"
#include "client/platform/display/text_field.h"
#include "client/platform/render/key_codes.h"
#include "client/platform/window_placement.h"

namespace boomgrid {

WindowDisplay::Opened WindowDisplay::open(WindowOptions options) {
  // Touches and the mouse are told apart by SDL; neither should imitate the other.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  std::unique_ptr<WindowDisplay> display(new WindowDisplay(std::move(options)));
  // The constructor stops at the first step that fails, so testing in the same order finds that
  // step. The error text is copied into the string before display is destroyed.
  if (!display->video_.ok) return {nullptr, std::string("no video: ") + SDL_GetError()};
  if (!display->window_) return {nullptr, std::string("no window: ") + SDL_GetError()};
  if (!display->renderer_) return {nullptr, std::string("no renderer: ") + SDL_GetError()};
  return {std::move(display), {}};
}

namespace {

constexpr int stage_pixels_w = 735, stage_pixels_h = 450;

// A stored position is used only while the window's centre is still on one
// of the displays (a second screen may be gone).
bool on_a_display(const WindowPlacement& p) {
  // Example: a window at x = 1900, 735 wide, has its centre at 2267, which is off a single display
  // 1920 wide.
  const SDL_Point centre{p.x + p.width / 2, p.y + p.height / 2};
  for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
    SDL_Rect bounds{};
    if (SDL_GetDisplayBounds(i, &bounds) == 0 && SDL_PointInRect(&centre, &bounds)) return true;
  }
  return false;
}

// A stored size is taken as it is. Without one the window gets a whole multiple of the stage, for
// example 1470x900 for n = 2.
WindowPlacement first_placement(WindowPlacement wanted) {
  if (wanted.width > 0 && wanted.height > 0) return wanted;
  SDL_Rect desktop{0, 0, stage_pixels_w, stage_pixels_h};
  (void)SDL_GetDisplayBounds(0, &desktop);
  const int n = whole_stage_multiple(desktop.w, desktop.h);
  wanted.width = stage_pixels_w * n;
  wanted.height = stage_pixels_h * n;
  // A position without a size is dropped, so the window opens centred.
  wanted.positioned = false;
  return wanted;
}

}  // namespace

// Cannot report failure itself: it returns early and leaves the later members empty, which open()
// checks. Fullscreen comes last because set_fullscreen needs the window, the renderer and a
// remembered plain placement.
WindowDisplay::WindowDisplay(WindowOptions options)
    : images_(options.images_dir, options.trace),
      fonts_(options.fonts, options.trace),
      device_lifecycle_(options.device_lifecycle) {
  if (!video_.ok) return;
  const WindowPlacement placement = first_placement(options.placement);
  const bool placed = placement.positioned && on_a_display(placement);
  // Only the position depends on the displays; a stored size is used even when the window has to
  // be centred.
  window_.reset(SDL_CreateWindow(options.title.c_str(), placed ? placement.x : SDL_WINDOWPOS_CENTERED,
                                 placed ? placement.y : SDL_WINDOWPOS_CENTERED, placement.width, placement.height,
                                 SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI));
  if (!window_) return;
  Uint32 flags = options.software_renderer ? SDL_RENDERER_SOFTWARE : SDL_RENDERER_ACCELERATED;
  if (options.vsync) flags |= SDL_RENDERER_PRESENTVSYNC;
  sdl_renderer_.reset(SDL_CreateRenderer(window_.get(), -1, flags));
  // Without a working accelerated renderer the window falls back to software, and then without
  // vsync.
  if (!sdl_renderer_ && !options.software_renderer) sdl_renderer_.reset(SDL_CreateRenderer(window_.get(), -1, SDL_RENDERER_SOFTWARE));
  if (!sdl_renderer_) return;
  renderer_ = std::make_unique<SdlRenderer>(sdl_renderer_.get(), images_, fonts_);
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(sdl_renderer_.get(), &w, &h);
  renderer_->fit_view(w, h);
  // SDL 2 can start with text input already on; from here sync_text_input decides.
  SDL_StopTextInput();
  windowed_ = placement;
  // Replaces the wanted placement with what the window really got, before fullscreen can hide it.
  remember_windowed_placement();
  if (placement.fullscreen) set_fullscreen(true);
}

// Takes things down in the reverse order of their making: the SDL renderer draws into the window,
// so it has to go first.
WindowDisplay::~WindowDisplay() {
  if (text_input_on_) SDL_StopTextInput();
  renderer_.reset();  // its textures belong to the SDL renderer
  sdl_renderer_.reset();
  window_.reset();
}

Point WindowDisplay::stage_point_from_window(float x, float y) const {
  int ww = 1, wh = 1, ow = 1, oh = 1;
  SDL_GetWindowSize(window_.get(), &ww, &wh);
  // Example: a window 735 points wide with 1470 output pixels turns x = 100 into 200 before
  // to_stage takes off the view's scale and offset.
  SDL_GetRendererOutputSize(sdl_renderer_.get(), &ow, &oh);
  // Window points to output pixels (they differ on high-density screens).
  return renderer_->to_stage(x * static_cast<float>(ow) / static_cast<float>(ww),
                             y * static_cast<float>(oh) / static_cast<float>(wh));
}

// Gives each finger a small number for as long as it is down. A move or release of a finger that
// was not seen going down gets -1, which the caller ignores.
int WindowDisplay::touch_id(SDL_FingerID finger, bool create) {
  if (const auto it = fingers_.find(finger); it != fingers_.end()) return it->second;
  if (!create) return -1;
  return fingers_[finger] = next_touch_id_++;
}

// Several events can report the same change, so only a real change runs a callback.
void WindowDisplay::set_active(bool active) {
  if (active == active_) return;
  // Set before the callback, so code run by it already sees the new state.
  active_ = active;
  const auto& callback = active ? on_activate : on_deactivate;
  if (callback) {
    // A copy is run, so the callback may replace or clear its own slot while it is running.
    const auto run = callback;
    run();
  }
}

void WindowDisplay::handle_window_event(const SDL_WindowEvent& event) {
  switch (event.event) {
    case SDL_WINDOWEVENT_FOCUS_LOST:
      // On the desktop the game goes on while another window has the focus.
      if (device_lifecycle_) set_active(false);
      break;
    case SDL_WINDOWEVENT_MINIMIZED:
    case SDL_WINDOWEVENT_HIDDEN: set_active(false); break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED: set_active(true); break;
    case SDL_WINDOWEVENT_SIZE_CHANGED: {
      int w = 0, h = 0;
      SDL_GetRendererOutputSize(sdl_renderer_.get(), &w, &h);
      renderer_->fit_view(w, h);
      remember_windowed_placement();
      break;
    }
    case SDL_WINDOWEVENT_MOVED: remember_windowed_placement(); break;
    default: break;
  }
}

void WindowDisplay::remember_windowed_placement() {
  const Uint32 state = SDL_GetWindowFlags(window_.get());
  // Only a plain window is remembered; a maximised, minimised or fullscreen size would overwrite
  // the one to go back to.
  if (fullscreen_ || (state & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MINIMIZED | SDL_WINDOW_MAXIMIZED)) != 0) return;
  int w = 0, h = 0;
  SDL_GetWindowSize(window_.get(), &w, &h);
  // Just after fullscreen the window may still report the whole screen's
  // size: not a size the player gave the window.
  SDL_Rect screen{};
  const int display = SDL_GetWindowDisplayIndex(window_.get());
  // Example: 1024x768 on a 1024x768 screen is ignored, 735x450 is stored.
  if (display >= 0 && SDL_GetDisplayBounds(display, &screen) == 0 && w == screen.w && h == screen.h) return;
  windowed_.width = w;
  windowed_.height = h;
  SDL_GetWindowPosition(window_.get(), &windowed_.x, &windowed_.y);
  windowed_.positioned = true;
}

void WindowDisplay::set_fullscreen(bool on) {
  if (on == fullscreen_) return;
  // Has to come before the switch, while the window still has its own size.
  if (on) remember_windowed_placement();
  // On failure fullscreen_ keeps its value and still matches the window.
  if (SDL_SetWindowFullscreen(window_.get(), on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) return;
  fullscreen_ = on;
  if (!on) {  // back to the plain window as it was
    // windowed_ still holds the old values, since nothing is remembered while fullscreen_ is set.
    SDL_SetWindowSize(window_.get(), windowed_.width, windowed_.height);
    if (windowed_.positioned) SDL_SetWindowPosition(window_.get(), windowed_.x, windowed_.y);
  }
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(sdl_renderer_.get(), &w, &h);
  // Fits the view at once, so a frame drawn before the size event arrives is right too.
  renderer_->fit_view(w, h);
}

WindowPlacement WindowDisplay::placement() const {
  // In fullscreen this still gives the plain window's size, so both can be restored on the next
  // start.
  WindowPlacement now = windowed_;
  now.fullscreen = fullscreen_;
  return now;
}

// The mouse acts as touch 0, fingers as touches numbered by touch_id. Mouse events that SDL makes
// from touches, and touches it makes from the mouse, are dropped, or one tap would count twice.
void WindowDisplay::handle_pointer(const SDL_Event& e) {
  if (!stage_) return;
  int ww = 1, wh = 1;
  SDL_GetWindowSize(window_.get(), &ww, &wh);
  switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
      if (e.button.button != SDL_BUTTON_LEFT || e.button.which == SDL_TOUCH_MOUSEID) return;
      mouse_down_ = true;
      stage_->touch_begin(0, stage_point_from_window(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
      return;
    case SDL_MOUSEMOTION:
      // Movement counts only while the button is down; the stage hears nothing of hovering.
      if (!mouse_down_ || e.motion.which == SDL_TOUCH_MOUSEID) return;
      stage_->touch_move(0, stage_point_from_window(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
      return;
    case SDL_MOUSEBUTTONUP:
      // A release without a press that began here is dropped, so each touch_end has its
      // touch_begin.
      if (e.button.button != SDL_BUTTON_LEFT || e.button.which == SDL_TOUCH_MOUSEID || !mouse_down_) return;
      mouse_down_ = false;
      stage_->touch_end(0, stage_point_from_window(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
      return;
    case SDL_MOUSEWHEEL: {
      int mx = 0, my = 0;
      // The wheel is applied where the pointer is now, so the position is asked for separately.
      SDL_GetMouseState(&mx, &my);
      stage_->wheel(stage_point_from_window(static_cast<float>(mx), static_cast<float>(my)), e.wheel.preciseY);
      return;
    }
    default: break;
  }
  if (e.type != SDL_FINGERDOWN && e.type != SDL_FINGERMOTION && e.type != SDL_FINGERUP) return;
  if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) return;
  // SDL gives finger positions as fractions of the window: 0.5 across 735 points is 367.5.
  const Point p = stage_point_from_window(e.tfinger.x * static_cast<float>(ww), e.tfinger.y * static_cast<float>(wh));
  const int id = touch_id(e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
  if (id < 0) return;
  if (e.type == SDL_FINGERDOWN) {
    stage_->touch_begin(id, p);
  } else if (e.type == SDL_FINGERMOTION) {
    stage_->touch_move(id, p);
  } else {
    // The id was copied above, so the entry can go first; the finger's next touch gets a new
    // number.
    fingers_.erase(e.tfinger.fingerId);
    stage_->touch_end(id, p);
  }
}

// F11 and Alt+Enter belong to the window, not to the game.
bool WindowDisplay::window_key(const SDL_KeyboardEvent& key, bool down) {
  const SDL_Keycode sym = key.keysym.sym;
  const bool enter = sym == SDLK_RETURN || sym == SDLK_KP_ENTER;
  if (sym != SDLK_F11 && !(enter && (key.keysym.mod & KMOD_ALT) != 0)) return false;
  // Key repeat must not flip the mode back and forth while the key is held. The release is claimed
  // as well, so the game sees no key-up without its key-down.
  if (down && key.repeat == 0) toggle_fullscreen();
  return true;
}

void WindowDisplay::handle_key(const SDL_KeyboardEvent& key, bool down) {
  if (window_key(key, down)) return;
  if (!stage_) return;
  const int code = game_key_code(key.keysym.sym);
  // Keys without a code in the game stop here.
  if (code == 0) return;
  const bool shift = (key.keysym.mod & KMOD_SHIFT) != 0;
  if (down) {
    stage_->key_down({code, {}, shift});
  } else {
    stage_->key_up({code, {}, shift});
  }
}

void WindowDisplay::handle_event(const SDL_Event& e) {
  switch (e.type) {
    case SDL_QUIT:
      // Nothing here clears the flag, so pump_events goes on returning false after a quit event.
      quit_ = true;
      if (on_quit) on_quit();
      return;
    case SDL_WINDOWEVENT: handle_window_event(e.window); return;
    case SDL_APP_WILLENTERBACKGROUND: set_active(false); return;
    case SDL_APP_DIDENTERFOREGROUND: set_active(true); return;
    case SDL_KEYDOWN: handle_key(e.key, true); return;
    case SDL_KEYUP: handle_key(e.key, false); return;
    case SDL_TEXTINPUT:
      if (stage_) stage_->text_input(e.text.text);
      return;
    // Takes mouse, wheel and finger events; handle_pointer ignores the rest.
    default: handle_pointer(e); return;
  }
}

// Text input (and on phones the on-screen keyboard) is on while an input field has the focus.
void WindowDisplay::sync_text_input() {
  const TextField* field = stage_ ? stage_->focus() : nullptr;
  const bool wanted = field && field->input;
  // SDL is called only on a change, although this runs after each event.
  if (wanted == text_input_on_) return;
  text_input_on_ = wanted;
  if (wanted) {
    SDL_StartTextInput();
  } else {
    SDL_StopTextInput();
  }
}

bool WindowDisplay::pump_events() {
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    handle_event(e);
    // One event can move the focus and the next may already depend on it, so this cannot wait for
    // the end of the queue.
    sync_text_input();
  }
  // Needed even without events, since the game can change the focus between two calls.
  sync_text_input();
  return !quit_;
}

void WindowDisplay::present() {
  if (stage_) stage_->draw(*renderer_);
  SDL_RenderPresent(sdl_renderer_.get());
}

bool WindowDisplay::save_png(const std::string& path) {
  const SDL_Rect area = renderer_->stage_rect();
  sdl::SurfacePtr shot = sdl::make_argb(area.w, area.h);
  if (!shot) return false;
  // Draws afresh, because after a present the contents of the back buffer are undefined; the
  // pixels are read before anything is presented.
  if (stage_) stage_->draw(*renderer_);
  // Reads only the stage's rectangle, so borders around it are left out, in the same ARGB layout
  // as the surface.
  if (SDL_RenderReadPixels(sdl_renderer_.get(), &area, SDL_PIXELFORMAT_ARGB8888, shot->pixels, shot->pitch) != 0) return false;
  return IMG_SavePNG(shot.get(), path.c_str()) == 0;
}

}  // namespace boomgrid
