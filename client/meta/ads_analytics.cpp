/*
 * Gives an event without extra fields an empty object and passes it on.
 */
#include "client/meta/ads_analytics.h"

#include <nlohmann/json.hpp>

namespace boomgrid {

void AdsAnalytics::log_event(std::string_view event) { log_event(event, nlohmann::json::object()); }

}  // namespace boomgrid
