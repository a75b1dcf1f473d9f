#pragma once
// Everything the service answers, by path, independent of the HTTP library:
// the API, the language service, the geo-IP answer, the room-server list, the
// word list and the images.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "server/web/api/api_dispatcher.h"
#include "server/web/api/api_services.h"
#include "server/web/api/password_hasher.h"
#include "server/web/api/rate_limiter.h"
#include "server/web/content/content.h"
#include "server/web/http/http_message.h"
#include "server/web/service/clock.h"
#include "server/web/service/request_log.h"
#include "server/web/service/room_server_watch.h"
#include "server/web/service/server_status_cache.h"
#include "server/web/service/web_metrics.h"
#include "server/web/service/web_settings.h"
#include "server/web/storage/database.h"

namespace boomgrid::web {

// What outlives a reload of the content: the database, the password hashes'
// slots, the log-in counts and the metrics.
struct WebAppShared {
  WebAppShared(const WebSettings& settings, std::unique_ptr<Database> database, Clock clock);

  [[nodiscard]] std::string next_request_id();

  std::unique_ptr<Database> db;
  PasswordHasher passwords;
  RateLimiter logins_by_address;
  WebMetrics metrics;
  std::atomic<bool> draining{false};  // SIGTERM came: /ready says no, so balancers look elsewhere
  std::atomic<std::uint64_t> request_counter;  // starts at random, so instances' ids seldom meet
};

// The answers of one set of content and settings. A reload builds a new one
// beside the old, which finishes the requests it holds.
class WebApp {
 public:
  WebApp(WebSettings settings, Content content, WebAppShared& shared, Clock clock, RequestLog& log);
  WebApp(const WebApp&) = delete;
  WebApp& operator=(const WebApp&) = delete;

  [[nodiscard]] HttpResponse handle(const HttpRequest& request);

  // True for answers that never wait for the database or a password hash, so
  // the HTTP loop may give them at once instead of handing them to a worker.
  [[nodiscard]] bool answers_at_once(const HttpRequest& request) const;

  // The caller's address: the peer, or the last X-Forwarded-For hop when the
  // peer is a trusted proxy.
  [[nodiscard]] std::string caller_address(const HttpRequest& request) const;

 private:
  [[nodiscard]] HttpResponse route(const HttpRequest& request);
  [[nodiscard]] HttpResponse api(const HttpRequest& request);
  [[nodiscard]] HttpResponse language(const HttpRequest& request) const;
  [[nodiscard]] HttpResponse badge_image(const HttpRequest& request) const;
  [[nodiscard]] HttpResponse flag_image(const std::string& path) const;
  [[nodiscard]] HttpResponse ready();
  [[nodiscard]] HttpResponse metrics(const HttpRequest& request) const;
  [[nodiscard]] std::string client_config_answer() const;
  void record(const HttpRequest& request, const HttpResponse& response, std::chrono::steady_clock::duration took);

  WebSettings settings_;
  Content content_;
  WebAppShared& shared_;
  Clock clock_;
  RequestLog& log_;
  std::string secret_;
  ServerStatusCache server_status_;
  ApiServices services_;
  ApiDispatcher dispatcher_;
  std::string language_list_;
  std::map<std::string, std::string> language_answers_;
  RoomServerWatch room_servers_;
  std::string word_list_json_;
};

}  // namespace boomgrid::web
