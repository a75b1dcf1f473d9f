// A small load generator for boomgrid-webd (and, for comparison, any static
// file server): N keep-alive connections, each on its own thread, sending
// requests back to back for a fixed time. Prints requests per second and
// latency percentiles. The API scenarios sign every request like the game.
// The static and config requests are the same every time, so each connection
// writes its request out once; a config answer is verified once and every
// later one must be the same bytes, so that the tool does no more work per
// answer for the service than for a static file server.
#include <CLI/CLI.hpp>
#include <utility>  // Boost 1.74 Asio uses std::exchange without including it
#include <algorithm>
#include <atomic>
#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "common/form_fields.h"
#include "common/request_signature.h"

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;
using Clock = std::chrono::steady_clock;

struct Options {
  std::string host = "127.0.0.1";
  std::string port = "8080";
  std::string scenario = "config";  // static, config, login, add_score
  std::string path = "/static.txt";
  int connections = 1;
  double seconds = 5;
  std::string user_prefix = "bench";
  int accounts_per_connection = 1;  // add_score: the accounts a connection takes turns with
};

class Connection {
 public:
  Connection(const Options& o, std::string secret) : options_(o), secret_(std::move(secret)), stream_(io_) {
    tcp::resolver resolver(io_);
    stream_.connect(resolver.resolve(o.host, o.port));
    stream_.socket().set_option(tcp::no_delay(true));
  }

  // One round trip of a request written out once beforehand (request_text):
  // the load repeats it without building it again, so that the load tool's
  // own work per request is the same against every server.
  std::optional<std::string> send_text(const std::string& request) {
    beast::error_code ec;
    asio::write(stream_, asio::buffer(request), ec);
    if (ec) return std::nullopt;
    http::response<http::string_body> response;
    http::read(stream_, buffer_, response, ec);
    if (ec || response.result() != http::status::ok) return std::nullopt;
    return std::move(response.body());
  }

  // One round trip; gives the answer body, or nullopt when the request failed.
  std::optional<std::string> send(http::verb verb, const std::string& target, const std::string& body) {
    http::request<http::string_body> request{verb, target, 11};
    request.set(http::field::host, options_.host);
    request.keep_alive(true);
    if (verb == http::verb::post) request.set(http::field::content_type, "application/x-www-form-urlencoded");
    request.body() = body;
    request.prepare_payload();
    beast::error_code ec;
    http::write(stream_, request, ec);
    if (ec) return std::nullopt;
    http::response<http::string_body> response;
    http::read(stream_, buffer_, response, ec);
    if (ec || response.result() != http::status::ok) return std::nullopt;
    return std::move(response.body());
  }

  [[nodiscard]] std::string api_target(const std::string& function, const std::string& body) const {
    return "/dbfunc2.php?func=" + function + "&hash=" + boomgrid::sign_text(secret_, body) + "&rnd=0.5";
  }

  // The bytes Beast writes for send(): the same request line and fields.
  [[nodiscard]] std::string request_text(http::verb verb, const std::string& target, const std::string& body) const {
    std::string text = std::string(http::to_string(verb)) + " " + target + " HTTP/1.1\r\nHost: " + options_.host;
    if (verb == http::verb::post)
      text += "\r\nContent-Type: application/x-www-form-urlencoded\r\nContent-Length: " + std::to_string(body.size());
    return text + "\r\n\r\n" + body;
  }

  std::optional<boomgrid::FormFields> call(const std::string& function, const boomgrid::FormFields& fields) {
    const std::string body = boomgrid::encode_form(fields);
    auto answer = send(http::verb::post, api_target(function, body), body);
    if (!answer) return std::nullopt;
    return boomgrid::verify_answer(secret_, *answer);
  }

  [[nodiscard]] const std::string& secret() const { return secret_; }

 private:
  const Options& options_;
  std::string secret_;
  asio::io_context io_;
  beast::tcp_stream stream_;
  beast::flat_buffer buffer_;
};

bool is_ok(const std::optional<boomgrid::FormFields>& answer) { return answer && answer->value_or("ok") == "1"; }

struct Account {
  std::string name;
  std::int64_t player_id = 0;
  std::string session_key;
  std::int64_t queue = 0;
};

// Prepares one connection's accounts and gives the request it will repeat.
struct Worker {
  std::unique_ptr<Connection> connection;
  std::vector<Account> accounts;
  std::size_t turn = 0;  // add_score: the account of the next request
  std::string repeated;  // static and config: the request, written out once
  std::string expected;  // config: the first answer, verified; later ones must be the same bytes
};

constexpr std::string_view config_body = "session_queue=0&session_key=";

bool prepare_account(const Options& o, Worker& w, Account& a) {
  (void)w.connection->call("register", {{"username", a.name}, {"password", "bench-pass"}, {"email", ""},
                                        {"session_queue", "0"}, {"session_key", ""}});
  auto login = w.connection->call("login", {{"username", a.name}, {"password", "bench-pass"},
                                            {"session_queue", "1"}, {"session_key", ""}});
  if (!is_ok(login)) return false;
  a.player_id = static_cast<std::int64_t>(login->number_or("player_id", 0));
  if (o.scenario == "login") return true;
  auto session = w.connection->call("get_session", {{"user_id", std::to_string(a.player_id)}});
  if (!session || session->has("error")) return false;
  a.session_key = session->value_or("session_key");
  a.queue = static_cast<std::int64_t>(session->number_or("queue", 0)) + 1;
  return true;
}

