// Runs under xvfb-run (see CMakeLists.txt): the window opens on a virtual X
// display, draws, and turns SDL events into touches, keys and lifecycle calls.
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "client/platform/display/controls.h"
#include "client/platform/display/shapes.h"
#include "client/platform/display/stage.h"
#include "client/platform/render/window_display.h"
#include "test_pictures.h"

namespace boomgrid {
namespace {

// Each test gets its own window and stage. Events go through SDL's real queue: push and mouse only
// enqueue them, and nothing reaches the stage until pump_events runs, which window_event and key
// do themselves.
struct Window : ::testing::Test {
  void SetUp() override {
    WindowOptions options;
    options.images_dir = testing::make_picture_folder();
    options.device_lifecycle = device;
    auto opened = WindowDisplay::open(options);
    ASSERT_TRUE(opened.display) << opened.error;
    display = std::move(opened.display);
    // The stage uses the display's images and fonts. It is declared after the display, so it is
    // destroyed before it.
    stage = std::make_unique<Stage>(display->images(), nullptr, &display->fonts());
    display->attach(stage.get());
    display->pump_events();  // whatever the X server said on opening
    // Set after the first pump, so that events from opening the window are not counted.
    display->on_activate = [this] { ++activations; };
    display->on_deactivate = [this] { ++deactivations; };
  }

  void push(SDL_Event e) {
    // Window and key events keep the window id at the same place in the SDL_Event union, so one
    // assignment serves both. A quit event belongs to no window.
    if (e.type != SDL_QUIT) e.window.windowID = SDL_GetWindowID(display->window());
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
  }
  // The caller pumps, so a press and its release can be queued together.
  void mouse(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.windowID = SDL_GetWindowID(display->window());
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
    ASSERT_EQ(SDL_PushEvent(&e), 1);
  }

  void window_event(SDL_WindowEventID id) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = id;
    push(e);
    display->pump_events();
  }
  // Sends a press and a release, so one call is one whole keystroke: it toggles fullscreen once,
  // but gives two codes when both key callbacks record.
  void key(SDL_Keycode sym, Uint16 mod = KMOD_NONE) {
    for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
      SDL_Event e{};
      e.type = type;
      e.key.keysym.sym = sym;
      e.key.keysym.mod = mod;
      push(e);
    }
    display->pump_events();
  }

  bool device = false;  // the phone's lifecycle (--device)
  std::unique_ptr<WindowDisplay> display;
  std::unique_ptr<Stage> stage;
  int activations = 0, deactivations = 0;
};

struct DeviceWindow : Window {
  // Runs before SetUp, which copies the flag into the window options.
  DeviceWindow() { device = true; }
};

TEST_F(Window, OpensAndDrawsTheStage) {
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(SDL_GetRenderer(display->window()), &info);
  std::cout << "renderer: " << info.name << '\n';
  auto square = std::make_shared<Shape>();
  square->x = 100;
  square->y = 100;
  square->w = square->h = 50;
  square->fill = 0xff0000;
  stage->root().add_child(square);
  display->present();

  // The process id keeps test runs going on at the same time from sharing a file.
  const auto path = std::filesystem::temp_directory_path() / ("window_" + std::to_string(::getpid()) + ".png");
  ASSERT_TRUE(display->save_png(path.string()));
  sdl::SurfacePtr shot(IMG_Load(path.c_str()));
  // Removed before the check, so a picture that fails to load leaves no file behind.
  std::filesystem::remove(path);
  ASSERT_TRUE(shot);
  EXPECT_EQ(shot->w, 735);
  sdl::SurfacePtr argb = sdl::to_argb(shot.get());
  const auto* px = static_cast<const uint32_t*>(argb->pixels);
  // (120, 120) lies inside the square, which spans 100 to 150 both ways; (20, 20) shows the
  // background, whose green channel is full where the square's is 0.
  const uint32_t inside = px[120 * (argb->pitch / 4) + 120], outside = px[20 * (argb->pitch / 4) + 20];
  EXPECT_EQ(testing::red(inside), 255);
  EXPECT_EQ(testing::green(inside), 0);
  EXPECT_EQ(testing::green(outside), 255);
}

TEST_F(Window, TheMouseTapsObjects) {
  auto button = std::make_shared<Button>("button_start_game");
  button->x = 300;
  button->y = 200;
  auto face = std::make_shared<Shape>();
  face->w = 100;
  face->h = 40;
  button->add_child(face);
  stage->root().add_child(button);
  int taps = 0;
  button->on_release = [&](TouchEvent&) { ++taps; };
  const float scale = display->renderer().view_scale();
  const SDL_Rect area = display->renderer().stage_rect();
  // The middle of the face on the stage, 300 + 100 / 2 and 200 + 40 / 2, scaled and shifted by the
  // stage's place in the window.
  const int x = static_cast<int>(area.x + 350 * scale), y = static_cast<int>(area.y + 220 * scale);
  mouse(SDL_MOUSEBUTTONDOWN, x, y);
  mouse(SDL_MOUSEBUTTONUP, x, y);
  display->pump_events();
  EXPECT_EQ(taps, 1);
}

