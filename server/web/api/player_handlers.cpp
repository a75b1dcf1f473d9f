/*
 * Answers the session functions that read or change one player's progress. Each handler checks its
 * request fields, works on the connection it is given for the account in call.user_id, and returns
 * either a failure text or a success answer with extra fields. Lists go out as a count followed by
 * numbered fields starting at 0. Score and coins share one path, and its field check and refusal
 * text are also used by the dispatcher when it writes a gain in a single statement.
 */
#include "server/web/api/player_handlers.h"

#include <algorithm>

#include "server/web/api/field_rules.h"
#include "server/web/content/game_catalog.h"
#include "server/web/storage/badge_queries.h"
#include "server/web/storage/powerup_queries.h"
#include "server/web/storage/progress_queries.h"

namespace boomgrid::web {
namespace {

constexpr std::int64_t largest_id = std::int64_t{1} << 53;

// The English name of a badge, which the answer carries beside its id.
std::string badge_display_name(const Content& content, std::int64_t id) {
  // The key doubles as the fallback: badge 7 without a text is shown as "badge_name_7". The first
  // configured language supplies the name, and at() throws if that language has no table of texts.
  const std::string key = "badge_name_" + std::to_string(id);
  if (!content.languages.empty()) {
    const auto& texts = content.texts.at(content.languages.front());
    if (auto it = texts.find(key); it != texts.end()) return it->second;
  }
  return key;
}

}  // namespace

// An empty refusal marks a valid request, so callers must test it before the amount. Zero is valid
// and gains nothing. With a limit of 500, "500" is accepted, while "501", "-1" and a missing field
// are refused.
AskedGain asked_gain(const ApiServices& s, const FormFields& fields, Gain gain) {
  if (gain == Gain::score) {
    const auto points = integer_field(fields, "score", 0, s.max_score_per_request);
    if (!points) return {0, "A score gain must be from 0 to " + std::to_string(s.max_score_per_request)};
    return {*points, {}};
  }
  const auto coins = integer_field(fields, "count", 0, s.settings.max_coins_per_request);
  if (!coins) return {0, "A coin gain must be from 0 to " + std::to_string(s.settings.max_coins_per_request)};
  return {*coins, {}};
}

std::string_view gain_refusal(Gain gain) {
  return gain == Gain::score ? "More score than the time played can give" : "More coins than the time played can give";
}

namespace {

FormFields handle_gain(ApiServices& s, const ApiCall& call, SqlConnection& c, Gain gain) {
  const AskedGain asked = asked_gain(s, call.fields, gain);
  if (!asked.refusal.empty()) return api_failure(asked.refusal);
  // Leaves before the allowance is touched, so an empty gain succeeds even when no allowance is
  // left.
  if (asked.amount == 0) return api_success();
  // The allowance is taken before anything is added, so a refused gain leaves score and coins as
  // they were.
  if (!take_gain_allowance(c, call.user_id, gain, asked.amount, call.now_ms, s.gains))
    return api_failure(gain_refusal(gain));
  if (gain == Gain::score) {
    // The day follows UTC and the request's own time, not the player's time zone.
    add_score(c, call.user_id, asked.amount, utc_day(call.now_ms));
  } else {
    add_coins(c, call.user_id, asked.amount);
  }
  return api_success();
}

}  // namespace

FormFields handle_add_score(ApiServices& s, const ApiCall& call, SqlConnection& c) {
  return handle_gain(s, call, c, Gain::score);
}

FormFields handle_coin_increment(ApiServices& s, const ApiCall& call, SqlConnection& c) {
  return handle_gain(s, call, c, Gain::coins);
}

FormFields handle_badge_increment(ApiServices& s, const ApiCall& call, SqlConnection& c) {
  const std::string name = call.fields.value_or("counter_name");
  // Names outside the known counters stop here, so a client cannot create counters of its own.
  if (!is_badge_counter(name)) return api_failure("Unknown badge counter");
  const auto count = integer_field(call.fields, "count", 1, s.settings.max_badge_count_per_request);
  if (!count) return api_failure("A counter grows by 1 to " + std::to_string(s.settings.max_badge_count_per_request));
  // The total includes this request's count and is what the thresholds are compared with.
  const std::int64_t total = increment_counter(c, call.user_id, name, *count);

  // Every badge whose threshold the counter has reached is awarded, also one
  // added to the content later; the answer names the highest one new today.
  const Badge* shown = nullptr;
  for (const Badge& badge : s.content.badges) {
    if (badge.counter_name != name || badge.threshold > total) continue;
    // Badges that are not new are skipped and so never named in the answer. If a counter goes from
    // 8 to 60 with thresholds 10, 50 and 100, the badges at 10 and 50 are awarded and the one at
    // 50 is shown.
    if (!earn_badge(c, call.user_id, badge.id, call.now_ms)) continue;
    // With equal thresholds the badge listed first in the content stays.
    if (!shown || badge.threshold > shown->threshold) shown = &badge;
  }
  FormFields answer = api_success();
  // Without a new badge the answer is a plain success with no badge fields.
  if (shown) {
    answer.set("badge_name", badge_display_name(s.content, shown->id));
    answer.set("image", shown->image);
    answer.set("badge_id", shown->id);
  }
  return answer;
}

FormFields handle_get_badges(ApiServices& s, const ApiCall& call, SqlConnection& c) {
  // Collected before the answer is built, so that badge_cnt counts just the badges shown and their
  // numbers have no gaps.
  std::vector<std::pair<std::int64_t, std::string>> listed;
  for (std::int64_t id : earned_badges(c, call.user_id)) {
    auto it = std::find_if(s.content.badges.begin(), s.content.badges.end(),
                           [&](const Badge& b) { return b.id == id; });
    // A badge the operator has since removed from the content is not shown.
    if (it != s.content.badges.end()) listed.emplace_back(id, it->image);
  }
  FormFields answer = api_success();
  answer.set("badge_cnt", static_cast<long long>(listed.size()));
  long long count = 0;
  for (const auto& [id, image] : listed) {
    const std::string prefix = "badge" + std::to_string(count++);
    answer.set(prefix + "_badge_id", id);
    answer.set(prefix + "_badge_image", image);
  }
  return answer;
}

FormFields handle_get_powerups(ApiServices&, const ApiCall& call, SqlConnection& c) {
  // The field is required: leaving it out is refused before the database is read.
  const auto decrement = integer_field(call.fields, "decrement", 0, 1);
  if (!decrement) return api_failure("decrement is 0 or 1");
  auto owned = owned_powerups(c, call.user_id);
  // The sort is stable, so power-ups of equal rank keep the order in which the query returned
  // them.
  std::stable_sort(owned.begin(), owned.end(), [](const OwnedPowerup& a, const OwnedPowerup& b) {
    return powerup_rank(a.type) < powerup_rank(b.type);
  });
  // The answer to a match start lists the matches left including that match,
  // so a power-up bought for one match still works in it.
  if (*decrement == 1) count_match(c, call.user_id);
  FormFields answer = api_success();
  answer.set("powerup_cnt", static_cast<long long>(owned.size()));
  for (size_t i = 0; i < owned.size(); ++i) {
    answer.set("powerup_name_" + std::to_string(i), owned[i].type);
    answer.set("powerup_duration_" + std::to_string(i), owned[i].remaining);
  }
  return answer;
}

FormFields handle_shop_inventory(ApiServices& s, const ApiCall& call, SqlConnection&) {
  const std::string type = call.fields.value_or("powerup_type");
  // These point into the loaded content, so the offers are not copied.
  std::vector<const StoreOffer*> listed;
  for (const StoreOffer& offer : s.content.offers)
    if (type.empty() || offer.powerup_type == type) listed.push_back(&offer);
  FormFields answer = api_success();
  answer.set("powerup_cnt", static_cast<long long>(listed.size()));
  for (size_t i = 0; i < listed.size(); ++i) {
    const std::string n = std::to_string(i);
    answer.set("shop_id_" + n, listed[i]->shop_id);
    answer.set("powerup_type_" + n, listed[i]->powerup_type);
    answer.set("coin_price_" + n, listed[i]->coin_price);
    answer.set("duration_" + n, listed[i]->duration);
  }
  return answer;
}

FormFields handle_shop_buy(ApiServices& s, const ApiCall& call, SqlConnection& c) {
  const auto shop_id = integer_field(call.fields, "shop_id", 1, largest_id);
  // A missing or malformed shop_id ends in the same refusal as an id the store does not have.
  // Price and duration come from the content, never from the request.
  const StoreOffer* offer = shop_id ? s.content.offer(*shop_id) : nullptr;
  if (!offer) return api_failure("This offer is not in the store");
  // Paying comes first: without enough coins the handler returns before a power-up or purchase is
  // written. On success this holds the balance after the payment, which the answer reports as
  // coin.
  const auto balance = spend_coins(c, call.user_id, offer->coin_price);
  if (!balance) return api_failure("Not enough coins");
  add_powerup(c, call.user_id, offer->powerup_type, offer->duration);
  // Price and duration are recorded as they were at the purchase, so later changes to the offer do
  // not alter the entry.
  record_purchase(c, call.user_id, offer->shop_id, offer->powerup_type, offer->coin_price, offer->duration,
                  call.now_ms);
  FormFields answer = api_success();
  answer.set("coin", *balance);
  return answer;
}

}  // namespace boomgrid::web
