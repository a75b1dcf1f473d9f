/*
 * Turns one parsed request into one response. handle() times route(), which picks a handler by
 * method and path, then adds an id, settles the names used by the metrics and hands the result to
 * record(). API calls go on to the dispatcher, while the other paths answer largely from texts and
 * images held in memory. The database, password hashing, metrics and request counter live in
 * WebAppShared, which a WebApp only refers to, so it has to outlive the app.
 */
#include "server/web/http/web_app.h"

#include <sodium.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "common/prometheus_text.h"

#include "common/percent_codec.h"
#include "common/request_signature.h"
#include "server/web/api/public_handlers.h"
#include "server/web/content/game_catalog.h"
#include "server/web/service/room_server_list.h"

namespace boomgrid::web {
namespace {

constexpr std::string_view api_path = "/dbfunc2.php";
constexpr std::string_view flag_prefix = "/img/flag/";
constexpr std::string_view png_type = "image/png";

HttpResponse text_response(int status, std::string body, std::string content_type = "text/plain; charset=utf-8") {
  HttpResponse response;
  response.status = status;
  response.body = std::move(body);
  response.content_type = std::move(content_type);
  return response;
}

HttpResponse not_found() { return text_response(404, "not found\n"); }

// A positive setting wins. Otherwise the limit from the content is raised by highest_prize_bonus,
// and the result is never below crown_score.
std::int64_t score_bound(const WebSettings& settings, const Content& content) {
  if (settings.max_score_per_request > 0) return settings.max_score_per_request;
  const auto cap = content.config_value("client_max_score_gain_limit");
  long long limit = 0;
  // sscanf stops at the first character that is no digit, so "500x" counts as 500. A missing,
  // unreadable, zero or negative value falls through to the 100 below.
  if (cap && std::sscanf(cap->c_str(), "%lld", &limit) == 1 && limit > 0)
    return std::max<std::int64_t>(limit + highest_prize_bonus, crown_score);
  return 100;  // no cap configured: the client caps nothing either
}

// Four players to a room at most: a match pays at most three kills and the crown.
GainRule gain_rule(const WebSettings& settings, std::int64_t kill_bound) {
  constexpr std::int64_t largest_room = 4;
  GainRule rule;
  // With a kill bound of 100 and no setting this gives 3 * 100 + crown_score. Only the score has
  // such a fallback; the other settings are taken as they stand.
  rule.score_per_match = settings.gain_score_per_match > 0 ? settings.gain_score_per_match
                                                          : (largest_room - 1) * kill_bound + crown_score;
  rule.coins_per_match = settings.gain_coins_per_match;
  rule.match_ms = settings.gain_match_ms;
  rule.burst_matches = settings.gain_burst_matches;
  return rule;
}

// Each text is percent-encoded here and once more by the form encoding, because
// the client decodes every looked-up text once more after reading the answer.
std::string language_answer(const std::map<std::string, std::string>& texts) {
  FormFields fields;
  // A percent sign becomes %25 here and %2525 after encode_form.
  for (const auto& [key, text] : texts) fields.set(key, percent_encode(text));
  return encode_form(fields);
}

std::string language_list_answer(const std::vector<std::string>& languages) {
  FormFields fields;
  fields.set("langcnt", static_cast<long long>(languages.size()));
  // Names count from 1: two languages give langcnt=2, lang1 and lang2.
  for (size_t i = 0; i < languages.size(); ++i) fields.set("lang" + std::to_string(i + 1), languages[i]);
  return encode_form(fields);
}

// Keeps a log entry on a single line, whatever line breaks its text carried in.
std::string one_line(std::string text) {
  for (char& c : text)
    if (c == '\n' || c == '\r') c = ' ';
  return text;
}

// The metrics' name of a path outside the API: the fixed paths by name, all
// others as one, so that random paths cannot grow the metrics.
std::string_view route_of_path(const std::string& path) {
  static constexpr std::array<std::string_view, 9> known = {
      "/swflang/lang.php", "/geoip.php", "/xml2/room_servers.xml", "/wordfilter.json", "/badge_image.php",
      "/health",           "/ready",     "/metrics",               "/dbfunc2.php"};
  for (std::string_view route : known)
    if (path == route) return route;
  if (path.starts_with(flag_prefix)) return flag_prefix;
  return "other";
}

// Judges by status alone. API answers have status 200 even when refused, so api() sets their
// outcome itself.
RequestOutcome outcome_of_status(int status) {
  if (status >= 500) return RequestOutcome::server_error;
  if (status >= 400) return RequestOutcome::client_error;
  return RequestOutcome::ok;
}

}  // namespace

// The counter starts at a random 64-bit value joined from two 32-bit draws, so ids after a restart
// are unlikely to repeat earlier ones.
WebAppShared::WebAppShared(const WebSettings& settings, std::unique_ptr<Database> database, Clock clock)
    : db(std::move(database)),
      passwords(settings.password_ops_limit, settings.password_mem_limit, settings.password_hash_concurrency),
      logins_by_address(settings.login_limit_per_address, settings.login_limit_window_ms, clock),
      request_counter((static_cast<std::uint64_t>(randombytes_random()) << 32) | randombytes_random()) {}

std::string WebAppShared::next_request_id() {
  // Relaxed order is enough: each caller needs a different number, and no other data is published
  // through the counter.
  std::uint64_t id = request_counter.fetch_add(1, std::memory_order_relaxed);
  static constexpr char digits[] = "0123456789abcdef";
  std::string text(16, '0');
  // Fills in hex digits from the right, four bits at a time; 255 becomes 00000000000000ff.
  for (int i = 15; i >= 0; --i, id >>= 4) text[static_cast<size_t>(i)] = digits[id & 0x0f];
  return text;
}

// Members are initialised in the order the class declares them, not in the order of this list.
// services_ is built from settings_, content_, shared_, secret_ and server_status_, and
// dispatcher_ from services_, so the declarations must keep that order.
WebApp::WebApp(WebSettings settings, Content content, WebAppShared& shared, Clock clock, RequestLog& log)
    : settings_(std::move(settings)),
      content_(std::move(content)),
      shared_(shared),
      clock_(std::move(clock)),
      log_(log),
      secret_(generate_signing_secret(settings_.signing)),
      server_status_(
          [servers = settings_.room_servers, timeout = settings_.room_status_timeout_ms] {
            // Uses its own copies of the server list and timeout, so the probe doesn't reach back
            // into settings_.
            return probe_room_servers(servers, std::chrono::milliseconds(timeout));
          },
          settings_.server_status_cache_ms, clock_),
      services_{settings_,        content_, *shared_.db, shared_.passwords, shared_.logins_by_address, server_status_,
                clock_,           score_bound(settings_, content_),
                gain_rule(settings_, score_bound(settings_, content_)), client_config_answer()},
      dispatcher_(services_, secret_),
      language_list_(language_list_answer(content_.languages)),
      room_servers_(settings_, log_),
      word_list_json_(nlohmann::json(content_.word_list).dump()) {
  // Encoded once per language here, so that language() only has to look up a finished text.
  for (const auto& [language, texts] : content_.texts) language_answers_[language] = language_answer(texts);
}

// Runs while the constructor is still initialising members, so it may read only those already set
// up, here secret_ and content_.
std::string WebApp::client_config_answer() const {
  return sign_answer(secret_, encode_form(client_config_fields(content_)));
}

// The forwarded header counts only when the direct peer is a listed proxy, compared as exact text.
// The result feeds the API, the geoip lookup, the metrics permission and the log.
std::string WebApp::caller_address(const HttpRequest& request) const {
  if (request.forwarded_for.empty()) return request.peer_address;
  bool trusted = false;
  for (const auto& proxy : settings_.trusted_proxies)
    if (proxy == request.peer_address) trusted = true;
  if (!trusted) return request.peer_address;
  // The last hop is the one the trusted proxy saw; earlier ones are the caller's claims.
  const std::string& list = request.forwarded_for;
  // From "a, b" this takes " b", trimmed below to "b"; without a comma the whole list is used. If
  // only spaces follow the last comma, the peer address is returned.
  const size_t comma = list.rfind(',');
  std::string last = list.substr(comma == std::string::npos ? 0 : comma + 1);
  const size_t begin = last.find_first_not_of(' ');
  const size_t end = last.find_last_not_of(' ');
  if (begin == std::string::npos) return request.peer_address;
  return last.substr(begin, end - begin + 1);
}

// Must stay in step with route(): a new path whose handler waits has to be named here, since
// unlisted paths count as immediate. Among API functions only get_client_config does, its answer
// being built in the constructor.
bool WebApp::answers_at_once(const HttpRequest& request) const {
  if (request.path == "/ready") return false;  // waits for the database
  if (request.path != api_path) return true;
  return request.query.value_or("func") == "get_client_config";
}

HttpResponse WebApp::handle(const HttpRequest& request) {
  const auto started = std::chrono::steady_clock::now();
  HttpResponse response = route(request);
  // The id must be set before record(), which passes it to the log.
  response.request_id = shared_.next_request_id();
  // A name set by the handler, such as the API function, is kept; only "other" is replaced by a
  // name from the path.
  if (response.route == "other") response.route = std::string(route_of_path(request.path));
  // Likewise a refusal or storage failure marked by api() survives, although its status is 200.
  if (response.outcome == RequestOutcome::ok) response.outcome = outcome_of_status(response.status);
  record(request, response, std::chrono::steady_clock::now() - started);
  return response;
}

void WebApp::record(const HttpRequest& request, const HttpResponse& response,
                    std::chrono::steady_clock::duration took) {
  const double seconds = std::chrono::duration<double>(took).count();
  // Metrics count every request, before the check that may skip the log line.
  shared_.metrics.record_request(response.route, response.outcome, seconds);
  if (!settings_.log_requests || !response.logged) return;
  const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(took).count();
  std::string line;
  line.reserve(128);
  line.append(caller_address(request)).append(" ").append(request.method).append(" ").append(request.path);
  line.append(" ").append(std::to_string(response.status)).append(" ").append(std::to_string(micros)).append("us");
  if (!response.log_detail.empty()) line.append(" ").append(response.log_detail);
  // Cleaned as a whole, because the path and detail can hold text sent by the caller.
  log_.write(LogLevel::info, one_line(std::move(line)), response.request_id);
}

HttpResponse WebApp::ready() {
  HttpResponse response;
  response.logged = false;
  response.route = "/ready";
  // Checked before the ping, so a draining server reports 503 without waiting for the database.
  if (shared_.draining) {
    response.status = 503;
    response.body = "draining\n";
  } else if (!shared_.db->ping(std::chrono::milliseconds(settings_.ready_timeout_ms))) {
    response.status = 503;
    response.body = "database not answering\n";
  } else {
    response.body = "ready\n";
  }
  return response;
}

HttpResponse WebApp::metrics(const HttpRequest& request) const {
  const std::string caller = caller_address(request);
  const auto& allowed = settings_.metrics_allow;
  // Addresses must match exactly, and an empty list refuses everybody. A refusal returns before
  // logged is cleared below, so only successful reads are kept out of the log.
  if (std::find(allowed.begin(), allowed.end(), caller) == allowed.end()) return text_response(403, "forbidden\n");
  HttpResponse response =
      text_response(200, shared_.metrics.exposition(shared_.db->health(), shared_.draining),
                    std::string(prometheus_content_type));
  response.logged = false;
  return response;
}

HttpResponse WebApp::route(const HttpRequest& request) {
  const std::string& path = request.path;
  // The API path comes first because it alone takes POST. The method check below covers all other
  // paths, so a POST to an unknown path gets 405, not 404.
  if (path == api_path) {
    if (request.method != "POST") return text_response(405, "POST only\n");
    return api(request);
  }
  if (request.method != "GET" && request.method != "HEAD") return text_response(405, "GET only\n");
  if (path == "/swflang/lang.php") return language(request);
  if (path == "/geoip.php") return text_response(200, content_.geoip.lookup(caller_address(request)));
  if (path == "/xml2/room_servers.xml")
    return text_response(200, *room_servers_.list_xml(), "application/xml; charset=utf-8");
  if (path == "/wordfilter.json") return text_response(200, word_list_json_, "application/json; charset=utf-8");
  if (path == "/badge_image.php") return badge_image(request);
  if (path.starts_with(flag_prefix)) return flag_image(path);
  if (path == "/health") {
    // Looks at neither the database nor the drain flag, so it can answer ok while /ready answers
    // 503.
    HttpResponse alive = text_response(200, "ok\n");
    alive.logged = false;
    return alive;
  }
  if (path == "/ready") return ready();
  if (path == "/metrics") return metrics(request);
  return not_found();
}

// The status is 200 whatever the dispatcher reports; refusals and storage failures show only in
// the body, outcome and metrics.
HttpResponse WebApp::api(const HttpRequest& request) {
  const FormFields& query = request.query;
  ApiOutcome outcome =
      dispatcher_.answer(query.value_or("func"), query.value_or("hash"), request.body, caller_address(request));
  HttpResponse response = text_response(200, std::move(outcome.body));
  response.log_detail = std::move(outcome.detail);
  response.route = std::string(outcome.function);
  // Tested before ok, so a storage failure counts as a server error and not as a refusal.
  if (outcome.storage_failed) {
    response.outcome = RequestOutcome::server_error;
    log_.write_repeating(LogLevel::error, "storage: " + one_line(outcome.storage_error));
  } else if (!outcome.ok) {
    response.outcome = RequestOutcome::refused;
  }
  // A log-in that failed because of storage is left out, as it says nothing about the credentials.
  if (outcome.function == "login" && !outcome.ok && !outcome.storage_failed) shared_.metrics.count_login_refused();
  if (outcome.function == "get_session" && outcome.ok) shared_.metrics.count_session_opened();
  return response;
}

HttpResponse WebApp::language(const HttpRequest& request) const {
  const auto lang = request.query.get("lang");
  // No lang field asks for the list of languages; an unknown language gets 404.
  if (!lang) return text_response(200, language_list_);
  auto it = language_answers_.find(*lang);
  if (it == language_answers_.end()) return not_found();
  HttpResponse response = text_response(200, it->second);
  response.log_detail = "lang=" + *lang;
  return response;
}

HttpResponse WebApp::badge_image(const HttpRequest& request) const {
  const std::string key = request.query.value_or("img");
  // Keys of the wrong form are turned away before the lookup, which reads a map in memory and no
  // file.
  if (!is_image_key(key)) return not_found();
  auto it = content_.badge_images.find(key);
  if (it == content_.badge_images.end()) return not_found();
  return text_response(200, it->second, std::string(png_type));
}

// Relies on route() having checked the prefix.
HttpResponse WebApp::flag_image(const std::string& path) const {
  constexpr std::string_view suffix = ".png";
  if (!path.ends_with(suffix)) return not_found();
  // "/img/flag/DE.png" has 16 characters, less 10 for the prefix and 4 for the suffix, which
  // leaves "DE", lowered to "de" below. The prefix contains no dot, so the two cannot overlap and
  // the length cannot wrap; "/img/flag/.png" gives an empty code.
  std::string code = path.substr(flag_prefix.size(), path.size() - flag_prefix.size() - suffix.size());
  for (char& c : code)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  if (!is_flag_code(code)) return not_found();
  auto it = content_.flag_images.find(code);
  if (it == content_.flag_images.end()) return not_found();
  return text_response(200, it->second, std::string(png_type));
}

}  // namespace boomgrid::web
