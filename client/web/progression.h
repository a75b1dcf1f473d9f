#pragma once
// The player's lifetime score, the level that follows from it, the coin
// balance, and the points a match hands out. The web service keeps the
// totals; these are the client's running copies, changed at once so the
// screen shows a gain before the web service has heard of it.
#include <cstdint>
#include <limits>

#include "client/web/zelmo_api.h"

namespace boomgrid {

// Level L begins at score L^3. Saturates instead of overflowing for levels
// whose cube leaves 32 bits.
[[nodiscard]] int32_t calculate_level_req(int32_t level);

// The largest whole L with L^3 not above `score` (0 below 1), found on whole
// numbers so that a score of exactly L^3 is already level L.
[[nodiscard]] int32_t calculate_level_from_score(double score);

// Kill points for a victim of `level`: the level is raised to the divider,
// divided and cut to a whole number, then lowered to the cap. A cap that has
// not arrived (not-a-number) caps nothing; a level that is not a number
// counts as the lowest level rather than poisoning the score.
[[nodiscard]] double calculate_score_from_level(double level, double score_level_divider,
                                                double max_score_gain_limit);

// The level as it travels to the other players in pl<N>level_cip.
[[nodiscard]] double cipher_level(double level);
[[nodiscard]] double decipher_level(double encoded);

// How far the score has come from the start of `level` to the next one,
// 0 at the start; never negative.
[[nodiscard]] double levelup_progress(double score, int32_t level);

// The score, level and coin fields of GameRoot with the operations that
// change them. Times are of the local millisecond clock.
struct Progression {
  static constexpr double kUnknown = std::numeric_limits<double>::quiet_NaN();

  // Account: written by setup, live until the next setup.
  double my_score = 0;
  int32_t my_level = 1;  // from my_score, never below 1
  double my_coin = 0;
  double silver_coin_value = 1;
  double gold_coin_value = 3;

  // Room visit: written by lobby_setup.
  double my_match_score = 0;  // points since the room was entered
  double score_level_divider = 2;
  int64_t score_gain_time_limit = 15000;        // ms at the start of a match without kill points
  int64_t score_gain_time_limit_timer = 0;      // local ms; kill points once reached
  double crown_score = 3;
  int64_t crown_score_protection_timer_add = 25000;  // ms between two crown awards
  int64_t crown_score_protection_timer = 0;          // local ms; crown points once reached

  // setup: a fresh account (level 1, nothing earned); the crown protection
  // starts over too.
  void reset_account();
  // lobby_setup: the score constants and the room's match score.
  void reset_room_visit();

  // A match starts: no kill points for score_gain_time_limit ms.
  void start_score_gain_time_limit(int64_t now_ms);
  // The first match entry after lobby_setup: no crown for the protection time.
  void start_crown_protection(int64_t now_ms);

  void change_my_local_score(double new_score);
  void change_my_local_coin(double new_balance);

  // Only a logged-in player (my_player_id not 0) gains: the local copy first,
  // then the request, whose answer is not looked at. A guest gains nothing and
  // sends nothing; that is not an error.
  ApiCallResult add_score(double points, double my_player_id, ZelmoApi& api);
  ApiCallResult add_coin(double coins, double my_player_id, ZelmoApi& api);

  struct [[nodiscard]] Award {
    double points = 0;     // 0 when nothing was due
    ApiCallResult sent;    // the add_score request, if one was due
  };
  // This player killed a victim whose pl<N>level_cip reads `victim_level_cip`.
  // Adds the points (and the kind's prize bonus) to the score and to the
  // match score, unless the match is still in its first seconds.
  [[nodiscard]] Award award_kill(double victim_level_cip, double my_kind_prize_buff, double max_score_gain_limit,
                   int64_t now_ms, double my_player_id, ZelmoApi& api);
  // This player is the last one standing: the crown points, at most once per
  // protection time.
  [[nodiscard]] Award award_crown(int64_t now_ms, double my_player_id, ZelmoApi& api);

  [[nodiscard]] double levelup_progress() const { return boomgrid::levelup_progress(my_score, my_level); }
  [[nodiscard]] double my_level_cip() const { return cipher_level(my_level); }
};

}  // namespace boomgrid
