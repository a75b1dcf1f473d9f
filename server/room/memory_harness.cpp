/*
 * Stands in for the network around a RoomCore. Client bytes go straight into the core with the
 * current manual time, and the core's answers come back through Inboxes, which appends them to a
 * per-client string until a test takes them. Each peer records separately which side closed; once
 * either has, traffic stops both ways, but bytes already in the inbox can still be taken.
 */
#include "server/room/memory_harness.h"

#include <algorithm>

namespace boomgrid::room {

void MemoryHarness::Inboxes::send(ConnectionId id, std::string_view bytes) {
  auto found = peers.find(id);
  if (found == peers.end() || found->second.server_closed || found->second.client_closed) return;
  found->second.inbox.append(bytes);
}

void MemoryHarness::Inboxes::close(ConnectionId id) {
  auto found = peers.find(id);
  if (found != peers.end()) found->second.server_closed = true;
}

MemoryHarness::MemoryHarness(RoomSettings settings, Millis start, Millis tick_step)
    : now_(start),
      tick_step_(std::max<Millis>(1, tick_step)),
      core_(std::move(settings), inboxes_, [this](std::string_view line) { log_.emplace_back(line); }) {}

ConnectionId MemoryHarness::connect(std::string_view address) {
  ConnectionId id = next_id_++;
  // Creates the peer before the core hears of it; otherwise Inboxes::send would find no peer and
  // drop the greeting sent during on_connect.
  inboxes_.peers[id];
  core_.on_connect(id, address, now_);
  return id;
}

bool MemoryHarness::accepts_from_client(ConnectionId id) const {
  auto found = inboxes_.peers.find(id);
  return found != inboxes_.peers.end() && !found->second.server_closed && !found->second.client_closed;
}

void MemoryHarness::send(ConnectionId id, std::string_view bytes) {
  if (accepts_from_client(id)) core_.on_bytes(id, bytes, now_);
}

void MemoryHarness::send_line(ConnectionId id, std::string_view line) {
  std::string bytes(line);
  bytes.push_back('\n');
  send(id, bytes);
}

void MemoryHarness::send_together(std::span<const Arrival> arrivals) {
  std::vector<Arrival> open;
  for (const Arrival& arrival : arrivals)
    if (accepts_from_client(arrival.id)) open.push_back(arrival);
  core_.on_arrivals(open, now_);
}

void MemoryHarness::close(ConnectionId id) {
  if (!accepts_from_client(id)) return;
  // Marked before the core is told, so anything the core sends while handling the close is
  // dropped, as it would be for a client that has gone.
  inboxes_.peers[id].client_closed = true;
  core_.on_close(id, now_);
}

void MemoryHarness::advance(Millis ms) { advance_to(now_ + ms); }

// With a step of 10, going from 1000 to 1025 ticks at 1010, 1020 and 1025. A time that is not
// ahead of now_ does nothing. The constructor raises the step to at least 1, since a step of zero
// would loop here forever.
void MemoryHarness::advance_to(Millis time) {
  while (now_ < time) {
    now_ = std::min(time, now_ + tick_step_);
    core_.on_tick(now_);
  }
}

std::string MemoryHarness::take_bytes(ConnectionId id) {
  auto found = inboxes_.peers.find(id);
  if (found == inboxes_.peers.end()) return {};
  std::string out;
  out.swap(found->second.inbox);
  return out;
}

std::vector<std::string> MemoryHarness::take_lines(ConnectionId id) {
  std::string bytes = take_bytes(id);
  std::vector<std::string> lines;
  std::string_view rest = bytes;
  while (!rest.empty()) {
    size_t lf = rest.find('\n');
    // Without a line feed, substr takes all that is left, so an unfinished last line is returned
    // too: "a\n\nb" gives "a", an empty line and "b".
    lines.emplace_back(rest.substr(0, lf));
    if (lf == std::string_view::npos) break;
    rest.remove_prefix(lf + 1);
  }
  return lines;
}

bool MemoryHarness::closed_by_server(ConnectionId id) const {
  auto found = inboxes_.peers.find(id);
  return found != inboxes_.peers.end() && found->second.server_closed;
}

}  // namespace boomgrid::room
