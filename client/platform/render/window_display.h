#pragma once
// The window backend: an SDL window showing the 735x450 stage scaled to fit
// (letterboxed), with the mouse and every finger as touches in stage
// coordinates, keys as the game's key codes, typed text for the focused
// field. F11 and Alt+Enter switch between the window and fullscreen; those
// keys never reach the game.
//
// Going to the background. A desktop window is not a device: losing the
// focus means nothing, and only minimising (or hiding) the window is
// reported, so that the game falls silent until the window is back. With
// `device_lifecycle` the window behaves as a phone would: focus loss counts
// as going to the background as well.
// Drawing goes through the same SdlRenderer as the headless backend.
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "client/platform/render/font_library.h"
#include "client/platform/render/image_store.h"
#include "client/platform/render/sdl_handles.h"
#include "client/platform/render/sdl_renderer.h"
#include "client/platform/window_placement.h"

namespace boomgrid {

class Stage;

struct WindowOptions {
  std::string title = "Boomgrid";
  // Size, position and fullscreen. A width or height of 0 opens the window at
  // the largest whole multiple of the stage that fits in 80 % of the desktop.
  WindowPlacement placement{};
  bool device_lifecycle = false;  // focus loss is going to the background too
  bool software_renderer = false;  // SDL's software renderer instead of the GPU's
  bool vsync = false;  // the game paces itself at 20 frames per second
  std::string images_dir = default_images_dir();
  FontFiles fonts{};
  Trace trace{};
};

class WindowDisplay {
 public:
  struct Opened {
    std::unique_ptr<WindowDisplay> display;  // null on failure
    std::string error;
  };
  // Fails without a display (no X server, no video driver).
  [[nodiscard]] static Opened open(WindowOptions options);
  ~WindowDisplay();
  WindowDisplay(const WindowDisplay&) = delete;
  WindowDisplay& operator=(const WindowDisplay&) = delete;

  [[nodiscard]] ImageStore& images() { return images_; }
  [[nodiscard]] FontLibrary& fonts() { return fonts_; }
  [[nodiscard]] SdlRenderer& renderer() { return *renderer_; }
  [[nodiscard]] SDL_Window* window() { return window_.get(); }

  // Where input goes and what present() draws; may be null.
  void attach(Stage* stage) { stage_ = stage; }
  // One SDL event, from whoever pumps them (the event loop's pump handler).
  void handle_event(const SDL_Event& event);
  // Handles every pending event. False once the window was asked to close.
  bool pump_events();
  // Draws the attached stage and shows it.
  void present();
  // The stage as last drawn, without the bars.
  [[nodiscard]] bool save_png(const std::string& path);

  void set_fullscreen(bool on);
  void toggle_fullscreen() { set_fullscreen(!fullscreen_); }
  [[nodiscard]] bool fullscreen() const { return fullscreen_; }
  // Where the window stands now, to open it there next time: the size and
  // position it last had as a plain window, and whether it is fullscreen.
  [[nodiscard]] WindowPlacement placement() const;

  [[nodiscard]] bool active() const { return active_; }
  [[nodiscard]] bool quit_requested() const { return quit_; }
  std::function<void()> on_activate;    // back in the foreground
  std::function<void()> on_deactivate;  // minimised or hidden (or, as a device, lost the focus)
  std::function<void()> on_quit;        // the window's close button

 private:
  WindowDisplay(WindowOptions options);
  [[nodiscard]] Point stage_point_from_window(float x, float y) const;
  [[nodiscard]] int touch_id(SDL_FingerID finger, bool create);
  void set_active(bool active);
  void handle_window_event(const SDL_WindowEvent& event);
  void handle_pointer(const SDL_Event& event);
  void handle_key(const SDL_KeyboardEvent& key, bool down);
  [[nodiscard]] bool window_key(const SDL_KeyboardEvent& key, bool down);
  void remember_windowed_placement();
  void sync_text_input();

  struct VideoSession {
    bool ok = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    ~VideoSession() {
      if (ok) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
  };

  VideoSession video_;
  ImageStore images_;
  FontLibrary fonts_;
  sdl::WindowPtr window_;
  sdl::RendererPtr sdl_renderer_;
  std::unique_ptr<SdlRenderer> renderer_;
  Stage* stage_ = nullptr;
  std::map<SDL_FingerID, int> fingers_;  // SDL finger -> touch id (1 up; the mouse is 0)
  int next_touch_id_ = 1;
  bool mouse_down_ = false;
  bool device_lifecycle_ = false;
  bool active_ = true;
  bool quit_ = false;
  bool text_input_on_ = false;
  bool fullscreen_ = false;
  WindowPlacement windowed_{};  // the last plain-window size and position
};

}  // namespace boomgrid
