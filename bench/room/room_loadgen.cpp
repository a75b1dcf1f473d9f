// room_loadgen: opens N clients in rooms of four against boomgrid-roomd (or
// against room_epoll_relay), each sending a room-wide line every 200 ms and a
// whisper to itself every 3 s, and reports delivered lines per second, the
// server's CPU per 1,000 delivered lines (all of them, and only the relayed
// ones: the room server's clock lines are not relayed work), the added latency (send to receipt,
// through the server and back over loopback), per-client fairness and the
// server's memory per connected player.
#include <CLI/CLI.hpp>
#include <asio.hpp>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string_view>
#include <thread>
#include <unistd.h>

#include "blocking_line_socket.h"
#include "common/dev_defaults.h"
#include "common/hash_envelope.h"
#include "common/line_framing.h"
#include "latency_histogram.h"

namespace {

using namespace boomgrid;
using namespace boomgrid::room::bench;
using Clock = std::chrono::steady_clock;

struct Options {
  std::string host = "127.0.0.1";
  std::uint16_t port = 7700;
  std::string mode = "room";  // room: boomgrid-roomd; relay: room_epoll_relay
  int clients = 1000;
  int threads = 8;
  double warmup_s = 3;
  double seconds = 10;
  int interval_ms = 200;
  int whisper_every = 15;  // sends: 15 × 200 ms = 3 s
  int line_bytes = 150;
  std::string salt{dev_hash_salt};
  int server_pid = 0;
};

std::int64_t micros_now() {
  return std::chrono::duration_cast<std::chrono::microseconds>(Clock::now().time_since_epoch()).count();
}

struct Seat {
  int fd = -1;
  std::string unread;
  int slot = 0;
};

// --- set-up: seat every client, one after another -------------------------

std::string room_arguments(int group) {
  return "d2mapid=1&d2mapname=Map_1&d2playerlimit=4&d2roomname=g" + std::to_string(group) +
         "&d2gametype=2&d2gametype_name=Bench";
}

int read_slot(BlockingLineSocket& socket) {
  while (true) {
    std::string line = socket.read_line();
    if (line.starts_with("OK ")) return std::atoi(line.c_str() + 3);
    if (line.starts_with("ER")) throw std::runtime_error("refused:" + line.substr(2));
  }
}

std::map<int, std::string> room_ids_by_group(const Options& options) {
  BlockingLineSocket poll(options.host, options.port);
  (void)poll.read_line();  // R?
  poll.send_line("RI");
  std::string list = poll.read_line();
  poll.send_line("Q");
  std::map<int, std::string> ids;
  std::stringstream entries(list.substr(6));
  std::string entry;
  while (std::getline(entries, entry, '|')) {
    size_t name = entry.find("d2roomname=g");
    if (name == std::string::npos) continue;
    ids[std::atoi(entry.c_str() + name + 12)] = entry.substr(0, entry.find(' '));
  }
  return ids;
}

std::vector<Seat> seat_clients(const Options& options) {
  std::vector<std::unique_ptr<BlockingLineSocket>> sockets;
  std::vector<Seat> seats(static_cast<size_t>(options.clients));
  int groups = (options.clients + 3) / 4;
  for (int i = 0; i < options.clients; ++i) {
    sockets.push_back(std::make_unique<BlockingLineSocket>(options.host, options.port));
    if (options.mode == "relay") {
      sockets.back()->send_line("G " + std::to_string(i / 4));
      seats[static_cast<size_t>(i)].slot = i % 4 + 1;
    }
  }
  if (options.mode == "room") {
    for (int g = 0; g < groups; ++g) {
      BlockingLineSocket& leader = *sockets[static_cast<size_t>(g * 4)];
      (void)leader.read_line();  // R?
      leader.send_line("C " + room_arguments(g) + " " + std::to_string(g * 4) + " Bench " + std::to_string(g * 4));
      seats[static_cast<size_t>(g * 4)].slot = read_slot(leader);
    }
    std::map<int, std::string> ids = room_ids_by_group(options);
    for (int i = 0; i < options.clients; ++i) {
      if (i % 4 == 0) continue;
      BlockingLineSocket& follower = *sockets[static_cast<size_t>(i)];
      (void)follower.read_line();  // R?
      follower.send_line(ids.at(i / 4) + " " + std::to_string(i) + " Bench " + std::to_string(i));
      seats[static_cast<size_t>(i)].slot = read_slot(follower);
    }
  }
  for (size_t i = 0; i < sockets.size(); ++i) seats[i].fd = sockets[i]->release(seats[i].unread);
  return seats;
}

// --- the measured run --------------------------------------------------------

struct Shared {
  std::atomic<bool> measuring{false};
  std::atomic<bool> stopping{false};
  std::atomic<std::uint64_t> disconnects{0};
};

class Worker {
 public:
  Worker(const Options& options, Shared& shared) : options_(options), shared_(shared), timer_(io_) {
    wheel_.resize(static_cast<size_t>(options.interval_ms));
  }

