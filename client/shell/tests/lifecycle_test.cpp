// Background and foreground, the tap-to-resume overlay, the 30-second exit,
// music that resumes, and the popups.
#include <gtest/gtest.h>

#include "client/shell/tests/shell_harness.h"

namespace boomgrid::testing {
namespace {

// A harness already on the login screen in English, with lite_music playing.
class OnLoginScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    h = std::make_unique<ShellHarness>(dir.path(), service.root());
    ASSERT_TRUE(h->start_to_login_screen_in_english());
  }
  void TearDown() override { h.reset(); }

  [[nodiscard]] std::vector<int> playing() const { return h->audio().playing_channels(); }

  LanguageService service;
  TempDir dir;
  std::unique_ptr<ShellHarness> h;
};

// The clock runs 20 frames a second: after 580 frames, 29 s, the application still lives, and 40
// more make 31 s, past the limit.
TEST_F(OnLoginScreen, ThirtySecondsInTheBackgroundEndTheApplication) {
  h->game().application_deactivate_handler();
  h->frames(20 * 29);
  EXPECT_FALSE(h->game().has_ended());
  h->frames(20 * 2);
  EXPECT_TRUE(h->game().has_ended());
}

// The end comes 31 s after the first call but only 11 s after the second: had the second restarted
// the timer, the application would still be running.
TEST_F(OnLoginScreen, ASecondDeactivationKeepsTheFirstOnesTime) {
  h->game().application_deactivate_handler();
  h->frames(20 * 20);
  h->game().application_deactivate_handler();
  h->frames(20 * 11);
  EXPECT_TRUE(h->game().has_ended());
}

TEST(Background, EndsTheApplicationAlsoWhenTheScreenChangesMeanwhile) {
  LanguageService service;
  TempDir dir;
  ShellHarness h(dir.path(), service.root());
  h.start();
  ASSERT_TRUE(h.wait_screen(Screen::setup));
  h.game().application_deactivate_handler();  // the texts arrive while away
  ASSERT_TRUE(h.wait_screen(Screen::start_screen, 20000));
  // These 31 s exceed the limit on their own, so the result does not depend on how long the texts
  // took to arrive.
  h.frames(20 * 31);
  EXPECT_TRUE(h.game().has_ended());
}

TEST_F(OnLoginScreen, ComingBackShowsOneOverlayAndKeepsTheApplication) {
  // The second round returns while the first overlay is still open, so it must find that one and
  // not add another.
  for (int i = 0; i < 2; ++i) {
    h->game().application_deactivate_handler();
    h->frames(20 * 10);
    h->game().application_activate_handler();
  }
  EXPECT_EQ(h->count_named("gui_tap_to_resume"), 1);
  EXPECT_EQ(h->text_of("gui_tap_to_resume.text_tap_to_resume"), "Tap to resume");
  // A minute in the foreground without an exit shows that coming back stopped the timer.
  h->frames(20 * 60);
  EXPECT_FALSE(h->game().has_ended());
  ASSERT_TRUE(h->tap("gui_tap_to_resume"));
  EXPECT_EQ(h->count_named("gui_tap_to_resume"), 0);
  EXPECT_FALSE(h->game().run.tap_to_resume_open_flag);
}

TEST_F(OnLoginScreen, BackKeyWithTheOverlayOpenOnlyRemovesIt) {
  h->game().application_deactivate_handler();
  h->game().application_activate_handler();
  h->key(keycode::back);
  EXPECT_EQ(h->count_named("gui_tap_to_resume"), 0);
  EXPECT_EQ(h->game().current_screen(), Screen::login_screen);
  h->key(keycode::back);
  EXPECT_EQ(h->game().current_screen(), Screen::start_screen);
}

TEST_F(OnLoginScreen, SilentUntilTheTapThenTheLastMusicResumesAtItsVolume) {
  ASSERT_EQ(playing().size(), 1u);
  EXPECT_EQ(h->game().run.last_music_instance, "lite_music");
  h->game().application_deactivate_handler();
  EXPECT_TRUE(playing().empty());
  h->game().application_activate_handler();
  const size_t plays_before = h->audio().history().size();
  h->game().play_sound("sfx_klik");
  // Refused while the overlay is open. start_music() returns before it records the name and
  // volume, so lite_music at 0.4, not main_music at 0.7, is what resumes after the tap.
  h->game().start_music("main_music", 0.7);
  EXPECT_EQ(h->audio().history().size(), plays_before);
  EXPECT_TRUE(playing().empty());
  ASSERT_TRUE(h->tap("gui_tap_to_resume"));
  ASSERT_EQ(playing().size(), 1u);
  const auto& channel = h->audio().channels()[static_cast<size_t>(playing()[0])];
  EXPECT_EQ(channel.name, "lite_music");
  EXPECT_DOUBLE_EQ(channel.volume, 0.4);
  EXPECT_TRUE(channel.loop);
}

