/*
 * Runs one room server on a single io_context: the front carries the players' connections, the
 * core handles their rooms and answers through a counting outlet, and the admin listener reports
 * on both. The constructor wires these together, the two listen calls bind the sockets, and run()
 * or start_thread() then drives the loop. Core, drain and lag state have no lock and belong to the
 * loop thread, so stop() and status() post their work there. drain() shuts out newcomers, then
 * polls the core until the rooms are gone or the deadline passes, and ends in stop().
 */
#include "server/room/room_server.h"

#include <algorithm>
#include <future>
#include <stdexcept>

#include "common/prometheus_text.h"
#include "server/room/listen_address.h"

namespace boomgrid::room {
namespace {

// The drain polls, so the server may stop about this long after its last room ended.
constexpr auto drain_check_period = std::chrono::milliseconds(100);
constexpr auto lag_period = std::chrono::milliseconds(100);
constexpr auto lag_window = std::chrono::seconds(10);

// make_address reads literal IP addresses and does no DNS lookup, so a host name that reaches it
// ends in the second exception.
asio::ip::tcp::endpoint resolve_listen(const std::string& text) {
  std::optional<ListenAddress> address = parse_listen_address(text);
  if (!address) throw std::runtime_error("bad listen address '" + text + "' (expected HOST:PORT)");
  asio::error_code error;
  asio::ip::address host = asio::ip::make_address(address->host, error);
  if (error) throw std::runtime_error("bad listen host '" + address->host + "'");
  return {host, address->port};
}

}  // namespace

RoomServer::RoomServer(const ServerConfig& config, LogSink log)
    : config_(config),
      log_(std::move(log)),
      front_(io_, config.front, log_),
      counting_(front_),
      core_(config.room, counting_, log_),
      admin_(io_, [this](std::string_view path, const asio::ip::address& caller) { return admin_answer(path, caller); }),
      drain_timer_(io_),
      lag_timer_(io_) {
  // The core needs its outlet when it is built, and that outlet wraps the front, so the front can
  // learn of the core only afterwards.
  front_.attach(core_);
  if (!config.operation.record_dir.empty()) {
    // recorder_ owns the recorder and the core is handed a plain pointer. Without a record_dir the
    // core is given no recording.
    recorder_ = std::make_unique<RoomRecorder>(config.operation.record_dir, config.operation.record_max_bytes, log_);
    core_.set_recording(recorder_.get());
  }
}

RoomServer::~RoomServer() {
  stop();
  if (thread_.joinable()) thread_.join();
}

asio::ip::tcp::endpoint RoomServer::listen() {
  const asio::ip::tcp::endpoint endpoint = resolve_listen(config_.listen);
  asio::ip::tcp::endpoint bound;
  try {
    bound = front_.listen(endpoint);
  } catch (const std::exception& failure) {
    // Rethrown with the configured address, which the socket error alone may not name.
    throw std::runtime_error("cannot listen on " + config_.listen + ": " + failure.what());
  }
  // Set before the first measurement: a default time point would make the first tick close a
  // window that never ran.
  lag_window_began_ = Steady::now();
  measure_lag();
  return bound;
}

std::optional<asio::ip::tcp::endpoint> RoomServer::listen_admin() {
  if (config_.operation.admin_listen.empty()) return std::nullopt;
  const asio::ip::tcp::endpoint endpoint = resolve_listen(config_.operation.admin_listen);
  try {
    return admin_.listen(endpoint);
  } catch (const std::exception& failure) {
    throw std::runtime_error("cannot listen on " + config_.operation.admin_listen + ": " + failure.what());
  }
}

void RoomServer::run() {
  // Keeps the io_context from counting as out of work while the front drives it.
  auto guard = asio::make_work_guard(io_);
  // status() reads this flag from other threads to choose between asking the loop and reading the
  // core directly.
  running_ = true;
  front_.run();
  running_ = false;
}

void RoomServer::start_thread() {
  thread_ = std::thread([this] { run(); });
}

// The closing steps are posted because sockets and timers belong to the loop thread. Called from
// inside the loop, it returns first and the steps run after the current handler. io_.stop() comes
// last, since handlers still queued behind it would not run.
void RoomServer::stop() {
  asio::post(io_, [this] {
    admin_.stop();
    drain_timer_.cancel();
    lag_timer_.cancel();
    front_.stop();
    io_.stop();
  });
  // A thread cannot join itself, and a server driven by run() has no thread here to join; in both
  // cases the shutdown may still be under way on return.
  if (!thread_.joinable() || thread_.get_id() == std::this_thread::get_id()) return;
  thread_.join();
}

void RoomServer::drain() {
  // A repeated call must not restart the deadline. The flag also turns /ready to 503 and sets the
  // draining gauge.
  if (draining_) return;
  draining_ = true;
  drain_began_ = Steady::now();
  front_.stop_accepting();
  core_.begin_drain();
  const RoomStatus now = core_.status();
  log("stopping: no new connections, rooms or entries; " + std::to_string(now.rooms) + " rooms with " +
      std::to_string(now.players) + " players may play on for up to " +
      std::to_string(config_.operation.drain_timeout_ms) + " ms");
  // The first check is immediate, so a server without rooms stops now and not one period later.
  watch_drain();
}

void RoomServer::watch_drain() {
  const RoomStatus now = core_.status();
  const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(Steady::now() - drain_began_);
  if (now.rooms == 0) {
    log("stopped: every room has ended (" + std::to_string(waited.count()) + " ms); closing " +
        std::to_string(now.connections) + " connections in the lobby");
    stop();
    return;
  }
  // Checked after the empty case, so a last room that ends right at the deadline still counts as
  // ended. A timeout of 0 closes open rooms on the first check.
  if (waited.count() >= config_.operation.drain_timeout_ms) {
    log("stopped at the deadline: closing " + std::to_string(now.rooms) + " rooms with " +
        std::to_string(now.players) + " players and " + std::to_string(now.connections - now.players) +
        " connections in the lobby");
    stop();
    return;
  }
  drain_timer_.expires_after(drain_check_period);
  drain_timer_.async_wait([this](const asio::error_code& error) {
    // stop() cancels the timer, which arrives here as an error and ends the chain of checks.
    if (!error) watch_drain();
  });
}

// The loop's lag is how late its ticks ran (the front sleeps until the next
// one is due); collected here every lag_period into windows of lag_window.
void RoomServer::measure_lag() {
  lag_timer_.expires_after(lag_period);
  lag_timer_.async_wait([this](const asio::error_code& error) {
    if (error) return;
    const auto now = Steady::now();
    const Steady::duration lag = std::chrono::milliseconds(front_.take_largest_tick_lag());
    // The window turns before the new sample is added, so that sample counts for the new window. A
    // 40 ms peak 3 s into a window stays in lag_window_max_ until the turn at 10 s, then in
    // lag_previous_max_ until about 20 s.
    if (now - lag_window_began_ >= lag_window) {
      lag_previous_max_ = lag_window_max_;
      lag_window_max_ = {};
      lag_window_began_ = now;
    }
    lag_window_max_ = std::max(lag_window_max_, lag);
    measure_lag();
  });
}

double RoomServer::lag_seconds() const {
  // Taking both windows keeps the gauge from falling to zero at each turn; a lag of 25 ms reads as
  // 0.025.
  return std::chrono::duration<double>(std::max(lag_window_max_, lag_previous_max_)).count();
}

RoomStatus RoomServer::status() {
  // Before run() no loop would answer, and on the loop thread waiting would block the very handler
  // that answers.
  if (!running_ || io_.get_executor().running_in_this_thread()) return core_.status();
  // Shared with the posted handler, which may run after this call has given up waiting and
  // returned.
  auto answer = std::make_shared<std::promise<RoomStatus>>();
  std::future<RoomStatus> result = answer->get_future();
  asio::post(io_, [this, answer] { answer->set_value(core_.status()); });
  // A loop that stops meanwhile never answers; that reads as an empty server.
  if (result.wait_for(std::chrono::seconds(2)) != std::future_status::ready) return {};
  return result.get();
}

AdminAnswer RoomServer::admin_answer(std::string_view path, const asio::ip::address& caller) const {
  if (path == "/health") return {200, "text/plain; charset=utf-8", "ok\n"};
  if (path == "/ready") {
    // Only readiness changes during a drain; /health goes on answering 200 while the rooms play
    // on.
    if (draining_) return {503, "text/plain; charset=utf-8", "draining\n"};
    return {200, "text/plain; charset=utf-8", "ready\n"};
  }
  if (path == "/metrics") {
    const auto& allowed = config_.operation.metrics_allow;
    // Compared as text, so an entry must be spelled as Asio prints the address: "::1", not its
    // long form. An empty list refuses all callers.
    if (std::find(allowed.begin(), allowed.end(), caller.to_string()) == allowed.end())
      return {403, "text/plain; charset=utf-8", "forbidden\n"};
    return {200, std::string(prometheus_content_type), metrics_text()};
  }
  return {404, "text/plain; charset=utf-8", "not found\n"};
}

std::string RoomServer::metrics_text() const {
  // One snapshot serves the three gauges below, so they agree with each other.
  const RoomStatus status = core_.status();
  const RoomCounters& counters = core_.counters();
  PrometheusText out;
  out.family("boomgrid_room_connections", "gauge", "Open connections, seated or in the lobby.");
  out.sample("boomgrid_room_connections", static_cast<std::uint64_t>(status.connections));
  out.family("boomgrid_room_rooms", "gauge", "Rooms open.");
  out.sample("boomgrid_room_rooms", static_cast<std::uint64_t>(status.rooms));
  out.family("boomgrid_room_players", "gauge", "Players seated in a room.");
  out.sample("boomgrid_room_players", static_cast<std::uint64_t>(status.players));
  out.family("boomgrid_room_lines_in_total", "counter", "Complete lines received from clients.");
  out.sample("boomgrid_room_lines_in_total", counters.lines_in);
  out.family("boomgrid_room_lines_out_total", "counter", "Lines queued to clients (relayed, clock, answers).");
  out.sample("boomgrid_room_lines_out_total", counting_.lines());
  out.family("boomgrid_room_bytes_out_total", "counter", "Bytes queued to clients.");
  out.sample("boomgrid_room_bytes_out_total", counting_.bytes());
  out.family("boomgrid_room_refusals_total", "counter", "Requests and connections refused, by reason.");
  for (const auto& [reason, count] : counters.refusals)
    out.sample("boomgrid_room_refusals_total", {{"reason", reason}}, count);
  out.family("boomgrid_room_lines_dropped_total", "counter", "Lines not relayed, by the check they failed.");
  for (const auto& [reason, count] : counters.dropped_lines)
    out.sample("boomgrid_room_lines_dropped_total", {{"reason", reason}}, count);
  out.family("boomgrid_room_write_queues_dropped_total", "counter",
             "Connections dropped because they stopped reading (write queue over its cap).");
  out.sample("boomgrid_room_write_queues_dropped_total", front_.queues_dropped());
  out.family("boomgrid_room_event_loop_lag_seconds", "gauge",
             "Largest lateness of the event loop's tick over the last 10 to 20 seconds.");
  out.sample("boomgrid_room_event_loop_lag_seconds", lag_seconds());
  out.family("boomgrid_room_draining", "gauge", "1 once SIGTERM has been received.");
  out.sample("boomgrid_room_draining", static_cast<std::uint64_t>(draining_ ? 1 : 0));
  return out.text();
}

void RoomServer::log(const std::string& line) const {
  // The sink is optional; without one the line is discarded.
  if (log_) log_(line);
}

}  // namespace boomgrid::room
