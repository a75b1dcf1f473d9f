/*
 * Answers the public calls, each handler building one flat FormFields. Lists travel as a count
 * followed by numbered fields, since a flat form has no arrays. Both high-score handlers run their
 * query through s.db.read and hand the rows to score_list, so the two answers have the same shape.
 */
#include "server/web/api/public_handlers.h"

#include "server/web/storage/progress_queries.h"

namespace boomgrid::web {
namespace {

// Two entries give score_cnt=2, then username_0, score_0, username_1 and score_1. An empty list
// still succeeds, with score_cnt=0.
FormFields score_list(const std::vector<ScoreEntry>& entries) {
  FormFields answer = api_success();
  answer.set("score_cnt", static_cast<long long>(entries.size()));
  for (size_t i = 0; i < entries.size(); ++i) {
    answer.set("username_" + std::to_string(i), entries[i].username);
    answer.set("score_" + std::to_string(i), entries[i].score);
  }
  return answer;
}

}  // namespace

FormFields client_config_fields(const Content& content) {
  FormFields answer = api_success();
  answer.set("cck_count", static_cast<long long>(content.client_config.size()));
  for (size_t i = 0; i < content.client_config.size(); ++i) {
    answer.set("cck_" + std::to_string(i), content.client_config[i].first);
    answer.set("ccv_" + std::to_string(i), content.client_config[i].second);
  }
  return answer;
}

FormFields handle_server_status(ApiServices& s, const ApiCall&) {
  // Read once, so both numbers come from the same RoomCounts.
  const RoomCounts counts = s.server_status.current();
  FormFields answer = api_success();
  answer.set("player_count", counts.players);
  answer.set("room_count", counts.rooms);
  return answer;
}

FormFields handle_alltime_highscores(ApiServices& s, const ApiCall&) {
  return score_list(s.db.read([&](SqlConnection& c) { return alltime_top(c, highscore_list_length); }));
}

FormFields handle_daily_highscores(ApiServices& s, const ApiCall& call) {
  // The day comes from the call's own time, not from a clock read here.
  const std::int64_t today = utc_day(call.now_ms);
  return score_list(s.db.read([&](SqlConnection& c) { return daily_top(c, today, highscore_list_length); }));
}

}  // namespace boomgrid::web
