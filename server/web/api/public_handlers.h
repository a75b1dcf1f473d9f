#pragma once
// Functions anyone may call without a session: the client configuration, the
// server status and the two high-score lists.
#include <string>

#include "common/form_fields.h"
#include "server/web/api/api_services.h"
#include "server/web/content/content.h"

namespace boomgrid::web {

[[nodiscard]] FormFields client_config_fields(const Content& content);
[[nodiscard]] FormFields handle_server_status(ApiServices& s, const ApiCall& call);
[[nodiscard]] FormFields handle_alltime_highscores(ApiServices& s, const ApiCall& call);
[[nodiscard]] FormFields handle_daily_highscores(ApiServices& s, const ApiCall& call);

inline constexpr long long highscore_list_length = 30;

}  // namespace boomgrid::web
