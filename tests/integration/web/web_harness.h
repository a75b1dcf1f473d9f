#pragma once
// A real web service on loopback for the integration tests: SQLite in a
// temporary folder, or PostgreSQL in a schema of its own when
// BOOMGRID_TEST_POSTGRES names a server. Time is a manual clock.
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <ostream>
#include <optional>
#include <string>
#include <vector>

#include "common/form_fields.h"
#include "server/web/service/web_service.h"
#include "server/web/service/web_settings.h"

namespace boomgrid::web::testing {

enum class Backend { sqlite, postgresql };

[[nodiscard]] std::string backend_name(Backend backend);
inline void PrintTo(Backend backend, std::ostream* out) { *out << backend_name(backend); }
[[nodiscard]] std::optional<std::string> postgres_url_from_environment();

// 2030-06-15 12:00 UTC: far from a day boundary unless a test moves it.
inline constexpr std::int64_t test_start_ms = 1'907'841'600'000;

class WebHarness {
 public:
  explicit WebHarness(Backend backend);
  ~WebHarness();

  // Settings the test may change before start(): cheap password hashes,
  // generous log-in limits, the fixture content.
  WebSettings settings;

  void start();  // fails the test (ASSERT) when the service does not start
  void stop();

  [[nodiscard]] std::uint16_t port() const { return service_->port(); }
  [[nodiscard]] std::string secret() const;
  [[nodiscard]] std::vector<std::string> log_lines() const;
  void advance_ms(std::int64_t ms) { now_ms_ += ms; }

  [[nodiscard]] Backend backend() const { return backend_; }
  [[nodiscard]] const std::string& sqlite_dir() const { return temp_dir_; }
  // Every text stored in the database, table by table (PostgreSQL: this schema).
  [[nodiscard]] std::string database_dump() const;
  [[nodiscard]] const std::string& schema() const { return schema_; }
  [[nodiscard]] std::string postgres_url() const;

 private:
  Backend backend_;
  std::string temp_dir_;
  std::string schema_;
  std::atomic<std::int64_t> now_ms_{test_start_ms};
  mutable std::mutex log_mutex_;
  std::vector<std::string> log_;
  std::unique_ptr<WebService> service_;
};

// A client that speaks the API the way the game does: signs each body, adds
// session_queue and session_key, and checks every answer's signature.
class ApiClient {
 public:
  ApiClient(std::uint16_t port, std::string secret);

  // The verified answer; a failed verification fails the test and gives {}.
  [[nodiscard]] FormFields call(const std::string& function, const FormFields& fields);
  // Session fields added like the game adds them (also before a session opens).
  [[nodiscard]] FormFields session_call(const std::string& function, FormFields fields);

  // log in, then get_session; gives the player id (0 on failure).
  [[nodiscard]] std::int64_t login_and_open_session(const std::string& name, const std::string& password);
  [[nodiscard]] bool open_session(std::int64_t user_id);

  // A POST with any body and signature; gives status and body unverified.
  struct Raw {
    int status = 0;
    std::string body;
  };
  [[nodiscard]] Raw post_raw(const std::string& function, const std::string& body, const std::string& signature);
  [[nodiscard]] Raw get(const std::string& path_and_query);

  // Requests claim to come from this address (the harness must trust 127.0.0.1 as a proxy).
  void set_forwarded_for(std::string address) { forwarded_for_ = std::move(address); }

  [[nodiscard]] std::int64_t next_queue() const { return queue_; }
  void set_queue(std::int64_t queue) { queue_ = queue; }
  [[nodiscard]] const std::string& session_key() const { return session_key_; }

 private:
  std::uint16_t port_;
  std::string secret_;
  std::string session_key_;
  std::string forwarded_for_;
  std::int64_t queue_ = 0;
};

[[nodiscard]] inline bool is_ok(const FormFields& answer) { return answer.value_or("ok") == "1"; }

// Registers an account and gives a client with an open session for it.
struct Player {
  std::int64_t id = 0;
  std::unique_ptr<ApiClient> client;
};
[[nodiscard]] Player make_player(WebHarness& harness, const std::string& name, const std::string& password = "secret1");

}  // namespace boomgrid::web::testing