  void adopt(int index, Seat& seat) {
    auto client = std::make_unique<Client>(io_, seat.fd, index, seat.slot);
    (void)client->framer.feed(seat.unread, [](std::string_view) {});
    wheel_[static_cast<size_t>(index % options_.interval_ms)].push_back(client.get());
    clients_.push_back(std::move(client));
  }

  void start() {
    thread_ = std::thread([this] {
      for (auto& client : clients_) read_next(*client);
      next_tick_ = Clock::now();
      started_ms_ = 0;
      tick();
      io_.run();
    });
  }
  void stop() {
    asio::post(io_, [this] { io_.stop(); });
    thread_.join();
  }

  [[nodiscard]] const LatencyHistogram& latency() const { return latency_; }
  [[nodiscard]] std::uint64_t window_lines() const { return window_lines_; }
  template <typename Visit>
  void for_each_client_count(Visit&& visit) const {
    for (const auto& client : clients_) visit(client->window_lines, client->dead);
  }

 private:
  struct Client {
    Client(asio::io_context& io, int fd, int index_, int slot_)
        : socket(io, asio::ip::tcp::v4(), fd), index(index_), slot(slot_), framer(1 << 16) {}
    asio::ip::tcp::socket socket;
    int index;
    int slot;
    LineFramer framer;
    std::array<char, 16384> buffer{};
    std::string pending;
    std::string in_flight;
    bool writing = false;
    bool dead = false;
    int sends = 0;
    std::uint64_t window_lines = 0;
  };

  void read_next(Client& client) {
    client.socket.async_read_some(asio::buffer(client.buffer), [this, &client](const asio::error_code& error, size_t n) {
      if (error) {
        if (!shared_.stopping) {
          client.dead = true;
          ++shared_.disconnects;
        }
        return;
      }
      bool measuring = shared_.measuring.load(std::memory_order_relaxed);
      std::int64_t now = micros_now();
      (void)client.framer.feed(std::string_view(client.buffer.data(), n), [&](std::string_view line) {
        if (!measuring) return;
        ++client.window_lines;
        ++window_lines_;
        record_latency(line, now);
      });
      read_next(client);
    });
  }

  void record_latency(std::string_view line, std::int64_t now) {
    for (std::string_view key : {std::string_view("&ts="), std::string_view("&pingtimer=")}) {
      size_t at = line.find(key);
      if (at == std::string_view::npos) continue;
      latency_.record(now - std::atoll(std::string(line.substr(at + key.size(), 20)).c_str()));
      return;
    }
  }

  // Every millisecond, the clients of that millisecond's wheel slot send.
  void tick() {
    auto now = Clock::now();
    while (next_tick_ <= now) {
      for (Client* client : wheel_[static_cast<size_t>(started_ms_ % options_.interval_ms)]) send_turn(*client);
      ++started_ms_;
      next_tick_ += std::chrono::milliseconds(1);
    }
    timer_.expires_at(next_tick_);
    timer_.async_wait([this](const asio::error_code& error) {
      if (!error) tick();
    });
  }

  void send_turn(Client& client) {
    if (client.dead) return;
    std::string slot = std::to_string(client.slot);
    std::string stamp = std::to_string(micros_now());
    std::string payload;
    if (++client.sends % options_.whisper_every == 0) {
      payload = "/W " + slot + " &pingtimer=" + stamp + "&thispl=" + slot + "&";
    } else {
      payload = "&ts=" + stamp + "&src=" + std::to_string(client.index) + "&pad=";
      std::string tail = "&thispl=" + slot + "&";
      int room = options_.line_bytes - static_cast<int>(envelope_suffix_length + payload.size() + tail.size());
      payload.append(static_cast<size_t>(std::max(0, room)), 'x');
      payload += tail;
    }
    client.pending += seal_envelope(options_.salt, payload);
    client.pending.push_back('\n');
    if (!client.writing) write_next(client);
  }

  void write_next(Client& client) {
    client.in_flight.swap(client.pending);
    client.pending.clear();
    client.writing = true;
    asio::async_write(client.socket, asio::buffer(client.in_flight), [this, &client](const asio::error_code& error, size_t) {
      client.writing = false;
      if (error) return;
      client.in_flight.clear();
      if (!client.pending.empty()) write_next(client);
    });
  }

  const Options& options_;
  Shared& shared_;
  asio::io_context io_{1};
  asio::steady_timer timer_;
  std::vector<std::unique_ptr<Client>> clients_;
  std::vector<std::vector<Client*>> wheel_;
  Clock::time_point next_tick_;
  std::int64_t started_ms_ = 0;
  std::thread thread_;
  LatencyHistogram latency_;
  std::uint64_t window_lines_ = 0;
};

// --- the server's side: CPU and memory from /proc ----------------------------

double cpu_seconds(int pid) {
  if (pid <= 0) return 0;
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  std::stringstream fields(text.substr(text.rfind(')') + 2));
  std::string field;
  double ticks = 0;
  for (int i = 3; i <= 15 && fields >> field; ++i) {
    if (i == 14 || i == 15) ticks += std::stod(field);  // utime, stime
  }
  return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// A number from the server's /proc status; 0 when there is no server pid.
long status_number(int pid, std::string_view label) {
  if (pid <= 0) return 0;
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.starts_with(label)) return std::atol(line.c_str() + label.size());
  }
  return 0;
}

