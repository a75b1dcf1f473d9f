// room_loadgen: opens N clients in rooms of four against boomgrid-roomd (or
// against room_epoll_relay), each sending a room-wide line every 200 ms and a
// whisper to itself every 3 s, and reports delivered lines per second, the
// server's CPU per 1,000 delivered lines (all of them, and only the relayed
// ones: the room server's clock lines are not relayed work), the added latency (send to receipt,
// through the server and back over loopback), per-client fairness and the
// server's memory per connected player.
#include <CLI/CLI.hpp>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string_view>
#include <thread>
#include <fcntl.h>
#include <sys/epoll.h>
#include <sys/socket.h>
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

// Filled once by the command line in main. Workers keep a reference to it, so it has to outlive
// them.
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
  // 0 means no server to watch: the /proc readers then return 0 and the CPU and memory figures
  // come out as 0.
  int server_pid = 0;
};

// Steady clock, so the difference of two readings is never negative through a clock change. Stamps
// are written into lines and compared again on receipt in this same process, so no clocks need
// matching.
std::int64_t micros_now() {
  return std::chrono::duration_cast<std::chrono::microseconds>(Clock::now().time_since_epoch()).count();
}

// What set-up hands to a worker for one client: the open descriptor, the bytes read past the last
// set-up line, and the player number used in its lines.
struct Seat {
  int fd = -1;
  std::string unread;
  int slot = 0;
};

// --- set-up: seat every client, one after another -------------------------

std::string room_arguments(int group) {
  // The room name carries the group number: room_ids_by_group searches for this "d2roomname=g" to
  // find the room again, so both must change together.
  return "d2mapid=1&d2mapname=Map_1&d2playerlimit=4&d2roomname=g" + std::to_string(group) +
         "&d2gametype=2&d2gametype_name=Bench";
}

// Skips other lines until the server accepts or refuses: "OK 2" returns 2, while a line starting
// with "ER" throws and so ends the set-up.
int read_slot(BlockingLineSocket& socket) {
  while (true) {
    std::string line = socket.read_line();
    if (line.starts_with("OK ")) return std::atoi(line.c_str() + 3);
    if (line.starts_with("ER")) throw std::runtime_error("refused:" + line.substr(2));
  }
}

// Asks for the room list on a connection of its own, so the answer does not mix with the lines of
// a seated client. The result maps each group number to the room's id, the text of its entry
// before the first space.
std::map<int, std::string> room_ids_by_group(const Options& options) {
  BlockingLineSocket poll(options.host, options.port);
  (void)poll.read_line();  // R?
  poll.send_line("RI");
  std::string list = poll.read_line();
  poll.send_line("Q");
  std::map<int, std::string> ids;
  // The first six characters of the answer are cut off before the rest is split at '|'.
  std::stringstream entries(list.substr(6));
  std::string entry;
  while (std::getline(entries, entry, '|')) {
    size_t name = entry.find("d2roomname=g");
    if (name == std::string::npos) continue;
    // 12 is the length of "d2roomname=g", so atoi starts at the digits: "d2roomname=g17" gives
    // group 17.
    ids[std::atoi(entry.c_str() + name + 12)] = entry.substr(0, entry.find(' '));
  }
  return ids;
}