TEST_F(OnLoginScreen, OverlayLiesAboveAnErrorPopup) {
  h->game().pop_error("Something");
  h->game().application_deactivate_handler();
  h->game().application_activate_handler();
  ASSERT_TRUE(h->tap("errorpopup.okbutton"));  // lands on the overlay
  EXPECT_EQ(h->count_named("gui_tap_to_resume"), 0);
  // The tap removed the overlay and nothing beneath it; the popup needs a tap of its own.
  EXPECT_EQ(h->count_named("errorpopup"), 1);
}

TEST_F(OnLoginScreen, TwoErrorPopupsLeaveOneAndOneTapLeavesNone) {
  h->game().pop_error("first");
  h->game().pop_error("second");
  EXPECT_EQ(h->count_named("errorpopup"), 1);
  EXPECT_EQ(h->text_of("errorpopup.errortext"), "second");
  EXPECT_EQ(h->text_of("errorpopup.txt_done"), "OK");
  ASSERT_TRUE(h->tap("errorpopup.okbutton"));
  EXPECT_EQ(h->count_named("errorpopup"), 0);
}

// Unlike the overlay, the popup does not take the back key, and it does not belong to the screen,
// so leaving the login screen keeps it.
TEST_F(OnLoginScreen, ErrorPopupStaysAcrossScreensAndBackKeyDoesTheScreensAction) {
  h->game().pop_error("still here");
  h->key(keycode::back);
  EXPECT_EQ(h->game().current_screen(), Screen::start_screen);
  EXPECT_EQ(h->text_of("errorpopup.errortext"), "still here");
}

TEST_F(OnLoginScreen, PingWarningPendingShowsOnTheNextLoginScreen) {
  h->game().run.ping_warning_popup = true;
  // The warning is shown on entry to the login screen, so the test leaves and comes in again.
  // Showing it clears the flag, so it does not come up a second time.
  h->key(keycode::back);
  ASSERT_TRUE(h->tap("button_start_game"));
  EXPECT_EQ(h->text_of("errorpopup.errortext"), "Your ping is high");
  EXPECT_FALSE(h->game().run.ping_warning_popup);
}

TEST_F(OnLoginScreen, FatalPopupOnAScreenWithoutThePanelChangesNothing) {
  h->game().pop_ether("Something is not right.", "121");
  // The login screen has no ether_lord_pop, and without it the call leaves game_active as it was.
  EXPECT_TRUE(h->game().room.game_active);
  EXPECT_EQ(h->count_named("ether_lord_pop"), 0);
}

TEST(Music, ResumingBeforeAnyMusicPlaysNothing) {
  TempDir dir;
  ShellHarness h(dir.path(), unreachable_root());
  h.start();
  ASSERT_TRUE(h.wait_screen(Screen::setup));
  // Setup starts no music, so last_music_instance is still empty and start_last_music() returns
  // before it plays anything.
  h.game().start_last_music();
  h.game().stop_music();
  EXPECT_TRUE(h.audio().history().empty());
}

TEST(Settings, MissingAndEmptyDiffer) {
  LanguageService service;
  TempDir dir;
  ShellHarness h(dir.path(), service.root());
  h.start();
  ASSERT_TRUE(h.wait_screen(Screen::setup));
  // A store that is not open reads as an empty string, so nullopt also shows that it is open by
  // setup.
  EXPECT_EQ(h.game().read_quaxel_shared("user_name"), std::nullopt);
  h.game().write_quaxel_shared("user_name", "");
  EXPECT_EQ(h.game().read_quaxel_shared("user_name"), std::optional<std::string>(""));
}

TEST(Settings, StoredSoundChoicesApplyOnSetup) {
  LanguageService service;
  TempDir dir;
  {
    ShellHarness h(dir.path(), service.root());
    h.start();
    ASSERT_TRUE(h.wait_screen(Screen::setup));
    h.game().write_quaxel_shared("music_enabled", "false");
    h.game().write_quaxel_shared("sound_enabled", "false");
    h.game().write_quaxel_shared("stage_quality", "LOW");
  }
  // The inner block ended the first run; its choices reach this one through the directory. Setup
  // writes its defaults first, sound on, and applies the stored values after them; in the other
  // order sound_enabled would end up true.
  ShellHarness h(dir.path(), service.root());
  h.start();
  ASSERT_TRUE(h.wait_screen(Screen::start_screen, 20000));
  EXPECT_FALSE(h.game().run.music_enabled);
  EXPECT_FALSE(h.game().run.sound_enabled);
  EXPECT_EQ(h.stage().quality(), "LOW");
  EXPECT_TRUE(h.audio().playing_channels().empty());
  EXPECT_EQ(h.stage().root().find("gui_mute_button")->current_frame(), 2);
}

}  // namespace
}  // namespace boomgrid::testing