// Times the server was pushed off its core by another process: a run with
// many of them measured the machine, not the server.
long preemptions(int pid) { return status_number(pid, "nonvoluntary_ctxt_switches:"); }

long rss_kb(int pid) { return status_number(pid, "VmRSS:"); }

}  // namespace

int main(int argc, char** argv) {
  Options options;
  CLI::App app{"room_loadgen: N clients in rooms of four against a room server or the epoll relay"};
  app.add_option("--host", options.host);
  app.add_option("--port", options.port)->required();
  app.add_option("--mode", options.mode, "room (boomgrid-roomd) or relay (room_epoll_relay)")
      ->check(CLI::IsMember({"room", "relay"}));
  app.add_option("--clients,-n", options.clients);
  app.add_option("--threads", options.threads);
  app.add_option("--warmup", options.warmup_s, "seconds before measuring");
  app.add_option("--seconds", options.seconds, "seconds measured");
  app.add_option("--interval-ms", options.interval_ms);
  app.add_option("--line-bytes", options.line_bytes);
  app.add_option("--salt", options.salt, "hash salt of the room server (default: the development salt)");
  app.add_option("--server-pid", options.server_pid, "pid of the server, for its CPU and memory");
  CLI11_PARSE(app, argc, argv);
  std::signal(SIGPIPE, SIG_IGN);

  long rss_before = rss_kb(options.server_pid);
  auto setup_start = Clock::now();
  std::vector<Seat> seats;
  try {
    seats = seat_clients(options);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "set-up failed: %s\n", error.what());
    return 1;
  }
  double setup_s = std::chrono::duration<double>(Clock::now() - setup_start).count();
  long rss_seated = rss_kb(options.server_pid);

  Shared shared;
  std::vector<std::unique_ptr<Worker>> workers;
  for (int t = 0; t < options.threads; ++t) workers.push_back(std::make_unique<Worker>(options, shared));
  for (int i = 0; i < options.clients; ++i) {
    workers[static_cast<size_t>(i % options.threads)]->adopt(i, seats[static_cast<size_t>(i)]);
  }
  for (auto& worker : workers) worker->start();

  std::this_thread::sleep_for(std::chrono::duration<double>(options.warmup_s));
  double cpu_start = cpu_seconds(options.server_pid);
  long preempted_start = preemptions(options.server_pid);
  auto window_start = Clock::now();
  shared.measuring = true;
  std::this_thread::sleep_for(std::chrono::duration<double>(options.seconds));
  shared.measuring = false;
  double window_s = std::chrono::duration<double>(Clock::now() - window_start).count();
  double cpu_used = cpu_seconds(options.server_pid) - cpu_start;
  long preempted = preemptions(options.server_pid) - preempted_start;
  long rss_loaded = rss_kb(options.server_pid);
  shared.stopping = true;
  for (auto& worker : workers) worker->stop();

  LatencyHistogram latency;
  std::uint64_t delivered = 0;
  std::uint64_t fewest = UINT64_MAX;
  std::uint64_t most = 0;
  for (auto& worker : workers) {
    latency.merge(worker->latency());
    delivered += worker->window_lines();
    worker->for_each_client_count([&](std::uint64_t lines, bool) {
      fewest = std::min(fewest, lines);
      most = std::max(most, lines);
    });
  }
  double per_second = static_cast<double>(delivered) / window_s;
  double sends_per_client = 1000.0 / options.interval_ms;
  double whisper_share = 1.0 / options.whisper_every;
  double offered = options.clients * sends_per_client * ((1 - whisper_share) * 3 + whisper_share) +
                   (options.mode == "room" ? options.clients * 1.0 : 0.0);  // tms once a second
  std::printf(
      "RESULT mode=%s clients=%d delivered_per_s=%.0f offered_per_s=%.0f server_cpu=%.3f "
      "cpu_us_per_1000=%.0f cpu_us_per_1000_relayed=%.0f p50_us=%lld p99_us=%lld p999_us=%lld max_us=%lld "
      "fewest_per_client=%llu most_per_client=%llu disconnects=%llu rss_kb_per_player=%.1f "
      "rss_kb_per_player_loaded=%.1f setup_s=%.1f server_preempted=%ld\n",
      options.mode.c_str(), options.clients, per_second, offered, cpu_used / window_s,
      delivered ? cpu_used * 1e6 / (static_cast<double>(delivered) / 1000.0) : 0.0,
      latency.count() ? cpu_used * 1e6 / (static_cast<double>(latency.count()) / 1000.0) : 0.0,
      static_cast<long long>(latency.quantile(0.5)), static_cast<long long>(latency.quantile(0.99)),
      static_cast<long long>(latency.quantile(0.999)), static_cast<long long>(latency.max()),
      static_cast<unsigned long long>(fewest), static_cast<unsigned long long>(most),
      static_cast<unsigned long long>(shared.disconnects.load()),
      static_cast<double>(rss_seated - rss_before) / options.clients,
      static_cast<double>(rss_loaded - rss_before) / options.clients, setup_s, preempted);
  return 0;
}
