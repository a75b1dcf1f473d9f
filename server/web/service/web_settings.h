#pragma once
// Every setting of the web service, with its development default. Values come
// from the defaults, then a settings file, then BOOMGRID_WEB_<NAME> environment
// variables, then the few command-line options; secrets (signing inputs, the
// database password) are never accepted on the command line.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/log_line.h"
#include "common/request_signature.h"
#include "common/settings_reader.h"

namespace boomgrid::web {

struct RoomServerAddress {
  std::string host;
  std::uint16_t port = 0;
  [[nodiscard]] bool operator==(const RoomServerAddress&) const = default;
};

struct WebSettings {
  std::string listen_host = "127.0.0.1";
  std::uint16_t listen_port = 8080;      // 0 picks a free port (see WebService::port)
  int io_threads = 1;                    // HTTP event loops
  int worker_threads = 0;                // database and password work; 0: the backend's own (worker_count)
  std::string tls_cert_file;             // both set: HTTPS only
  std::string tls_key_file;
  int idle_connection_ms = 30'000;       // a connection that sends nothing for this long is closed
  int max_connections = 10'000;          // further connections are closed at once (the start checks the open-file limit)
  int max_connections_per_address = 100; // from one address (trusted proxies exempt); further ones closed at once
  int request_start_ms = 5'000;          // a new connection must send its first bytes this soon
  int request_header_ms = 5'000;         // a request's head (and body) must be complete this soon after its first bytes

  std::string db;                        // "" or "sqlite:PATH": SQLite; "postgresql://...": PostgreSQL
  std::string db_password;               // secret; joins a PostgreSQL URL that carries none
  std::string data_dir = "data";         // where the default SQLite file lives
  std::string assets_dir;                // content, language texts, images; default share/boomgrid beside bin/
  std::string sqlite_synchronous = "NORMAL";  // NORMAL or FULL (FULL also survives power loss)

  SigningInputs signing = default_signing_inputs();  // secret

  std::vector<RoomServerAddress> room_servers;
  int server_status_cache_ms = 5'000;
  int room_status_timeout_ms = 1'000;

  std::size_t max_body_bytes = 8'192;    // larger request bodies are refused with 413
  std::size_t max_field_bytes = 1'024;   // any one form value
  int max_score_per_request = 0;         // 0: the most one kill can give (from the client configuration)
  int max_coins_per_request = 3;         // a gold coin
  int max_badge_count_per_request = 1'000;
  // What an account may gain over time (gain_allowance_queries.h): refills by
  // one match's worth per gain_match_ms, holding at most gain_burst_matches.
  int gain_score_per_match = 0;          // 0: three kills at the highest pay and the crown
  int gain_coins_per_match = 60;
  int gain_match_ms = 15'000;
  int gain_burst_matches = 4;

  int login_grant_ms = 60'000;           // a session opens only this soon after a log-in
  std::int64_t session_idle_ms = 86'400'000;
  int login_free_failures = 5;           // failed log-ins of a name (all addresses) before any delay
  int login_first_delay_ms = 1'000;      // then the wait after a failure, doubling with each further one
  int login_max_delay_ms = 60'000;       // up to this
  int login_limit_per_address = 60;      // attempts per window and address (this process); 0 switches it off
  int login_limit_window_ms = 300'000;   // also how long a failure is remembered

  unsigned long long password_ops_limit = 2;           // argon2id passes
  std::size_t password_mem_limit = 19u * 1024 * 1024;  // argon2id memory per hash, bytes
  int password_hash_concurrency = 2;     // hashes at once; bounds memory (limit x this)

  std::vector<std::string> trusted_proxies;  // X-Forwarded-For is read only from these addresses
  bool log_requests = true;
  LogFormat log_format = LogFormat::text;
  std::string log_file;                  // empty: standard error; reopened on SIGHUP

  int shutdown_timeout_ms = 10'000;      // SIGTERM: how long requests in hand may take to finish
  std::vector<std::string> metrics_allow = {"127.0.0.1", "::1"};  // callers that may read /metrics
  int ready_timeout_ms = 1'000;          // /ready: how long the database may take to answer

  int db_connections = 4;                // PostgreSQL: connections per process (SQLite: one per worker)
  int db_statement_timeout_ms = 5'000;   // PostgreSQL: a statement running longer fails
  int db_connect_timeout_ms = 3'000;     // PostgreSQL: a connection attempt taking longer fails
  int db_keepalive_idle_s = 30;          // PostgreSQL TCP keepalives: quiet time before the first probe
  int db_keepalive_interval_s = 10;      // between probes
  int db_keepalive_count = 3;            // unanswered probes that end the connection
  int db_retry_min_ms = 100;             // first wait before connecting again after a loss
  int db_retry_max_ms = 10'000;          // the wait doubles up to this

  int room_server_probe_ms = 2'000;      // how often each room server is asked for its status
  int room_server_fresh_ms = 8'000;      // the list names servers that answered this recently
};

// The content folder beside the program: share/boomgrid next to its bin/.
[[nodiscard]] std::string default_assets_dir();

[[nodiscard]] WebSettings default_web_settings();

// Every setting of `settings`: names, environment names, ranges. The
// service's own are BOOMGRID_WEB_<NAME> in the environment (BOOMGRID_<NAME>
// is still read); the signing inputs are the shared BOOMGRID_SIGNING_<NAME>.
[[nodiscard]] SettingsReader web_settings_reader(WebSettings& settings);

// Names a settings file and the environment may set.
[[nodiscard]] std::vector<std::string> setting_names();

// Applies one "name = value"; gives an error text for an unknown name or a bad value.
[[nodiscard]] std::optional<std::string> apply_setting(WebSettings& settings, const std::string& name,
                                                       const std::string& value);

// Reads "name = value" lines ("#" starts a comment line) from a file.
[[nodiscard]] std::optional<std::string> apply_config_file(WebSettings& settings, const std::string& path);

// Applies every environment variable that names a setting.
[[nodiscard]] std::optional<std::string> apply_environment(WebSettings& settings, const EnvironmentLookup& env);

// "HOST:PORT,HOST:PORT"; "[v6]:PORT" for IPv6 literals.
[[nodiscard]] std::optional<std::vector<RoomServerAddress>> parse_server_list(const std::string& text);
[[nodiscard]] std::optional<RoomServerAddress> parse_host_port(const std::string& text);

// True when a connection string carries a password, which must not sit on a command line.
[[nodiscard]] bool connection_string_has_password(const std::string& db);

// The workers a service runs: worker_threads, or for 0 the backend's own
// number: 8 on SQLite, whose work is the service's own CPU, and 32 on
// PostgreSQL, whose workers mostly wait for the database; there the workers
// beyond the connections queue their writes into the next group commit, so
// that one round trip and one log flush serve many requests.
[[nodiscard]] int worker_count(const WebSettings& settings);
// The database connections of the pool: one per worker on SQLite; on
// PostgreSQL db_connections, never more than the workers.
[[nodiscard]] int database_connection_count(const WebSettings& settings);

// Checks the values that only make sense together; an error text when they do not.
[[nodiscard]] std::optional<std::string> validate_settings(const WebSettings& settings);

}  // namespace boomgrid::web
