#include "client/web/progression.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace boomgrid {
namespace {

// Whole numbers as plain digits, the way the web service reads them.
std::string decimal_text(double value) {
  char text[40];
  if (std::isfinite(value) && value == std::floor(value) && std::fabs(value) < 1e15) {
    std::snprintf(text, sizeof text, "%lld", static_cast<long long>(value));
  } else {
    std::snprintf(text, sizeof text, "%.15g", value);
  }
  return text;
}

// Scores past this are far beyond any real player; the cube of its root
// still fits 64 bits.
constexpr double kLargestScore = 4.0e18;

}  // namespace

int32_t calculate_level_req(int32_t level) {
  const int64_t cube = int64_t{level} * level * level;
  return static_cast<int32_t>(std::clamp<int64_t>(cube, INT32_MIN, INT32_MAX));
}

int32_t calculate_level_from_score(double score) {
  if (!(score >= 1)) return 0;
  const auto whole = static_cast<int64_t>(std::min(std::floor(score), kLargestScore));
  // cbrt only gives the neighbourhood; whole-number steps settle the exact
  // root, so 64 is level 4 and not 3.9999.
  auto root = static_cast<int64_t>(std::cbrt(static_cast<double>(whole)));
  while (root > 0 && root * root * root > whole) --root;
  while ((root + 1) * (root + 1) * (root + 1) <= whole) ++root;
  return static_cast<int32_t>(root);
}

double calculate_score_from_level(double level, double score_level_divider, double max_score_gain_limit) {
  if (!(score_level_divider > 0)) return 0;
  if (!(level >= score_level_divider)) level = score_level_divider;
  double points = std::floor(level / score_level_divider);
  if (points > max_score_gain_limit) points = max_score_gain_limit;
  return points;
}

double cipher_level(double level) { return 3 * level + 4; }

double decipher_level(double encoded) { return (encoded - 4) / 3; }

double levelup_progress(double score, int32_t level) {
  const double start = static_cast<double>(int64_t{level} * level * level);
  const int64_t next_level = int64_t{level} + 1;
  const double next = static_cast<double>(next_level * next_level * next_level);
  const double progress = (score - start) / (next - start);
  return progress > 0 ? progress : 0;
}

void Progression::reset_account() {
  my_score = 0;
  my_level = 1;
  my_coin = 0;
  silver_coin_value = 1;
  gold_coin_value = 3;
  crown_score_protection_timer = 0;
}

void Progression::reset_room_visit() {
  my_match_score = 0;
  score_level_divider = 2;
  score_gain_time_limit = 15000;
  crown_score = 3;
  crown_score_protection_timer_add = 25000;
}

void Progression::start_score_gain_time_limit(int64_t now_ms) {
  score_gain_time_limit_timer = now_ms + score_gain_time_limit;
}

void Progression::start_crown_protection(int64_t now_ms) {
  crown_score_protection_timer = now_ms + crown_score_protection_timer_add;
}

void Progression::change_my_local_score(double new_score) {
  my_score = new_score;
  my_level = std::max(calculate_level_from_score(new_score), 1);
}

void Progression::change_my_local_coin(double new_balance) { my_coin = new_balance; }

ApiCallResult Progression::add_score(double points, double my_player_id, ZelmoApi& api) {
  if (my_player_id == 0) return {};
  change_my_local_score(my_score + points);
  FormFields fields;
  fields.set("player_id", decimal_text(my_player_id));
  fields.set("score", decimal_text(points));
  return api.call("add_score", std::move(fields), {});
}

ApiCallResult Progression::add_coin(double coins, double my_player_id, ZelmoApi& api) {
  if (my_player_id == 0) return {};
  change_my_local_coin(my_coin + coins);
  FormFields fields;
  fields.set("player_id", decimal_text(my_player_id));
  fields.set("count", decimal_text(coins));
  return api.call("coin_increment", std::move(fields), {});
}

Progression::Award Progression::award_kill(double victim_level_cip, double my_kind_prize_buff,
                                           double max_score_gain_limit, int64_t now_ms, double my_player_id,
                                           ZelmoApi& api) {
  if (now_ms < score_gain_time_limit_timer) return {};
  const double points =
      calculate_score_from_level(decipher_level(victim_level_cip), score_level_divider, max_score_gain_limit) +
      my_kind_prize_buff;
  // The match score counts even when the request cannot go out, and for a
  // guest, whose lifetime score does not move.
  my_match_score += points;
  return {.points = points, .sent = add_score(points, my_player_id, api)};
}

Progression::Award Progression::award_crown(int64_t now_ms, double my_player_id, ZelmoApi& api) {
  if (now_ms < crown_score_protection_timer) return {};
  my_match_score += crown_score;
  // Restarted before the request, so a request that cannot go out still
  // keeps a second crown from following at once.
  start_crown_protection(now_ms);
  return {.points = crown_score, .sent = add_score(crown_score, my_player_id, api)};
}

}  // namespace boomgrid