bool prepare(const Options& o, Worker& w, int index) {
  if (o.scenario == "static") {
    w.repeated = w.connection->request_text(http::verb::get, o.path, "");
    return true;
  }
  if (o.scenario == "config") {
    const std::string body(config_body);
    w.repeated = w.connection->request_text(http::verb::post, w.connection->api_target("get_client_config", body), body);
    auto answer = w.connection->send_text(w.repeated);
    if (!answer || !is_ok(boomgrid::verify_answer(w.connection->secret(), *answer))) return false;
    w.expected = std::move(*answer);
    return true;
  }
  if (o.scenario != "login" && o.scenario != "add_score") return true;
  const int count = o.scenario == "add_score" ? std::max(1, o.accounts_per_connection) : 1;
  for (int k = 0; k < count; ++k) {
    Account& a = w.accounts.emplace_back();
    a.name = o.user_prefix + "_" + o.scenario + "_" + std::to_string(index) + (k == 0 ? "" : "_" + std::to_string(k));
    if (!prepare_account(o, w, a)) return false;
  }
  return true;
}

bool one_request(const Options& o, Worker& w) {
  if (o.scenario == "static") return w.connection->send_text(w.repeated).has_value();
  if (o.scenario == "config") return w.connection->send_text(w.repeated) == w.expected;
  if (o.scenario == "login")
    return is_ok(w.connection->call("login", {{"username", w.accounts.front().name}, {"password", "bench-pass"},
                                              {"session_queue", "2"}, {"session_key", ""}}));
  Account& a = w.accounts[w.turn++ % w.accounts.size()];
  return is_ok(w.connection->call("add_score", {{"player_id", std::to_string(a.player_id)},
                                                {"score", "1"},
                                                {"session_queue", std::to_string(a.queue++)},
                                                {"session_key", a.session_key}}));
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  std::string target = "127.0.0.1:8080";
  CLI::App app{"web_load: requests per second and latency of boomgrid-webd"};
  app.add_option("--target", target, "HOST:PORT");
  app.add_option("--scenario", o.scenario, "static, config, login or add_score");
  app.add_option("--path", o.path, "path for the static scenario");
  app.add_option("--connections", o.connections, "parallel keep-alive connections");
  app.add_option("--seconds", o.seconds, "how long to send");
  app.add_option("--user-prefix", o.user_prefix, "prefix of the accounts the API scenarios make");
  app.add_option("--accounts-per-connection", o.accounts_per_connection,
                 "add_score: accounts each connection takes turns with (1: the same account every time)");
  bool print_config_request = false;
  app.add_flag("--print-config-request", print_config_request,
               "print the signed get_client_config target and body (for other load tools) and stop");
  CLI11_PARSE(app, argc, argv);
  const size_t colon = target.rfind(':');
  o.host = target.substr(0, colon);
  o.port = target.substr(colon + 1);
  // The development signing inputs; a benchmark never runs against production.
  const std::string secret = boomgrid::generate_signing_secret(boomgrid::default_signing_inputs());
  if (print_config_request) {
    const std::string body(config_body);
    std::printf("/dbfunc2.php?func=get_client_config&hash=%s&rnd=0.5\n%s\n",
                boomgrid::sign_text(secret, body).c_str(), body.c_str());
    return 0;
  }

  std::vector<Worker> workers(static_cast<size_t>(o.connections));
  for (size_t i = 0; i < workers.size(); ++i) {
    workers[i].connection = std::make_unique<Connection>(o, secret);
    if (!prepare(o, workers[i], static_cast<int>(i))) {
      std::fprintf(stderr, "web_load: could not prepare connection %zu\n", i);
      return 1;
    }
  }

  std::atomic<bool> go{false};
  std::atomic<long> errors{0};
  std::vector<std::vector<float>> latencies(workers.size());
  std::vector<std::thread> threads;
  const auto duration = std::chrono::duration<double>(o.seconds);
  for (size_t i = 0; i < workers.size(); ++i) {
    threads.emplace_back([&, i] {
      while (!go) std::this_thread::yield();
      const auto end = Clock::now() + duration;
      auto& mine = latencies[i];
      mine.reserve(1 << 20);
      for (auto now = Clock::now(); now < end;) {
        const bool ok = one_request(o, workers[i]);
        const auto done = Clock::now();
        if (!ok) ++errors;
        mine.push_back(std::chrono::duration<float, std::micro>(done - now).count());
        now = done;
      }
    });
  }
  const auto started = Clock::now();
  go = true;
  for (auto& t : threads) t.join();
  const double elapsed = std::chrono::duration<double>(Clock::now() - started).count();

  std::vector<float> all;
  for (auto& l : latencies) all.insert(all.end(), l.begin(), l.end());
  std::sort(all.begin(), all.end());
  auto percentile = [&](double p) { return all.empty() ? 0.0 : all[static_cast<size_t>(p * (all.size() - 1))]; };
  std::printf("scenario=%s connections=%d requests=%zu errors=%ld rps=%.0f p50_us=%.0f p99_us=%.0f\n",
              o.scenario.c_str(), o.connections, all.size(), errors.load(), all.size() / elapsed, percentile(0.50),
              percentile(0.99));
  return errors.load() == 0 ? 0 : 3;
}
