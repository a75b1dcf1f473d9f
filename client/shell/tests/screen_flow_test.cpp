// The screen sequence from preload to the login screen and back, on a
// manual clock against a small language service on loopback.
#include <gtest/gtest.h>

#include "client/shell/tests/shell_harness.h"

namespace boomgrid::testing {
namespace {

// The intro's first and last tick both give intro, the tick after 175 is the first of the loading
// sequence, and a screen outside the lobby has lobby number 0.
TEST(ScreenTable, SequencesAndNumbers) {
  EXPECT_EQ(screen_at({Sequence::opening, 1}), Screen::preload);
  EXPECT_EQ(screen_at({Sequence::opening, 2}), Screen::intro);
  EXPECT_EQ(screen_at({Sequence::opening, 175}), Screen::intro);
  EXPECT_EQ(next_position({Sequence::opening, 175}), (ScreenPosition{Sequence::loading, 1}));
  EXPECT_EQ(lobby_screen_number(Screen::room_wait), 5);
  EXPECT_EQ(lobby_screen_number(Screen::match), 7);
  EXPECT_EQ(lobby_screen_number(Screen::start_screen), 0);
  EXPECT_EQ(screen_named("room_list"), Screen::room_list);
}

TEST(Opening, PreloadIntroThenSetupOnTheTickAfter175) {
  TempDir dir;
  ShellHarness h(dir.path(), unreachable_root());
  h.start();
  EXPECT_EQ(h.game().current_screen(), Screen::preload);
  // The game starts on tick 1, so one frame reaches tick 2, 173 more reach 175, and the next one
  // leaves the opening for loading tick 1, which is setup.
  h.frames(1);
  EXPECT_EQ(h.game().position(), (ScreenPosition{Sequence::opening, 2}));
  h.frames(173);
  EXPECT_EQ(h.game().position(), (ScreenPosition{Sequence::opening, 175}));
  h.frames(1);
  EXPECT_EQ(h.game().current_screen(), Screen::setup);
}

// The skip control: inert before tick 5, then to 55, then to 175.
TEST(Opening, SkipControlBySegment) {
  struct Case {
    int pressed_at;
    int tick_after;
  };
  // Ticks 2 and 4 are below intro_skip_enabled_tick and stay put. From 5 to 54 the press goes to
  // 55, which from 54 is a single tick. From 55 on it goes to 175, so 55 already belongs to the
  // second segment.
  for (const Case c : {Case{2, 2}, Case{4, 4}, Case{5, 55}, Case{54, 55}, Case{55, 175}, Case{120, 175}}) {
    TempDir dir;
    ShellHarness h(dir.path(), unreachable_root());
    h.start();
    h.frames(c.pressed_at - 1);
    ASSERT_EQ(h.game().position().tick, c.pressed_at);
    ASSERT_TRUE(h.tap("button_skip_intro"));
    EXPECT_EQ(h.game().position().tick, c.tick_after) << "pressed at tick " << c.pressed_at;
    EXPECT_EQ(h.game().current_screen(), Screen::intro);
  }
}

TEST(Opening, SkippingTwiceReachesSetupNextTick) {
  TempDir dir;
  ShellHarness h(dir.path(), unreachable_root());
  h.start();
  // Four frames reach tick 5, the first on which the control works. The two taps go to 55 and then
  // to 175 with no frame between them.
  h.frames(4);
  ASSERT_TRUE(h.tap("button_skip_intro"));
  ASSERT_TRUE(h.tap("button_skip_intro"));
  EXPECT_EQ(h.game().position().tick, 175);
  h.frames(1);
  EXPECT_EQ(h.game().current_screen(), Screen::setup);
}

TEST(Setup, StaysWithoutALanguageServiceAndSaysNothing) {
  TempDir dir;
  ShellHarness h(dir.path(), unreachable_root());
  h.start();
  ASSERT_TRUE(h.wait_screen(Screen::setup));
  // A minute holds many retries: the delays go 250, 500, 1000, 2000 and 4000 ms, then stay at
  // 8000.
  h.frames(20 * 60);
  EXPECT_EQ(h.game().current_screen(), Screen::setup);
  EXPECT_FALSE(h.game().fields().print("errorpopup") == "true");
  EXPECT_FALSE(h.game().languages.language_data_loaded);
  // ... but for the line that it is trying again, in English before any language.
  EXPECT_TRUE(h.shown("gui_service_unreachable"));
  // lang_tables is empty, so the built-in English line is shown without a lookup.
  EXPECT_EQ(h.text_of("gui_service_unreachable"), "The game service cannot be reached. Trying again...");
}

TEST(StartupRetry, FailedLanguageAndConfigurationAnswersAreAskedAgainUntilTheyCome) {
  LanguageService service;
  service.fail_language_answers(3);
  service.send_unsigned_config_answers(3);
  TempDir dir;
  ShellHarness h(dir.path(), service.root());
  h.start();
  ASSERT_TRUE(h.wait_screen(Screen::setup));
  ASSERT_TRUE(h.loop().run_until([&] { return h.shown("gui_service_unreachable"); }, 5000));
  ASSERT_TRUE(h.wait_screen(Screen::start_screen, 60000));
  // Three failed lists and a fourth that was answered; only then are the languages asked for, in
  // the list's order. The waits between the lists are 250, 500 and 1000 ms.
  EXPECT_EQ(service.requests(), (std::vector<std::string>{"<list>", "<list>", "<list>", "<list>", "English", "German"}));
  // The start screen waits for the configuration with the same line, then clears both.
  ASSERT_TRUE(h.loop().run_until([&] { return h.shown("gui_service_unreachable"); }, 5000));
  EXPECT_TRUE(h.shown("gui_client_config_loader"));
  ASSERT_TRUE(h.loop().run_until([&] { return !h.shown("gui_client_config_loader"); }, 60000));
  // client_config_received() clears the line before it hides the loader, so once the loader is
  // gone the line needs no wait of its own.
  EXPECT_FALSE(h.shown("gui_service_unreachable"));
  int retries = 0;
  for (const std::string& line : h.trace()) retries += line.starts_with("get_client_config failed; again in") ? 1 : 0;
  EXPECT_EQ(retries, 3);
}

TEST(Language, DownloadsListThenEachLanguageInOrder) {
  LanguageService service;
  TempDir dir;
  ShellHarness h(dir.path(), service.root());
  h.start();
  ASSERT_TRUE(h.wait_screen(Screen::start_screen, 20000));
  EXPECT_EQ(service.requests(), (std::vector<std::string>{"<list>", "English", "German"}));
  EXPECT_TRUE(h.game().languages.language_data_loaded);
  EXPECT_EQ(h.game().run.my_flag, "de");
}

TEST(Language, LookupDecodesTheSecondEncoding) {
  LanguageService service;
  TempDir dir;
  ShellHarness h(dir.path(), service.root());
  h.start();
  ASSERT_TRUE(h.wait_screen(Screen::start_screen, 20000));
  EXPECT_EQ(h.game().return_lang_txt("percent"), "");  // no language chosen yet
  h.game().languages.selected_language = "English";
  // The text holds a percent sign and a plus, characters that form encoding treats specially, so
  // one decoding too few or too many would change it.
  EXPECT_EQ(h.game().return_lang_txt("percent"), "100% + more");
  EXPECT_EQ(h.game().return_lang_txt("no_such_key"), "");
  // A chosen language with no table gives an empty text, the same as an unknown key or no choice.
  h.game().languages.selected_language = "Klingon";
  EXPECT_EQ(h.game().return_lang_txt("percent"), "");
}

// Answers handed to the language handler one by one, as the service would
// send them: only the list may carry langcnt, and a list without languages
// ends the download.
TEST(Language, AnswersByKind) {
  TempDir dir;
  ShellHarness h(dir.path(), unreachable_root());
  h.start();
  ASSERT_TRUE(h.wait_screen(Screen::setup));
  GameRoot& g = h.game();
  const auto answer = [](std::string body) { return HttpResult{true, 200, std::move(body), ""}; };

  // Nothing real answers here, and no frame runs between the calls, so the counter moves only by
  // the answers handed in.
  g.languages.call_complete(answer("langcnt=0"));
  EXPECT_EQ(g.languages.language_data_counter, 0);

  g.languages.call_complete(answer("langcnt=2&lang1=English&lang2=German"));
  EXPECT_EQ(g.languages.language_data_counter, 2);  // English asked for
  EXPECT_EQ(g.languages.language_name_array, (std::vector<std::string>{"English", "German"}));
  // Not a list, so it becomes the English table and the counter goes on to German.
  g.languages.call_complete(answer("done=OK"));
  EXPECT_EQ(g.languages.language_data_counter, 3);  // German asked for
  EXPECT_TRUE(g.languages.lang_tables.contains("English"));
  // A language answer that announces again starts over.
  g.languages.call_complete(answer("langcnt=1&lang1=Turkish"));
  // The new list replaces the old one. German had been asked for but never answered, so no table
  // of it exists at the end.
  EXPECT_EQ(g.languages.language_name_array, (std::vector<std::string>{"Turkish"}));
  // The only listed language has answered, so the download is complete and the game moves on to
  // the start screen at once.
  g.languages.call_complete(answer("done=Tamam"));
  EXPECT_TRUE(g.languages.language_data_loaded);
  EXPECT_EQ(g.current_screen(), Screen::start_screen);
  EXPECT_FALSE(g.languages.lang_tables.contains("German"));
}

TEST(Language, AStoredLanguageTheServiceNoLongerHasShowsEmptyTexts) {
  LanguageService service;
  TempDir dir;
  {
    ShellHarness h(dir.path(), service.root());
    h.start();
    ASSERT_TRUE(h.wait_screen(Screen::setup));
    h.game().write_quaxel_shared("selected_language", "Klingon");
  }
  ShellHarness h(dir.path(), service.root());
  h.start();
  ASSERT_TRUE(h.wait_screen(Screen::start_screen, 20000));
  // A stored choice counts even when it has no table: the language dialog stays hidden and the
  // lookups give empty texts.
  EXPECT_FALSE(h.shown("gui_lan_selection"));
  EXPECT_EQ(h.text_of("button_exit_game.txt_exit"), "");
  h.game().application_deactivate_handler();
  h.game().application_activate_handler();
  EXPECT_EQ(h.text_of("gui_tap_to_resume.text_tap_to_resume"), "Tap to resume");  // the layout's text
}

TEST(Language, FirstRunChoiceIsStoredAndTheNextRunStartsInIt) {
  LanguageService service;
  TempDir dir;
  {
    ShellHarness h(dir.path(), service.root());
    h.start();
    ASSERT_TRUE(h.wait_screen(Screen::start_screen, 20000));
    EXPECT_TRUE(h.shown("gui_lan_selection"));
    EXPECT_EQ(h.text_of("button_start_game.txt_start_game"), " ");  // no texts before a choice
    ASSERT_TRUE(h.tap("gui_lan_selection.button_lan_german"));
    // The start screen set restart_flag, so setup goes straight back to it within the tap. Nothing
    // is downloaded again: the count below stays at 3, the list and two languages.
    EXPECT_EQ(h.game().current_screen(), Screen::start_screen);  // through setup, at once
    EXPECT_FALSE(h.shown("gui_lan_selection"));
    EXPECT_EQ(h.text_of("button_start_game.txt_start_game"), "Spiel starten");
    EXPECT_EQ(h.game().stage().root().find("gui_lan_selection_indicator")->current_frame(), 2);
    EXPECT_EQ(service.requests().size(), 3u);
  }
  // Same directory, new game: the stored choice is read during setup, so the dialog does not open.
  ShellHarness again(dir.path(), service.root());
  again.start();
  ASSERT_TRUE(again.wait_screen(Screen::start_screen, 20000));
  EXPECT_FALSE(again.shown("gui_lan_selection"));
  EXPECT_EQ(again.game().languages.selected_language, "German");
  EXPECT_EQ(again.text_of("button_exit_game.txt_exit"), "Beenden");
}

TEST(BackKey, LoginReturnsThroughSetupWithoutDownloadingThenStartEnds) {
  LanguageService service;
  TempDir dir;
  ShellHarness h(dir.path(), service.root());
  ASSERT_TRUE(h.start_to_login_screen_in_english());
  EXPECT_EQ(h.game().run.back_button_callback.name, "return_to_start_screen");
  h.key(keycode::back);
  EXPECT_EQ(h.game().current_screen(), Screen::start_screen);
  EXPECT_EQ(service.requests().size(), 3u);
  EXPECT_FALSE(h.game().has_ended());
  h.key(keycode::back);
  EXPECT_TRUE(h.game().has_ended());
}

TEST(BackKey, BeforeSetupLeavesTheApplication) {
  TempDir dir;
  ShellHarness h(dir.path(), unreachable_root());
  h.start();
  // Ten frames lead to tick 11, still in the intro, where back already ends the application.
  h.frames(10);
  h.key(keycode::back);
  EXPECT_TRUE(h.game().has_ended());
}

TEST(Setup, ReturningEndsTheAccountButKeepsTheTexts) {
  LanguageService service;
  TempDir dir;
  ShellHarness h(dir.path(), service.root());
  ASSERT_TRUE(h.start_to_login_screen_in_english());
  // Values that differ from the reset ones, 1 and 0, so that the checks below show a reset.
  h.game().account.user_id = 42;
  h.game().account.progression.my_score = 900;
  h.game().return_to_start_screen();
  EXPECT_EQ(h.game().account.user_id, 1);
  EXPECT_EQ(h.game().account.progression.my_score, 0);
  // Setup does not download the languages on a return, so clearing them there would leave the
  // start screen without texts.
  EXPECT_TRUE(h.game().languages.lang_tables.contains("English"));
  ASSERT_TRUE(h.game().account.api);
  EXPECT_FALSE(h.game().account.api->session_is_open());
  EXPECT_EQ(h.game().account.api->apiurl(), service.root() + "dbfunc2.php");
}

}  // namespace
}  // namespace boomgrid::testing
