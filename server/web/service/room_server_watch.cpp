/*
 * Probes the room servers in rounds on a background thread and publishes an XML list of those that
 * answered recently enough. After construction only that thread touches the answer times and
 * listed flags, so they need no lock. A changed list is swapped in under mutex_, where list_xml
 * picks it up.
 */
#include "server/web/service/room_server_watch.h"

#include "server/web/service/room_server_list.h"
#include "server/web/service/room_status_probe.h"

namespace boomgrid::web {
namespace {

// An IPv6 host is bracketed to keep its colons apart from the port's: "::1" with port 7000 becomes
// "[::1]:7000".
std::string address_text(const RoomServerAddress& server) {
  const bool v6 = server.host.find(':') != std::string::npos;
  return (v6 ? "[" + server.host + "]" : server.host) + ":" + std::to_string(server.port);
}

}  // namespace

RoomServerWatch::RoomServerWatch(const WebSettings& settings, RequestLog& log)
    : servers_(settings.room_servers),
      probe_period_(settings.room_server_probe_ms),
      fresh_for_(settings.room_server_fresh_ms),
      answer_timeout_(settings.room_status_timeout_ms),
      log_(log),
      last_answer_(servers_.size(), Steady::now()),
      listed_(servers_.size(), true),
      xml_(std::make_shared<const std::string>(room_server_list_xml(servers_))) {
  // Without servers the list cannot change, so no thread runs; the destructor therefore checks
  // joinable.
  if (!servers_.empty()) thread_ = std::thread([this] { loop(); });
}

RoomServerWatch::~RoomServerWatch() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_one();
  if (thread_.joinable()) thread_.join();
}

std::shared_ptr<const std::string> RoomServerWatch::list_xml() const {
  std::lock_guard lock(mutex_);
  // The caller shares ownership of the text, so a round may replace xml_ while the old one is
  // still in use.
  return xml_;
}

void RoomServerWatch::loop() {
  // The first round waits a period too: every server counts as alive at
  // start, and a service that starts and stops at once asks nobody.
  std::unique_lock lock(mutex_);
  while (!wake_.wait_for(lock, probe_period_, [&] { return stopping_; })) {
    // Released while probing, which waits on the network, so list_xml is not held up by a slow
    // server.
    lock.unlock();
    probe_round();
    lock.lock();
  }
}

void RoomServerWatch::probe_round() {
  const std::vector<std::optional<RoomCounts>> answers = probe_each_room_server(servers_, answer_timeout_);
  const auto now = Steady::now();
  bool changed = false;
  for (size_t i = 0; i < servers_.size(); ++i) {
    if (answers[i]) last_answer_[i] = now;
    // One missed answer does not drop a server: with 15000 ms allowed, a last answer 10000 ms ago
    // still counts as fresh.
    const bool fresh = now - last_answer_[i] <= fresh_for_;
    if (fresh == listed_[i]) continue;
    listed_[i] = fresh;
    changed = true;
    if (fresh) {
      log_.write(LogLevel::info, "room server " + address_text(servers_[i]) + " answers again; back in the list");
    } else {
      log_.write(LogLevel::warning, "room server " + address_text(servers_[i]) + " has not answered for " +
                                        std::to_string(fresh_for_.count()) + " ms; left out of the list");
    }
  }
  if (!changed) return;
  std::vector<RoomServerAddress> alive;
  for (size_t i = 0; i < servers_.size(); ++i)
    if (listed_[i]) alive.push_back(servers_[i]);
  auto xml = std::make_shared<const std::string>(room_server_list_xml(alive));
  std::lock_guard lock(mutex_);
  xml_ = std::move(xml);
}

}  // namespace boomgrid::web
