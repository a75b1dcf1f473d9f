// The automation script: what it accepts, what it refuses, and a session
// run in-process on the manual clock.
#include <gtest/gtest.h>

#include <sstream>
#include <variant>

#include "client/shell/automation/runner.h"
#include "client/shell/automation/script.h"
#include "client/platform/printable.h"
#include "client/shell/tests/shell_harness.h"

namespace boomgrid::testing {
namespace {

using automation::Command;
using automation::parse_script;
using automation::ParseError;
using automation::Verb;

TEST(Script, ReadsEveryCommandShape) {
  auto parsed = parse_script(
      "# a comment\n"
      "\n"
      "wait_screen start_screen 5000\n"
      "wait_visible gui_lan_selection\n"
      "type gui_login_menu.input_user_name  two blanks\n"
      "key enter\n"
      "key 65\n"
      "expect my_user_name Guest 1234\n"
      "back\n"
      "key_down d\n"
      "key_up right\n"
      "wait_table pl2xtg 620\n"
      "wait_field my_tile_x 3\n");
  ASSERT_TRUE(std::holds_alternative<std::vector<Command>>(parsed));
  const auto& c = std::get<std::vector<Command>>(parsed);
  ASSERT_EQ(c.size(), 11u);
  EXPECT_EQ(c[0].verb, Verb::wait_screen);
  EXPECT_EQ(c[0].ms, 5000);
  EXPECT_EQ(c[0].line, 3);
  EXPECT_EQ(c[1].ms, automation::default_wait_limit_ms);
  EXPECT_EQ(c[2].name, "gui_login_menu.input_user_name");
  // One blank ends the name; what follows is the text as written, so the second blank stays at its
  // front.
  EXPECT_EQ(c[2].text, " two blanks");
  EXPECT_EQ(c[3].key_code, keycode::enter);
  EXPECT_EQ(c[4].key_code, 65);
  EXPECT_EQ(c[5].text, "Guest 1234");
  EXPECT_EQ(c[6].verb, Verb::back);
  EXPECT_EQ(c[7].verb, Verb::key_down);
  EXPECT_EQ(c[7].key_code, 'D');  // a letter is its upper-case code
  EXPECT_EQ(c[8].verb, Verb::key_up);
  EXPECT_EQ(c[8].key_code, keycode::right);
  EXPECT_EQ(c[9].name, "pl2xtg");
  EXPECT_EQ(c[9].text, "620");
  EXPECT_EQ(c[10].verb, Verb::wait_field);
}

TEST(Script, RefusesMistakesBeforeRunning) {
  struct Case {
    const char* line;
    const char* says;
  };
  for (const Case c : {Case{"tapp button_start_game", "unknown command"}, Case{"wait soon", "milliseconds"},
                       Case{"wait_screen", "needs a name"}, Case{"tap a b", "exactly one"},
                       Case{"back now", "no argument"}, Case{"key F13", "key code"},
                       Case{"key_down", "one key code"}, Case{"wait_table", "needs a name"},
                       Case{"wait_screen setup -5", "milliseconds"}}) {
    auto parsed = parse_script(std::string("wait 1\n") + c.line + "\n");
    ASSERT_TRUE(std::holds_alternative<ParseError>(parsed)) << c.line;
    const auto& error = std::get<ParseError>(parsed);
    EXPECT_EQ(error.line, 2) << c.line;
    EXPECT_NE(error.message.find(c.says), std::string::npos) << c.line << ": " << error.message;
  }
}

// Whole doubles lose their decimal point, and others get as many digits as it takes to tell them
// from their neighbours: 0.4 stays short, while 0.1 + 0.2 needs 17 digits.
TEST(Printable, AsTheWireWritesThem) {
  EXPECT_EQ(printable(1.0), "1");
  EXPECT_EQ(printable(0.4), "0.4");
  EXPECT_EQ(printable(-3.0), "-3");
  EXPECT_EQ(printable(0.1 + 0.2), "0.30000000000000004");
  EXPECT_EQ(printable(std::numeric_limits<double>::quiet_NaN()), "NaN");
  EXPECT_EQ(printable(true), "true");
  EXPECT_EQ(printable(int64_t{38}), "38");
  EXPECT_EQ(printable(std::string("a b")), "a b");
}

// One run from the first screen to the exit. Choosing German leads through setup back to the start
// screen. On the login screen, 10 s in the background stay under the 30 s limit; coming back opens
// the tap-to-resume overlay, so the first back only closes it, the second returns to the start
// screen and the third ends the application.
TEST(Runner, PlaysASessionAndPrintsWhatItReads) {
  LanguageService service;
  TempDir dir;
  ShellHarness h(dir.path(), service.root());
  h.start();
  std::ostringstream out;
  automation::Runner runner(h.game(), h.loop(), out);
  const auto result = runner.run_text(
      "wait_screen start_screen\n"
      "wait_visible gui_lan_selection\n"
      "tap button_lan_german\n"
      "expect_text button_start_game.txt_start_game Spiel starten\n"
      "get selected_language\n"
      "get app_version\n"
      "table powerup_trap_id\n"
      "table no_such_entry\n"
      "wait 1000\n"  // the configuration uncovers the start screen
      "tap button_start_game\n"
      "wait_screen login_screen 100\n"
      "expect last_music_volume 0.4\n"
      "background\n"
      "wait 10000\n"
      "foreground\n"
      "back\n"
      "expect current_screen login_screen\n"
      "back\n"
      "wait_screen start_screen 100\n"
      "back\n"
      "wait_exit 100\n");
  EXPECT_TRUE(result.ok) << result.failure;
  // Only get and table write to the output; waits, taps and expects leave no line. A missing table
  // entry is printed as absent and does not stop the script.
  EXPECT_EQ(out.str(),
            "selected_language=German\n"
            "app_version=8\n"
            "powerup_trap_id=5\n"
            "no_such_entry=<absent>\n");
}

// Without a language service the game stays on setup. The first case also brings it there: the
// opening lasts 175 ticks, 8.75 s at 20 ticks a second, so it is over before the 12 s run out. The
// later cases expect setup and depend on that order.
TEST(Runner, FailsWithOneLineSayingWhereAndWhy) {
  TempDir dir;
  ShellHarness h(dir.path(), unreachable_root());
  h.start();
  std::ostringstream out;
  automation::Runner runner(h.game(), h.loop(), out);
  struct Case {
    const char* script;
    const char* says;
  };
  for (const Case c : {Case{"wait_screen start_screen 12000\n", "line 1: wait_screen start_screen 12000: timed out after 12000 ms (the screen is setup)"},
                       Case{"tap button_start_game\n", "no visible button_start_game"},
                       Case{"get no_such_field\n", "no field no_such_field"},
                       Case{"expect current_screen intro\n", "expected \"intro\", is \"setup\""},
                       Case{"wait_field current_screen intro\n", "waiting for current_screen to be \"intro\", is \"setup\""},
                       Case{"wait_table no_such_entry 5\n", "waiting for no_such_entry to be \"5\", is \"<absent>\""}}) {
    const auto result = runner.run_text(c.script);
    EXPECT_FALSE(result.ok);
    EXPECT_NE(result.failure.find(c.says), std::string::npos) << result.failure;
    EXPECT_EQ(result.failure.find('\n'), std::string::npos);
  }
}

}  // namespace
}  // namespace boomgrid::testing