// Opens all connections, then gives each client its place. Client i belongs to group i / 4, and
// its index in the result is i. Any failure throws, and main gives up the run.
std::vector<Seat> seat_clients(const Options& options) {
  std::vector<std::unique_ptr<BlockingLineSocket>> sockets;
  std::vector<Seat> seats(static_cast<size_t>(options.clients));
  // Rounded up, so a last group of fewer than four still gets a room: 1001 clients make 251
  // groups.
  int groups = (options.clients + 3) / 4;
  for (int i = 0; i < options.clients; ++i) {
    sockets.push_back(std::make_unique<BlockingLineSocket>(options.host, options.port));
    if (options.mode == "relay") {
      // The relay sends no answer to wait for, so the slot is worked out here: client 6 joins
      // group 1 with slot 3.
      sockets.back()->send_line("G " + std::to_string(i / 4));
      seats[static_cast<size_t>(i)].slot = i % 4 + 1;
    }
  }
  if (options.mode == "room") {
    // The leaders, clients 0, 4, 8 and so on, go first, because the others can only join rooms
    // that already exist.
    for (int g = 0; g < groups; ++g) {
      BlockingLineSocket& leader = *sockets[static_cast<size_t>(g * 4)];
      (void)leader.read_line();  // R?
      leader.send_line("C " + room_arguments(g) + " " + std::to_string(g * 4) + " Bench " + std::to_string(g * 4));
      seats[static_cast<size_t>(g * 4)].slot = read_slot(leader);
    }
    // Read once, after the last leader has its "OK", so that one list can cover all groups.
    std::map<int, std::string> ids = room_ids_by_group(options);
    for (int i = 0; i < options.clients; ++i) {
      if (i % 4 == 0) continue;
      BlockingLineSocket& follower = *sockets[static_cast<size_t>(i)];
      (void)follower.read_line();  // R?
      // at() throws if the group's room was not in the list, which ends the set-up instead of
      // seating a client nowhere.
      follower.send_line(ids.at(i / 4) + " " + std::to_string(i) + " Bench " + std::to_string(i));
      seats[static_cast<size_t>(i)].slot = read_slot(follower);
    }
  }
  // After release the socket objects own no descriptor, so their destruction on return leaves the
  // connections open.
  for (size_t i = 0; i < sockets.size(); ++i) seats[i].fd = sockets[i]->release(seats[i].unread);
  return seats;
}

// --- the measured run --------------------------------------------------------

struct Shared {
  // Flags that main sets and the workers read while running, and the one count they all add to.
  std::atomic<bool> measuring{false};
  std::atomic<bool> stopping{false};
  std::atomic<std::uint64_t> disconnects{0};
};

// One thread's share of the clients on an epoll set of its own: sockets are
// watched for reading only (for writing too only while a send is unfinished),
// each line is written with one send at its turn, and the thread sleeps in
// epoll_wait until the next millisecond's senders are due. Kept this bare so
// that a generator costs less than the server it drives: several of them run
// beside several servers in the scaling run.
class Worker {
 public:
  Worker(const Options& options, Shared& shared)
      : options_(options), shared_(shared), epoll_(::epoll_create1(EPOLL_CLOEXEC)), sealer_(options.salt) {
    // One wheel slot per millisecond of the send interval, so a full turn of the wheel gives each
    // client one send.
    wheel_.resize(static_cast<size_t>(options.interval_ms));
  }
  // The thread must have been joined by stop() before this: it uses these descriptors, and
  // destroying a std::thread that is still joinable ends the program.
  ~Worker() {
    for (auto& client : clients_) ::close(client->fd);
    ::close(epoll_);
  }

  // To be called before start(), since clients_ and wheel_ have no lock. The leftover set-up bytes
  // go through the framer first: complete lines are dropped uncounted, and a partial one is
  // finished by the bytes that follow.
  void adopt(int index, Seat& seat) {
    auto client = std::make_unique<Client>(seat.fd, index, seat.slot);
    (void)client->framer.feed(seat.unread, [](std::string_view) {});
    set_nonblocking(seat.fd);
    epoll_event event{};
    event.events = EPOLLIN;
    // The pointer stays good when the unique_ptr moves into clients_, since the Client itself does
    // not move.
    event.data.ptr = client.get();
    ::epoll_ctl(epoll_, EPOLL_CTL_ADD, seat.fd, &event);
    // Spreads the senders over the interval: with 200 ms, clients 0, 200 and 400 share slot 0 and
    // client 201 sends a millisecond later.
    wheel_[static_cast<size_t>(index % options_.interval_ms)].push_back(client.get());
    clients_.push_back(std::move(client));
  }

  void start() {
    thread_ = std::thread([this] { run(); });
  }
  // The loop never sleeps longer than about a millisecond, so it notices the flag soon. After the
  // join the results can be read without a lock.
  void stop() {
    stop_ = true;
    thread_.join();
  }

