#pragma once
// The screens of the game and the three sequences they form. A sequence is
// a row of ticks; each screen occupies one or more consecutive ticks, and
// arriving on a screen's first tick runs its entry action. The lobby
// sequence's numbers are fixed: other subsystems speak of screen 5
// (room_wait) and 7 (match).
#include <optional>
#include <string_view>

namespace boomgrid {

enum class Sequence { opening, loading, lobby };

enum class Screen {
  preload,       // opening, tick 1
  intro,         // opening, ticks 2..175
  setup,         // loading 1
  start_screen,  // loading 2
  login_screen,  // loading 3
  login_guard,   // loading 4: returns to login_screen
  lobby_setup,   // lobby 1
  lobby_pass_2,  // lobby 2: no entry action
  lobby_pass_3,  // lobby 3: no entry action
  room_list,     // lobby 4
  room_wait,     // lobby 5
  lobby_step_6,  // lobby 6: moves on to 7
  match,         // lobby 7
  lobby_guard_8  // lobby 8: returns to 7
};

inline constexpr int intro_first_tick = 2;
inline constexpr int intro_second_segment_tick = 55;
inline constexpr int intro_last_tick = 175;
inline constexpr int intro_skip_enabled_tick = 5;

struct ScreenPosition {
  Sequence sequence = Sequence::opening;
  int tick = 1;  // from 1
  [[nodiscard]] bool operator==(const ScreenPosition&) const = default;
};

[[nodiscard]] int last_tick(Sequence sequence);
[[nodiscard]] Screen screen_at(ScreenPosition position);
[[nodiscard]] ScreenPosition first_position(Screen screen);
[[nodiscard]] std::string_view screen_name(Screen screen);
[[nodiscard]] std::optional<Screen> screen_named(std::string_view name);
// The lobby sequence's number of a lobby screen (1..8), 0 for the others.
[[nodiscard]] int lobby_screen_number(Screen screen);
// The position after `position` when the sequence plays on; the end of the
// opening runs into the loading sequence, the other two end on their last tick.
[[nodiscard]] ScreenPosition next_position(ScreenPosition position);

}  // namespace boomgrid
