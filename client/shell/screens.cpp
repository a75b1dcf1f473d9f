/*
 * Maps between screens and their places in three tick sequences: opening, loading and lobby. In
 * the opening the intro spans many ticks, while in the other two each tick is one screen. The
 * screen flow turns a screen into its first position, steps on with next_position and turns the
 * result back into a screen. There is no shared state, just constant tables.
 */
#include "client/shell/screens.h"

#include <array>
#include <utility>

namespace boomgrid {
namespace {

constexpr std::array<std::pair<Screen, std::string_view>, 14> kNames{{
    {Screen::preload, "preload"},
    {Screen::intro, "intro"},
    {Screen::setup, "setup"},
    {Screen::start_screen, "start_screen"},
    {Screen::login_screen, "login_screen"},
    {Screen::login_guard, "login_guard"},
    {Screen::lobby_setup, "lobby_setup"},
    {Screen::lobby_pass_2, "lobby_pass_2"},
    {Screen::lobby_pass_3, "lobby_pass_3"},
    {Screen::room_list, "room_list"},
    {Screen::room_wait, "room_wait"},
    {Screen::lobby_step_6, "lobby_step_6"},
    {Screen::match, "match"},
    {Screen::lobby_guard_8, "lobby_guard_8"},
}};

// The order here is the tick order, with index 0 at tick 1: setup is loading tick 1 and
// login_guard tick 4. Reordering or inserting entries moves screens in the sequence and changes
// lobby_screen_number.
constexpr std::array<Screen, 4> kLoading{Screen::setup, Screen::start_screen, Screen::login_screen,
                                         Screen::login_guard};
constexpr std::array<Screen, 8> kLobby{Screen::lobby_setup, Screen::lobby_pass_2, Screen::lobby_pass_3,
                                       Screen::room_list,   Screen::room_wait,    Screen::lobby_step_6,
                                       Screen::match,       Screen::lobby_guard_8};

}  // namespace

int last_tick(Sequence sequence) {
  switch (sequence) {
    case Sequence::opening: return intro_last_tick;
    case Sequence::loading: return static_cast<int>(kLoading.size());
    case Sequence::lobby: return static_cast<int>(kLobby.size());
  }
  return 1;
}

Screen screen_at(ScreenPosition position) {
  // Ticks outside the sequence are pulled to its ends, which keeps the table index valid: lobby
  // tick 0 reads as 1 and tick 9 as 8.
  const int tick = position.tick < 1 ? 1 : (position.tick > last_tick(position.sequence) ? last_tick(position.sequence) : position.tick);
  switch (position.sequence) {
    case Sequence::opening: return tick == 1 ? Screen::preload : Screen::intro;
    case Sequence::loading: return kLoading[static_cast<size_t>(tick - 1)];
    case Sequence::lobby: return kLobby[static_cast<size_t>(tick - 1)];
  }
  return Screen::preload;
}

ScreenPosition first_position(Screen screen) {
  if (screen == Screen::preload) return {Sequence::opening, 1};
  if (screen == Screen::intro) return {Sequence::opening, intro_first_tick};
  for (size_t i = 0; i < kLoading.size(); ++i)
    if (kLoading[i] == screen) return {Sequence::loading, static_cast<int>(i) + 1};
  for (size_t i = 0; i < kLobby.size(); ++i)
    if (kLobby[i] == screen) return {Sequence::lobby, static_cast<int>(i) + 1};
  return {};
}

std::string_view screen_name(Screen screen) {
  for (const auto& [s, name] : kNames)
    if (s == screen) return name;
  return "?";
}

std::optional<Screen> screen_named(std::string_view name) {
  for (const auto& [s, n] : kNames)
    if (n == name) return s;
  return std::nullopt;
}

// Gives 0 outside the lobby, which sorts before each lobby screen; room_wait is 5 and match is 7.
int lobby_screen_number(Screen screen) {
  const ScreenPosition position = first_position(screen);
  return position.sequence == Sequence::lobby ? position.tick : 0;
}

// The opening runs on into loading, but loading and lobby stay on their last tick, so the lobby is
// reached by an explicit change of screen.
ScreenPosition next_position(ScreenPosition position) {
  if (position.tick < last_tick(position.sequence)) return {position.sequence, position.tick + 1};
  if (position.sequence == Sequence::opening) return {Sequence::loading, 1};
  return position;
}

}  // namespace boomgrid
