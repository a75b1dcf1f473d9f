// This game's answers to the room list's callbacks: a refresh restarts the
// dynamic poll, beginner rooms are closed to advanced players, and rooms are
// ordered free first, then the player's own class, then by server speed.
#include "client/shell/game_root.h"

namespace boomgrid {
namespace {

constexpr std::string_view beginner_room_text =
    "This is a Beginner Room. Your level is too high to enter. Please join or create another room.";

}  // namespace

void GameRoot::lobbex_refresh_d2_list_callback() { rooms.lobbex_refresh_d2_list_execute(); }

bool GameRoot::lobbex_room_login_limit_callback(std::string_view /*room_name*/, double /*player_limit*/,
                                                double game_type, double /*map_id*/, double /*team1_count*/,
                                                double /*team2_count*/) {
  if (game_type != 1 || account.progression.my_level <= beginner_level_limit) return false;
  kit.lobbex_error_popup(beginner_room_text);
  return true;
}

double GameRoot::lobbex_d2_room_list_sort_callback(std::string_view /*room_name*/, double player_limit, double players,
                                                   double game_type, double /*map_id*/, double /*team1_count*/,
                                                   double /*team2_count*/, double ping) {
  return room_list_sort_score(player_limit, players, game_type, account.progression.my_level, beginner_level_limit, ping);
}

}  // namespace boomgrid
