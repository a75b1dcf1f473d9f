// Moving between screens. A screen change is queued and carried out after
// the handler or entry action that asked for it has finished, so an entry
// action never runs inside another one; the change then either stops on the
// target or lets the sequence play on from it.
#include "client/platform/display/symbol_library.h"
#include "client/shell/game_root.h"

namespace boomgrid {
namespace {

// The layout symbol that holds a screen's display objects. The lobby's
// screens share one scene, as its widgets stay up from lobby_setup to match.
std::string_view symbol_for(Screen screen) {
  switch (screen) {
    case Screen::preload: return "screen_preload";
    case Screen::intro: return "screen_intro";
    case Screen::setup: return "screen_setup";
    case Screen::start_screen: return "screen_start_screen";
    case Screen::login_screen:
    case Screen::login_guard: return "screen_login_screen";
    default: return "screen_lobby";
  }
}

// Clears a flag when the scope ends, also when an entry action throws.
struct FlagScope {
  explicit FlagScope(bool& flag) : flag_(flag) { flag_ = true; }
  ~FlagScope() { flag_ = false; }
  FlagScope(const FlagScope&) = delete;
  FlagScope& operator=(const FlagScope&) = delete;
  bool& flag_;
};

}  // namespace

void GameRoot::go_to(Screen screen, bool play) { go_to_position(first_position(screen), play); }

void GameRoot::go_to_position(ScreenPosition position, bool play) {
  if (run.application_ended) return;
  pending_navigation_.push_back({position, play});
  drain_navigation();
}

void GameRoot::drain_navigation() {
  if (navigating_) return;  // the change runs when the current one is done
  FlagScope scope(navigating_);
  while (!pending_navigation_.empty() && !run.application_ended) {
    const Navigation next = pending_navigation_.front();
    pending_navigation_.erase(pending_navigation_.begin());
    playing_ = next.play;
    arrive(next.position);
  }
  pending_navigation_.clear();
}

void GameRoot::arrive(ScreenPosition position) {
  const Screen previous = screen_at(position_);
  const bool first_arrival = !started_screen_;
  position_ = position;
  started_screen_ = true;
  const Screen screen = screen_at(position);
  const bool entry_tick = first_position(screen) == position;
  if (screen != previous || first_arrival) {
    screen_key_listeners_.clear();
    screen_key_up_listeners_.clear();
    show_screen_symbol(screen);
  }
  if (entry_tick) {
    trace("Screen: " + std::string(screen_name(screen)));
    run_entry(screen);
  }
  if (screen == Screen::intro) intro_tick(position.tick);
}

void GameRoot::show_screen_symbol(Screen screen) {
  const std::string_view symbol = symbol_for(screen);
  if (symbol == shown_symbol_ && screen_content() != nullptr) return;
  screen_layer_->remove_all_children();
  shown_symbol_ = std::string(symbol);
  if (DisplayPtr content = create_symbol(symbol)) screen_layer_->add_child(std::move(content));
}

void GameRoot::run_entry(Screen screen) {
  switch (screen) {
    case Screen::preload: return preload_entry();
    case Screen::intro: return intro_entry();
    case Screen::setup: return setup_entry();
    case Screen::start_screen: return start_screen_entry();
    case Screen::login_screen: return login_screen_entry();
    case Screen::login_guard: return login_guard_entry();
    case Screen::lobby_setup: return lobby_setup_entry();
    case Screen::lobby_pass_2:
    case Screen::lobby_pass_3: return;
    case Screen::room_list: return room_list_entry();
    case Screen::room_wait: return room_wait_entry();
    case Screen::lobby_step_6: return lobby_step_6_entry();
    case Screen::match: return match_entry();
    case Screen::lobby_guard_8: return lobby_guard_8_entry();
  }
}

// --- Transitions of the screen graph ------------------------------------

// The sequence plays on from preload, so the intro's first tick is the next one.
void GameRoot::quaxel_preloadcomplete() {
  if (current_screen() == Screen::preload) playing_ = true;
}

void GameRoot::intro_animation_skip_button_pressed1() {
  go_to_position({Sequence::opening, intro_second_segment_tick}, true);
}

void GameRoot::intro_animation_skip_button_pressed2() {
  go_to_position({Sequence::opening, intro_last_tick}, true);
}

void GameRoot::language_loaded_start_the_game() {
  startup_request_answered();
  go_to(Screen::start_screen, false);
}

void GameRoot::language_request_failed(std::string_view language) {
  retry_startup_request("Language request", [this, language = std::string(language)] {
    languages.load_language_php(language);
  });
}

void GameRoot::start_game_button_pressed() { go_to(Screen::login_screen, false); }

void GameRoot::return_to_start_screen() { go_to(Screen::setup, false); }

void GameRoot::return_to_char_details() {
  account.return_to_char_details_flag = true;
  leave_lobby();
  go_to(Screen::start_screen, false);
}

void GameRoot::return_to_room_setup() {
  leave_room();
  room.game_active = false;
  go_to(Screen::lobby_setup, true);
}

void GameRoot::exit_button_pressed_execute() {
  if (lobby_screen_number(current_screen()) < lobby_screen_number(Screen::room_wait)) {
    return_to_char_details();
    return;
  }
  play_sound("sfx_klik");
  return_to_room_setup();
}

void GameRoot::exit_button_clicked() { execute_native_application_exit(); }

}  // namespace boomgrid