TEST_F(Window, KeysAndTypedTextReachTheStage) {
  std::vector<int> codes;
  stage->on_key_down = [&](const KeyEvent& key) { codes.push_back(key.code); };
  auto field = std::make_shared<TextField>("chat_text");
  field->input = true;
  stage->root().add_child(field);
  stage->set_focus(field.get());
  display->pump_events();  // text input starts for the focused field
  EXPECT_TRUE(SDL_IsTextInputActive());

  for (SDL_Keycode key : {SDLK_ESCAPE, SDLK_w, SDLK_UP}) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = key;
    push(e);
  }
  SDL_Event text{};
  text.type = SDL_TEXTINPUT;
  text.text.windowID = SDL_GetWindowID(display->window());
  // Two characters in three bytes of UTF-8.
  SDL_strlcpy(text.text.text, "h\xc3\xa9", sizeof text.text.text);
  ASSERT_EQ(SDL_PushEvent(&text), 1);
  display->pump_events();
  // The text event adds no key code.
  EXPECT_EQ(codes, (std::vector<int>{keycode::back, 'W', keycode::up}));
  // Pressing w left no letter in the field: characters come in through text events alone.
  EXPECT_EQ(field->text(), "h\xc3\xa9");

  stage->set_focus(nullptr);
  // No event is needed here; pump_events compares the focus with the text input state even when
  // the queue is empty.
  display->pump_events();
  EXPECT_FALSE(SDL_IsTextInputActive());
}

TEST_F(DeviceWindow, FocusLossAndMinimisingAreGoingToTheBackground) {
  const auto window_event = [&](SDL_WindowEventID id) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = id;
    push(e);
    display->pump_events();
  };
  // Without a window manager the X server may or may not have given the new
  // window focus yet; settle that first and count from there.
  window_event(SDL_WINDOWEVENT_FOCUS_GAINED);
  ASSERT_TRUE(display->active());
  // The settling event may or may not have run a callback, so the test compares differences from
  // here on.
  const int deactivations_before = deactivations;
  const int activations_before = activations;

  window_event(SDL_WINDOWEVENT_FOCUS_LOST);
  window_event(SDL_WINDOWEVENT_MINIMIZED);  // already in the background: once only
  EXPECT_EQ(deactivations - deactivations_before, 1);
  EXPECT_FALSE(display->active());
  // Restoring already makes the display active, so the focus event after it changes nothing and
  // one activation is counted.
  window_event(SDL_WINDOWEVENT_RESTORED);
  window_event(SDL_WINDOWEVENT_FOCUS_GAINED);
  EXPECT_EQ(activations - activations_before, 1);
  EXPECT_TRUE(display->active());

  SDL_Event quit{};
  quit.type = SDL_QUIT;
  push(quit);
  EXPECT_FALSE(display->pump_events());
}

// On the desktop only minimising is reported (the game then falls silent);
// another window taking the focus is nothing to the game.
TEST_F(Window, OnTheDesktopOnlyMinimisingIsGoingAway) {
  window_event(SDL_WINDOWEVENT_FOCUS_GAINED);
  ASSERT_TRUE(display->active());
  const int deactivations_before = deactivations;
  const int activations_before = activations;

  window_event(SDL_WINDOWEVENT_FOCUS_LOST);
  EXPECT_TRUE(display->active());
  EXPECT_EQ(deactivations, deactivations_before);
  // The display never became inactive, so gaining the focus is no change and runs no callback.
  window_event(SDL_WINDOWEVENT_FOCUS_GAINED);
  EXPECT_EQ(activations, activations_before);

  window_event(SDL_WINDOWEVENT_MINIMIZED);
  EXPECT_EQ(deactivations - deactivations_before, 1);
  EXPECT_FALSE(display->active());
  window_event(SDL_WINDOWEVENT_RESTORED);
  EXPECT_EQ(activations - activations_before, 1);
  EXPECT_TRUE(display->active());
}

// The X server of the tests is 1024x768: 80 % of it holds the stage once.
TEST_F(Window, OpensAtAWholeMultipleOfTheStage) {
  int w = 0, h = 0;
  SDL_GetWindowSize(display->window(), &w, &h);
  EXPECT_EQ(w, 735);
  EXPECT_EQ(h, 450);
  // 80 % of 1024x768 is about 819x614. One stage of 735x450 fits, two would need 1470x900, so the
  // scale is 1.
  EXPECT_FLOAT_EQ(display->renderer().view_scale(), 1);
  EXPECT_FALSE(display->fullscreen());
  const WindowPlacement placement = display->placement();
  EXPECT_EQ(placement.width, 735);
  EXPECT_EQ(placement.height, 450);
  EXPECT_FALSE(placement.fullscreen);
}

TEST_F(Window, F11AndAltEnterSwitchFullscreenAndNeverReachTheGame) {
  std::vector<int> codes;
  stage->on_key_down = [&](const KeyEvent& k) { codes.push_back(k.code); };
  stage->on_key_up = [&](const KeyEvent& k) { codes.push_back(k.code); };

  key(SDLK_F11);
  EXPECT_TRUE(display->fullscreen());
  // The constant includes the plain fullscreen bit, so a masked result of 0 further down rules out
  // both kinds of fullscreen.
  EXPECT_NE(SDL_GetWindowFlags(display->window()) & SDL_WINDOW_FULLSCREEN_DESKTOP, 0u);
  EXPECT_TRUE(display->placement().fullscreen);
  EXPECT_EQ(display->placement().width, 735);  // the plain window's size is kept for next time
  // Both halves of Alt+Enter are swallowed; a release passed on would show up in codes.
  key(SDLK_RETURN, KMOD_LALT);
  EXPECT_FALSE(display->fullscreen());
  EXPECT_EQ(SDL_GetWindowFlags(display->window()) & SDL_WINDOW_FULLSCREEN_DESKTOP, 0u);
  key(SDLK_F11);
  key(SDLK_F11);
  EXPECT_FALSE(display->fullscreen());
  EXPECT_TRUE(codes.empty());

  key(SDLK_RETURN);  // Enter alone is the game's
  // One code comes from the press, the other from the release.
  EXPECT_EQ(codes, (std::vector<int>{keycode::enter, keycode::enter}));
}

}  // namespace
}  // namespace boomgrid
