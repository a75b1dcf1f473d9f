/*
 * Runs a WebService inside the test process and talks to it over loopback with signed requests. A
 * harness is constructed, adjusted through its settings, then started; the port can be asked for
 * only after that, since it is read from the service object. Clients take the port and the signing
 * secret from the harness and keep their own copies. A session call adds the queue number and key,
 * the plain call signs the encoded body and checks the answer's signature, and the raw post does
 * the HTTP exchange. Log lines and the clock are shared with the service's threads, hence the
 * mutex and the atomic.
 */
#include "web_harness.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <libpq-fe.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "common/request_signature.h"

#ifndef BOOMGRID_WEB_FIXTURES
#error BOOMGRID_WEB_FIXTURES must name the fixture content folder
#endif

namespace boomgrid::web::testing {
namespace {

// The process id keeps parallel test runs apart and the random part keeps harnesses within one
// process apart. The result, such as 4242_17, has only digits and an underscore, so it fits
// unquoted into a schema name and a URL.
std::string unique_suffix() {
  std::random_device device;
  return std::to_string(::getpid()) + "_" + std::to_string(device() % 1'000'000'000);
}

// Returns void because ASSERT_EQ leaves the function with a bare return. That ends only this
// function; the caller carries on with the failure recorded.
void run_postgres(const std::string& url, const std::string& sql) {
  PGconn* conn = PQconnectdb(url.c_str());
  ASSERT_EQ(PQstatus(conn), CONNECTION_OK) << PQerrorMessage(conn);
  PGresult* result = PQexec(conn, sql.c_str());
  const auto status = PQresultStatus(result);
  // EXPECT rather than ASSERT, so the result and the connection are still released after a failed
  // statement.
  EXPECT_TRUE(status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) << PQresultErrorMessage(result);
  PQclear(result);
  PQfinish(conn);
}

std::string read_bytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

}  // namespace

std::string backend_name(Backend backend) { return backend == Backend::sqlite ? "SQLite" : "PostgreSQL"; }

std::optional<std::string> postgres_url_from_environment() {
  const char* url = std::getenv("BOOMGRID_TEST_POSTGRES");
  // A variable that is set but empty counts as not set.
  if (!url || !*url) return std::nullopt;
  return std::string(url);
}

WebHarness::WebHarness(Backend backend) : backend_(backend) {
  settings = default_web_settings();
  settings.listen_host = "127.0.0.1";
  // Port 0 lets the system pick a free port, so harnesses can run side by side.
  settings.listen_port = 0;
  settings.assets_dir = BOOMGRID_WEB_FIXTURES;
  settings.password_ops_limit = 1;
  settings.password_mem_limit = 8192;
  settings.password_hash_concurrency = 4;
  settings.login_free_failures = 1'000'000;
  settings.gain_score_per_match = 1'000'000'000;  // the gain allowance has a test of its own
  settings.gain_coins_per_match = 1'000'000'000;
  settings.login_limit_per_address = 100000;
  settings.server_status_cache_ms = 5000;
  settings.room_status_timeout_ms = 500;
  temp_dir_ = (std::filesystem::temp_directory_path() / ("boomgrid-web-test-" + unique_suffix())).string();
  std::filesystem::create_directories(temp_dir_);
  settings.data_dir = temp_dir_;
  if (backend == Backend::postgresql) {
    // The schema name must be set before postgres_url() is called, as the URL embeds it. The
    // schema itself is created in start().
    schema_ = "web_test_" + unique_suffix();
    settings.db = postgres_url();
  }
}

WebHarness::~WebHarness() {
  // The service stops first, so it is not working in the schema or folder while they are removed.
  stop();
  if (backend_ == Backend::postgresql) {
    // IF EXISTS covers a harness that was never started and so has no schema. The raised message
    // level silences the notices that DROP and CASCADE print.
    if (auto url = postgres_url_from_environment()) run_postgres(*url, "SET client_min_messages = warning; DROP SCHEMA IF EXISTS " + schema_ + " CASCADE");
  }
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(temp_dir_, ignored);
}

std::string WebHarness::postgres_url() const {
  const std::string base = postgres_url_from_environment().value_or("");
  // A base ending in /db gets ?options=..., one ending in /db?sslmode=disable gets &options=....
  // The %3D is an equals sign encoded to survive inside the value, so each connection made with
  // this URL starts in the test's schema.
  const char* joiner = base.find('?') == std::string::npos ? "?" : "&";
  return base + joiner + "options=-csearch_path%3D" + schema_;
}

void WebHarness::start() {
  if (backend_ == Backend::postgresql) {
    const auto base = postgres_url_from_environment();
    ASSERT_TRUE(base.has_value());
    // The schema has to exist before the service connects: PostgreSQL accepts a search_path naming
    // a missing schema, but unqualified tables could not be created there.
    run_postgres(*base, "CREATE SCHEMA " + schema_);
  }
  // Both callbacks capture this. service_ is the last member declared and so the first destroyed,
  // which keeps the log, its mutex and the clock alive for as long as the service can call back.
  service_ = std::make_unique<WebService>(
      [this](std::string_view line) {
        std::lock_guard lock(log_mutex_);
        log_.emplace_back(line);
      },
      [this] { return now_ms_.load(); });
  auto error = service_->start(settings);
  ASSERT_FALSE(error.has_value()) << *error;
}

void WebHarness::stop() {
  if (service_) service_->stop();
}

// Worked out from the current settings on every call, so a test that changes the signing inputs
// must do so before it makes its clients.
std::string WebHarness::secret() const { return generate_signing_secret(settings.signing); }

std::vector<std::string> WebHarness::log_lines() const {
  std::lock_guard lock(log_mutex_);
  return log_;
}

std::string WebHarness::database_dump() const {
  if (backend_ == Backend::sqlite) {
    // The main file and its write-ahead log hold every byte SQLite has written.
    std::string bytes;
    for (const auto& entry : std::filesystem::directory_iterator(temp_dir_)) bytes += read_bytes(entry.path());
    return bytes;
  }
  std::string dump;
  PGconn* conn = PQconnectdb(postgres_url().c_str());
  // The list is fixed: a new table must be added here before its contents show up in the dump.
  const char* tables[] = {"accounts", "login_grants", "sessions", "daily_scores", "badge_counters",
                          "earned_badges", "powerups", "purchases", "login_failures"};
  for (const char* table : tables) {
    const std::string sql = std::string("SELECT * FROM ") + table;
    PGresult* result = PQexec(conn, sql.c_str());
    for (int r = 0; r < PQntuples(result); ++r)
      for (int c = 0; c < PQnfields(result); ++c) dump += std::string(PQgetvalue(result, r, c)) + "\n";
    PQclear(result);
  }
  PQfinish(conn);
  return dump;
}

ApiClient::ApiClient(std::uint16_t port, std::string secret) : port_(port), secret_(std::move(secret)) {}

// Opens a new connection for each call. When no HTTP answer arrives, the result is status 0 with
// an empty body.
ApiClient::Raw ApiClient::post_raw(const std::string& function, const std::string& body,
                                   const std::string& signature) {
  httplib::Client http("127.0.0.1", port_);
  http.set_tcp_nodelay(true);
  http.set_read_timeout(30, 0);
  const std::string path = "/dbfunc2.php?func=" + function + "&hash=" + signature + "&rnd=0.25";
  httplib::Headers headers;
  if (!forwarded_for_.empty()) headers.emplace("X-Forwarded-For", forwarded_for_);
  auto result = http.Post(path.c_str(), headers, body, "application/x-www-form-urlencoded");
  if (!result) return {};
  return {result->status, result->body};
}

ApiClient::Raw ApiClient::get(const std::string& path_and_query) {
  httplib::Client http("127.0.0.1", port_);
  auto result = http.Get(path_and_query.c_str());
  if (!result) return {};
  return {result->status, result->body};
}

FormFields ApiClient::call(const std::string& function, const FormFields& fields) {
  // The body is encoded once and the same string is signed and sent, since the signature must
  // match the exact bytes.
  const std::string body = encode_form(fields);
  const Raw raw = post_raw(function, body, sign_text(secret_, body));
  EXPECT_EQ(raw.status, 200) << function;
  auto verified = verify_answer(secret_, raw.body);
  EXPECT_TRUE(verified.has_value()) << function << " answered an unsigned body: " << raw.body;
  return verified.value_or(FormFields{});
}

FormFields ApiClient::session_call(const std::string& function, FormFields fields) {
  // Sends the current number and then advances it, even if the call fails. The order matters only
  // in that both fields must be in place before call() signs the body.
  fields.set("session_queue", queue_++);
  fields.set("session_key", session_key_);
  return call(function, fields);
}

bool ApiClient::open_session(std::int64_t user_id) {
  FormFields answer = call("get_session", {{"user_id", std::to_string(user_id)}});
  if (answer.has("error")) return false;
  session_key_ = answer.value_or("session_key");
  // The server reports a queue number and the client continues one above it: an answer of 5 makes
  // the next session call send 6. A missing number counts as 0, so the next is 1.
  queue_ = static_cast<std::int64_t>(answer.number_or("queue", 0)) + 1;
  return true;
}

std::int64_t ApiClient::login_and_open_session(const std::string& name, const std::string& password) {
  FormFields answer = session_call("login", {{"username", name}, {"password", password}});
  if (answer.value_or("ok") != "1") return 0;
  const auto id = static_cast<std::int64_t>(answer.number_or("player_id", 0));
  return open_session(id) ? id : 0;
}

Player make_player(WebHarness& harness, const std::string& name, const std::string& password) {
  Player player;
  player.client = std::make_unique<ApiClient>(harness.port(), harness.secret());
  // Registering sends queue 0 and logging in sends 1, both with an empty session key; opening the
  // session then replaces both values.
  FormFields registered =
      player.client->session_call("register", {{"username", name}, {"password", password}, {"email", "p@example.org"}});
  EXPECT_EQ(registered.value_or("ok"), "1") << registered.value_or("error");
  player.id = player.client->login_and_open_session(name, password);
  EXPECT_GT(player.id, 0);
  return player;
}

}  // namespace boomgrid::web::testing
