// Two games in one process on one loop, as tests and bots run them: each
// keeps its own state, and one ending leaves the other playing.
#include <gtest/gtest.h>

#include "client/shell/tests/shell_harness.h"

namespace boomgrid::testing {
namespace {

// The game is declared last so that it is destroyed first, while the stage and services handed to
// its Platform still exist; images likewise precedes the stage built on it.
struct OneGame {
  OneGame(EventLoop& loop, const Clock& clock, HttpClient& http, const std::filesystem::path& data_dir,
          const std::string& root, uint64_t seed)
      : ads({}), analytics({}), stage(images, nullptr) {
    Platform platform{loop, clock, audio, http, links, ads, analytics, {}, &stage, true, data_dir.string(), {}};
    GameSettings settings;
    settings.web_root = root;
    settings.random_seed = seed;
    game = std::make_unique<GameRoot>(std::move(platform), shell_symbols(), settings);
  }
  SilentAudio audio;
  RecordingLinkOpener links;
  TraceAds ads;
  TraceAnalytics analytics;
  NoImages images;
  Stage stage;
  std::unique_ptr<GameRoot> game;
};

TEST(TwoGames, ShareOneLoopAndStayApart) {
  LanguageService service;
  TempDir dir_a, dir_b;
  ManualClock clock;
  EventLoop loop(clock);
  HttpClient http(loop);
  OneGame a(loop, clock, http, dir_a.path(), service.root(), 1);
  OneGame b(loop, clock, http, dir_b.path(), service.root(), 2);
  // One handler steps both games, a before b, and it keeps calling b after b has ended.
  loop.set_frame_handler([&] {
    a.game->on_frame();
    b.game->on_frame();
  });
  a.game->start();
  b.game->start();
  ASSERT_TRUE(loop.run_until([&] {
    return a.game->current_screen() == Screen::start_screen && b.game->current_screen() == Screen::start_screen;
  }, 20000));
  a.game->apply_new_language_selection("German");
  EXPECT_EQ(a.game->languages.selected_language, "German");
  EXPECT_EQ(b.game->languages.selected_language, "");

  // The back key on the start screen ends b at once, without running the loop in between.
  b.stage.key_down(KeyEvent{keycode::back, ""});
  EXPECT_TRUE(b.game->has_ended());
  EXPECT_FALSE(a.game->has_ended());
  a.game->application_deactivate_handler();
  // The deactivated a must have ended once these 31 seconds of virtual time have run.
  loop.run_for(31000);
  EXPECT_TRUE(a.game->has_ended());
  // The handler refers to a and b, which are destroyed before the loop declared above them, so it
  // is cleared first.
  loop.set_frame_handler(nullptr);
}

}  // namespace
}  // namespace boomgrid::testing