  // This and the counts below are plain values written by the worker's thread, so read them only
  // after stop().
  [[nodiscard]] const LatencyHistogram& latency() const { return latency_; }
  [[nodiscard]] std::uint64_t window_lines() const { return window_lines_; }
  template <typename Visit>
  void for_each_client_count(Visit&& visit) const {
    for (const auto& client : clients_) visit(client->window_lines, client->dead);
  }

 private:
  struct Client {
    Client(int fd_, int index_, int slot_) : fd(fd_), index(index_), slot(slot_), framer(1 << 16) {}
    int fd;
    int index;
    int slot;
    LineFramer framer;
    std::string pending;  // what the socket would not take yet
    bool watching_writable = false;
    bool dead = false;
    int sends = 0;
    std::uint64_t window_lines = 0;
  };

  // Reads the flags first, so the others on the descriptor are kept.
  static void set_nonblocking(int fd) { ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK); }

  // Each pass first sends for the milliseconds that have come due, then sleeps until the next one
  // or until a socket is ready, then handles the ready sockets.
  void run() {
    std::vector<epoll_event> events(256);
    std::vector<char> buffer(64 * 1024);
    auto next_tick = Clock::now();
    std::int64_t started_ms = 0;
    while (!stop_.load(std::memory_order_relaxed)) {
      auto now = Clock::now();
      // Every millisecond, the clients of that millisecond's wheel slot send.
      while (next_tick <= now) {
        // next_tick moves by exactly 1 ms and not to the current time, so a thread that wakes late
        // works through every slot it missed and the offered load stays the same. At 200 slots,
        // millisecond 200 uses slot 0 again.
        for (Client* client : wheel_[static_cast<size_t>(started_ms % options_.interval_ms)]) send_turn(*client);
        ++started_ms;
        next_tick += std::chrono::milliseconds(1);
      }
      auto wait = std::chrono::duration_cast<std::chrono::microseconds>(next_tick - Clock::now()).count();
      // Rounded up, because epoll_wait counts whole milliseconds: 300 µs becomes 1, where rounding
      // down would give 0 and make the loop spin until the tick.
      int timeout_ms = wait <= 0 ? 0 : static_cast<int>((wait + 999) / 1000);
      int ready = ::epoll_wait(epoll_, events.data(), static_cast<int>(events.size()), timeout_ms);
      if (ready <= 0) continue;
      bool measuring = shared_.measuring.load(std::memory_order_relaxed);
      // One stamp for all sockets of this pass, so the time the generator spends on earlier ones
      // is not added to the latency of later ones.
      std::int64_t received_at = micros_now();
      for (int i = 0; i < ready; ++i) {
        auto& client = *static_cast<Client*>(events[static_cast<size_t>(i)].data.ptr);
        if (client.dead) continue;
        if ((events[static_cast<size_t>(i)].events & EPOLLOUT) != 0) write_pending(client);
        // A hang-up or error also goes to read_from, where recv reports it and the client is
        // marked lost.
        if ((events[static_cast<size_t>(i)].events & (EPOLLIN | EPOLLHUP | EPOLLERR)) != 0)
          read_from(client, buffer, measuring, received_at);
      }
    }
  }

  // Makes one recv per event. The epoll set is level-triggered, so anything left in the socket is
  // reported again by the next epoll_wait.
  void read_from(Client& client, std::vector<char>& buffer, bool measuring, std::int64_t received_at) {
    ssize_t got = ::recv(client.fd, buffer.data(), buffer.size(), 0);
    if (got < 0 && (errno == EAGAIN || errno == EINTR)) return;
    // 0 means the server closed the connection; a negative value here is a real error.
    if (got <= 0) {
      lose(client);
      return;
    }
    (void)client.framer.feed(std::string_view(buffer.data(), static_cast<size_t>(got)), [&](std::string_view line) {
      // The framer is fed outside the window too, so that line boundaries stay right; only the
      // counting depends on the flag.
      if (!measuring) return;
      ++client.window_lines;
      ++window_lines_;
      record_latency(line, received_at);
    });
  }

  // Only takes the client out of the epoll set. The descriptor stays open until the destructor,
  // and the object stays in clients_ and wheel_, so pointers to it remain valid. Losses while the
  // run is being stopped are not counted.
  void lose(Client& client) {
    client.dead = true;
    ::epoll_ctl(epoll_, EPOLL_CTL_DEL, client.fd, nullptr);
    if (!shared_.stopping) ++shared_.disconnects;
  }

  // Finds the send stamp of a room line or a whisper: "&ts=5000000&" received at 5000420 records
  // 420 µs. A line with neither key records nothing, so the histogram's count is the number of
  // stamped lines, not of all lines.
  void record_latency(std::string_view line, std::int64_t now) {
    for (std::string_view key : {std::string_view("&ts="), std::string_view("&pingtimer=")}) {
      size_t at = line.find(key);
      if (at == std::string_view::npos) continue;
      // Copied to a string because atoll needs a terminating null, which a view into the buffer
      // lacks; 20 characters are enough for any 64-bit stamp.
      latency_.record(now - std::atoll(std::string(line.substr(at + key.size(), 20)).c_str()));
      return;
    }
  }

  void send_turn(Client& client) {
    if (client.dead) return;
    std::string slot = std::to_string(client.slot);
    // Taken before sealing and sending, so the latency includes both, and also any time the line
    // spends in pending.
    std::string stamp = std::to_string(micros_now());
    std::string payload;
    // With the default of 15, turns 15, 30 and so on are whispers, and the other 14 of each 15 are
    // room lines.
    if (++client.sends % options_.whisper_every == 0) {
      payload = "/W " + slot + " &pingtimer=" + stamp + "&thispl=" + slot + "&";
    } else {
      payload = "&ts=" + stamp + "&src=" + std::to_string(client.index) + "&pad=";
      std::string tail = "&thispl=" + slot + "&";
      // Fills the sealed line up to line_bytes, not counting the line feed: if suffix, payload and
      // tail take 60 of 150 bytes, 90 are added. The sum is cast to int so that a line already too
      // long gives a negative number, which max turns into no padding.
      int room = options_.line_bytes - static_cast<int>(envelope_suffix_length + payload.size() + tail.size());
      payload.append(static_cast<size_t>(std::max(0, room)), 'x');
      payload += tail;
    }
    std::string line = sealer_.seal(payload);
    line.push_back('\n');
    // Sending directly now would put this line in the middle of the unfinished one. EPOLLOUT is
    // already being watched, so write_pending will get to it.
    if (!client.pending.empty()) {
      client.pending += line;  // behind what is still waiting
      return;
    }
    ssize_t wrote = ::send(client.fd, line.data(), line.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    if (wrote < 0 && errno != EAGAIN && errno != EINTR) {
      lose(client);
      return;
    }
    // A full socket gives -1, which counts as 0 bytes sent, so the whole line is kept. If 100 of
    // 151 bytes went out, the last 51 are kept.
    auto sent = static_cast<size_t>(std::max<ssize_t>(wrote, 0));
    if (sent == line.size()) return;
    client.pending.assign(line, sent);
    // Asked for only now: an idle socket is nearly always writable, and watching for that all the
    // time would wake epoll_wait without need.
    watch(client, true);
  }

  // Sends what it can of the backlog, which may hold several lines, and stops watching for
  // writability once nothing is left.
  void write_pending(Client& client) {
    ssize_t wrote = ::send(client.fd, client.pending.data(), client.pending.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    if (wrote < 0 && errno != EAGAIN && errno != EINTR) {
      lose(client);
      return;
    }
    if (wrote > 0) client.pending.erase(0, static_cast<size_t>(wrote));
    if (client.pending.empty()) watch(client, false);
  }

  void watch(Client& client, bool writable) {
    // Saves a system call when nothing changes.
    if (client.watching_writable == writable) return;
    client.watching_writable = writable;
    epoll_event event{};
    event.events = writable ? EPOLLIN | EPOLLOUT : EPOLLIN;
    // EPOLL_CTL_MOD replaces the whole registration, so the pointer has to be given again.
    event.data.ptr = &client;
    ::epoll_ctl(epoll_, EPOLL_CTL_MOD, client.fd, &event);
  }

  const Options& options_;
  Shared& shared_;
  int epoll_;
  EnvelopeOpener sealer_;
  // Owns the clients; wheel_ and the epoll set hold bare pointers to them, so nothing may be
  // removed here while the thread runs.
  std::vector<std::unique_ptr<Client>> clients_;
  std::vector<std::vector<Client*>> wheel_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
  LatencyHistogram latency_;
  std::uint64_t window_lines_ = 0;
};

// --- the server's side: CPU and memory from /proc ----------------------------

double cpu_seconds(int pid) {
  if (pid <= 0) return 0;
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  // The second field is the command name in parentheses, which may itself hold spaces or
  // parentheses. Reading therefore starts after the last ')' and a space, at field 3.
  std::stringstream fields(text.substr(text.rfind(')') + 2));
  std::string field;
  double ticks = 0;
  for (int i = 3; i <= 15 && fields >> field; ++i) {
    if (i == 14 || i == 15) ticks += std::stod(field);  // utime, stime
  }
  // The kernel counts in clock ticks: at 100 per second, 250 ticks are 2.5 s.
  return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// A number from the server's /proc status; 0 when there is no server pid.
long status_number(int pid, std::string_view label) {
  if (pid <= 0) return 0;
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    // atol skips the blanks after the label and stops at the unit, so "VmRSS:  5120 kB" gives
    // 5120.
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

  // Read before the first connection, as the baseline for the memory per player.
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
    // Clients are dealt out in turn, so with eight threads the four of a room sit on four
    // different workers. All are adopted before the first worker starts.
    workers[static_cast<size_t>(i % options.threads)]->adopt(i, seats[static_cast<size_t>(i)]);
  }
  for (auto& worker : workers) worker->start();

  // The load already runs at full rate during the warm-up; its lines are not counted.
  std::this_thread::sleep_for(std::chrono::duration<double>(options.warmup_s));
  // The CPU readings enclose the window, this one just before it opens and the other just after it
  // closes, so the CPU time covers all of the measured span.
  double cpu_start = cpu_seconds(options.server_pid);
  long preempted_start = preemptions(options.server_pid);
  auto window_start = Clock::now();
  shared.measuring = true;
  std::this_thread::sleep_for(std::chrono::duration<double>(options.seconds));
  shared.measuring = false;
  // The measured length and not options.seconds, since a sleep may last longer than asked.
  double window_s = std::chrono::duration<double>(Clock::now() - window_start).count();
  double cpu_used = cpu_seconds(options.server_pid) - cpu_start;
  long preempted = preemptions(options.server_pid) - preempted_start;
  long rss_loaded = rss_kb(options.server_pid);
  // Set before the first worker stops, so that connections lost from here on do not count as
  // disconnects.
  shared.stopping = true;
  for (auto& worker : workers) worker->stop();

  LatencyHistogram latency;
  std::uint64_t delivered = 0;
  std::uint64_t fewest = UINT64_MAX;
  std::uint64_t most = 0;
  for (auto& worker : workers) {
    latency.merge(worker->latency());
    delivered += worker->window_lines();
    // Lost clients are included, so one that dropped out early shows up as a low
    // fewest_per_client.
    worker->for_each_client_count([&](std::uint64_t lines, bool) {
      fewest = std::min(fewest, lines);
      most = std::max(most, lines);
    });
  }
  double per_second = static_cast<double>(delivered) / window_s;
  double sends_per_client = 1000.0 / options.interval_ms;
  double whisper_share = 1.0 / options.whisper_every;
  // A room line reaches three others and a whisper one. With the defaults that is 5 sends × (14/15
  // × 3 + 1/15), about 14.3 lines per client and second, plus one clock line in room mode. It
  // assumes full rooms of four.
  double offered = options.clients * sends_per_client * ((1 - whisper_share) * 3 + whisper_share) +
                   (options.mode == "room" ? options.clients * 1.0 : 0.0);  // tms once a second
  // The relayed figure divides by the histogram's count, so only stamped lines share the CPU time:
  // 2 s over 500,000 lines are 4,000 µs per 1,000. A count of 0 prints 0 instead of dividing.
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
