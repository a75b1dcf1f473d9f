#pragma once
// What the web API's handlers work with. One instance per running service;
// every member is safe to use from several request threads at once.
#include <cstdint>
#include <string>

#include "common/form_fields.h"
#include "server/web/api/password_hasher.h"
#include "server/web/api/rate_limiter.h"
#include "server/web/content/content.h"
#include "server/web/service/clock.h"
#include "server/web/service/server_status_cache.h"
#include "server/web/service/web_settings.h"
#include "server/web/storage/database.h"
#include "server/web/storage/gain_allowance_queries.h"

namespace boomgrid::web {

struct ApiServices {
  const WebSettings& settings;
  const Content& content;
  Database& db;
  PasswordHasher& passwords;
  RateLimiter& logins_by_address;
  ServerStatusCache& server_status;
  Clock clock;
  std::int64_t max_score_per_request = 0;
  GainRule gains;
  std::string client_config_answer;  // already signed: the configuration only changes with a restart
};

// One API request after its signature, fields and session have been checked.
struct ApiCall {
  const FormFields& fields;
  const std::string& address;  // the caller's address
  std::int64_t now_ms = 0;
  std::int64_t user_id = 0;  // the session's user (session functions only)
};

[[nodiscard]] FormFields api_failure(std::string_view error);
[[nodiscard]] FormFields api_success();

}  // namespace boomgrid::web
