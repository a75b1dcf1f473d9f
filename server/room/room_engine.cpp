/*
 * Turns connection events into changes of clients and rooms and hands replies to the outlet; the
 * outer class only forwards to the engine. A round of arrivals is cut into lines, its envelopes
 * are checked in one batch, and then each line goes to the lobby or the room handling by whether
 * its client has a room. Ending a connection unseats the client and marks it gone, but the object
 * stays until bury_gone runs as the last step of the event, so pointers held by the round and the
 * sweep stay good meanwhile. Ticks drive the idle sweep, the room clocks and the digest settling.
 */
#include "server/room/room_engine.h"

#include <algorithm>

#include "common/hash_envelope.h"
#include "server/room/log_text.h"
#include "server/room/room_texts.h"

namespace boomgrid::room {

RoomCore::RoomCore(RoomSettings settings, Outlet& outlet, LogSink log)
    : engine_(std::make_unique<detail::RoomEngine>(std::move(settings), outlet, std::move(log))) {}

// Defined here, where RoomEngine is a complete type, because the unique_ptr needs that to delete
// it.
RoomCore::~RoomCore() = default;

void RoomCore::on_connect(ConnectionId id, std::string_view address, Millis now) { engine_->connect(id, address, now); }
void RoomCore::on_bytes(ConnectionId id, std::string_view bytes, Millis now) {
  const Arrival arrival{id, bytes};
  engine_->receive(std::span<const Arrival>(&arrival, 1), now);
}
void RoomCore::on_arrivals(std::span<const Arrival> arrivals, Millis now) { engine_->receive(arrivals, now); }
void RoomCore::on_close(ConnectionId id, Millis now) { engine_->disconnect(id, now); }
void RoomCore::on_tick(Millis now) { engine_->tick(now); }
RoomStatus RoomCore::status() const { return engine_->status(); }
const RoomCounters& RoomCore::counters() const { return engine_->counters(); }
void RoomCore::begin_drain() { engine_->begin_drain(); }
void RoomCore::set_recording(RoomRecording* recording) { engine_->set_recording(recording); }

namespace detail {
namespace {

// Past this the index would cost more memory than it saves time; such ids
// are found through the hash map.
constexpr std::size_t indexed_clients_limit = std::size_t{1} << 20;

// Two ids can share an index: 5 and 2^32 + 5 both give 5. Whoever reads the index must therefore
// compare the whole id or the pointer.
std::size_t index_of(ConnectionId id) { return static_cast<std::size_t>(id & 0xffff'ffffU); }

}  // namespace

// Slots count from 1, so 0 is free to mean that the room is full.
int Room::lowest_free_slot() const {
  for (size_t i = 0; i < slots.size(); ++i) {
    if (slots[i] == nullptr) return static_cast<int>(i) + 1;
  }
  return 0;
}

// The smallest seat number wins, whatever the slot: with seat numbers 9, 4 and 7 in slots 1 to 3,
// it is the player in slot 2. Null when nobody is seated.
const Client* Room::creator() const {
  const Client* longest = nullptr;
  for (const Client* present : slots)
    if (present != nullptr && (longest == nullptr || present->seat_number < longest->seat_number)) longest = present;
  return longest;
}

RoomEngine::RoomEngine(RoomSettings settings, Outlet& outlet, LogSink log)
    : settings_(std::move(settings)), outlet_(outlet), log_(std::move(log)) {}

void RoomEngine::connect(ConnectionId id, std::string_view address, Millis now) {
  last_event_at_ = now;
  // Id 0 marks a free slot in Room::Seat, so no client may carry it. A repeated id leaves the
  // existing client as it is.
  if (id == 0 || clients_.contains(id)) return;
  std::string who = "conn " + std::to_string(id) + " from " + std::string(address);
  if (clients_.size() >= settings_.max_connections) {
    log("refused " + who + ": server full");
    count_refusal("server_full");
    outlet_.send(id, wire(room_protocol::error_line(texts::server_full), false));
    outlet_.close(id);
    return;
  }
  std::size_t& from_address = per_address_[std::string(address)];
  if (from_address >= settings_.max_connections_per_address) {
    log("refused " + who + ": too many connections from the address");
    count_refusal("address_limit");
    outlet_.send(id, wire(room_protocol::error_line(texts::too_many_from_address), false));
    outlet_.close(id);
    return;
  }
  // Raised only once both limits have passed; end_connection takes it back, so each counted client
  // must end there exactly once.
  ++from_address;
  Client& client = clients_.try_emplace(id, id, std::string(address), settings_, now).first->second;
  const std::size_t index = index_of(id);
  if (index < indexed_clients_limit) {
    if (index >= clients_by_index_.size()) clients_by_index_.resize(index + 1);
    // The first client on an index keeps it. A later one with the same low half is left out and
    // reached through clients_.
    if (clients_by_index_[index] == nullptr) clients_by_index_[index] = &client;
  }
  // Read before the push, so it is the position the client is about to get; bury_gone relies on
  // the two agreeing.
  client.sweep_index = sweep_order_.size();
  sweep_order_.push_back(&client);
  log(who + " open");
  outlet_.send(id, wire(room_protocol::keyword_of(room_protocol::Line::ready), false));
}

void RoomEngine::receive(std::span<const Arrival> arrivals, Millis now) {
  last_event_at_ = now;
  // Every line of the round is cut out first and the seated players'
  // envelopes checked together; then the lines are handled in the order
  // they came, each connection's in its own order.
  round_lines_.clear();
  // Cleared together with round_lines_, whose views may point into it. A deque keeps its strings
  // in place as it grows; in a vector, growth could move short strings and leave those views
  // dangling.
  joined_lines_.clear();
  for (const Arrival& arrival : arrivals) {
    Client* client = find_client(arrival.id);
    if (client != nullptr && !client->gone) take_lines(*client, arrival.bytes);
  }
  check_envelopes();
  for (const RoundLine& line : round_lines_) {
    Client& client = *line.client;
    if (client.gone) continue;  // ended by an earlier line; buried below
    if (line.too_long) {
      count_refusal("line_too_long");
      refuse(client, texts::line_too_long, "line too long");
      continue;
    }
    handle_line(client, line.text, line.seal, now);
  }
  // Has to wait for the end of the loop, since later lines of the round may still point to a
  // client that an earlier one ended.
  bury_gone();
}

// The views stored here point into the arrival's bytes, so those must stay put until the whole
// round is handled.
void RoomEngine::take_lines(Client& client, std::string_view bytes) {
  const char* const begin = bytes.data();
  const char* const end = begin + bytes.size();
  LineFramer::Result result = client.framer.feed(bytes, [&](std::string_view line) {
    // A line the framer had to join from two reads lives in a string of its
    // own only until it returns.
    if (line.data() < begin || line.data() >= end) line = joined_lines_.emplace_back(line);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    round_lines_.push_back({&client, line});
  });
  // Queued behind the complete lines cut from the same bytes, so these are still handled before
  // the client is refused.
  if (result == LineFramer::Result::too_long) round_lines_.push_back({&client, {}, Seal::unchecked, true});
}

// Judges by the state before any line of the round is handled. Without a salt every line stays
// unchecked.
void RoomEngine::check_envelopes() {
  if (settings_.hash_salt.empty()) return;
  sealed_texts_.clear();
  sealed_places_.clear();
  for (std::size_t i = 0; i < round_lines_.size(); ++i) {
    const RoundLine& line = round_lines_[i];
    // Only a seated player's lines are enveloped; a line that seats its
    // sender is followed by unchecked ones, which are opened one by one.
    if (line.too_long || line.client->room == 0 || line.client->kicked) continue;
    sealed_texts_.push_back(line.text);
    sealed_places_.push_back(i);
  }
  if (sealed_texts_.empty()) return;
  if (seals_capacity_ < sealed_texts_.size()) {
    // At least doubles, so that slowly growing rounds seldom allocate: from 8, a round of 9 texts
    // gets 16 places and one of 40 gets 40. The old answers need no copying.
    seals_capacity_ = std::max(sealed_texts_.size(), 2 * seals_capacity_);
    seals_.reset(new bool[seals_capacity_]);
  }
  envelope_.check_many(sealed_texts_, std::span<bool>(seals_.get(), sealed_texts_.size()));
  for (std::size_t k = 0; k < sealed_places_.size(); ++k) {
    round_lines_[sealed_places_[k]].seal = seals_[k] ? Seal::sound : Seal::broken;
  }
}

void RoomEngine::disconnect(ConnectionId id, Millis now) {
  last_event_at_ = now;
  Client* found = find_client(id);
  if (found == nullptr) return;
  // The peer has already closed, so the front is not asked to. An id the server ended itself is no
  // longer found and is passed over above.
  end_connection(*found, "closed by peer", false);
  bury_gone();
}

void RoomEngine::tick(Millis now) {
  last_event_at_ = now;
  // The sweep goes first, so players it ends are unseated before the clocks and digests of their
  // rooms are looked at.
  sweep_idle(now);
  run_clock(now);
  settle_digests(now);
  bury_gone();
}

void RoomEngine::sweep_idle(Millis now) {
  const Millis elapsed = now - last_sweep_at_;
  last_sweep_at_ = now;
  if (sweep_order_.empty() || elapsed <= 0) return;
  // This tick's share of a pass, rounded up so that a few clients are still
  // looked at every tick; a late tick catches up, at most one whole pass.
  const std::size_t count = sweep_order_.size();
  std::size_t share = count;
  if (elapsed < idle_sweep_interval_ms) {
    // For example, with an interval of 1,000 ms, 30 clients and 50 ms elapsed give (1,500 + 999) /
    // 1,000 = 2 clients. The product is taken in 64 bits.
    share = static_cast<std::size_t>((static_cast<std::uint64_t>(count) * static_cast<std::uint64_t>(elapsed) +
                                      idle_sweep_interval_ms - 1) /
                                     idle_sweep_interval_ms);
  }
  // Clients ended here stay in the order until bury_gone, so it holds still.
  for (; share > 0; --share) {
    // The cursor stands one above the next client to visit, so 0 means the pass is over and the
    // next starts from the top.
    if (sweep_cursor_ == 0) sweep_cursor_ = count;
    visit_for_idle(*sweep_order_[--sweep_cursor_], now);
  }
}

void RoomEngine::visit_for_idle(Client& client, Millis now) {
  if (client.gone) return;
  // Grace runs from the kick and not from the last line, so a kicked client cannot stretch it by
  // sending more.
  if (client.kicked && now - client.kicked_at >= settings_.kick_grace_ms) {
    end_connection(client, "kicked and did not quit", true);
  } else if (now - client.last_line_at >= settings_.idle_timeout_ms) {
    count_refusal("idle");
    refuse(client, texts::timed_out, "idle");
  }
}

RoomStatus RoomEngine::status() const { return {players_, rooms_.size(), clients_.size()}; }

void RoomEngine::handle_line(Client& client, std::string_view line, Seal seal, Millis now) {
  ++counters_.lines_in;
  // Charged before anything else, so empty lines and those of kicked clients use up the allowance
  // too.
  if (!client.rate.take(now)) {
    count_refusal("line_rate");
    refuse(client, texts::too_many_lines, "too many lines");
    return;
  }
  client.last_line_at = now;
  if (line.empty()) return;
  if (client.kicked) {
    // Lines sent before the kick reached the client; only its quit counts.
    if (line == "Q") end_connection(client, "quit", true);
    return;
  }
  if (client.room != 0) {
    handle_room_line(client, line, seal, now);
  } else {
    handle_request(client, line, now);
  }
}

void RoomEngine::end_connection(Client& client, std::string_view reason, bool tell_front) {
  // Makes a second call harmless: the address count drops once and the id enters gone_ once.
  if (client.gone) return;
  unseat(client);
  auto count = per_address_.find(client.address);
  if (count != per_address_.end() && --count->second == 0) per_address_.erase(count);
  std::string line = "conn " + std::to_string(client.id) + " closed: " + std::string(reason);
  if (client.dropped_lines != 0) line += " (" + std::to_string(client.dropped_lines) + " lines dropped)";
  log(line);
  if (tell_front) outlet_.close(client.id);
  client.gone = true;
  gone_.push_back(client.id);
}

void RoomEngine::refuse(Client& client, std::string_view text, std::string_view reason) {
  log("refused conn " + std::to_string(client.id) + ": " + std::string(reason));
  // The error must go out before end_connection, which closes the connection.
  send_error(client, text);
  end_connection(client, reason, true);
}

void RoomEngine::bury_gone() {
  for (ConnectionId id : gone_) {
    auto found = clients_.find(id);
    if (found == clients_.end()) continue;
    // The last client of the sweep's order takes the place of the one leaving.
    Client* last = sweep_order_.back();
    // With A B C D and B leaving, D takes place 1 and the order becomes A D C. If the leaving
    // client is itself the last, it is written onto its own place and then popped.
    last->sweep_index = found->second.sweep_index;
    sweep_order_[last->sweep_index] = last;
    sweep_order_.pop_back();
    sweep_cursor_ = std::min(sweep_cursor_, sweep_order_.size());
    const std::size_t index = index_of(id);
    // Another client with the same low half may hold this entry, so it is cleared only if it
    // points to the one leaving.
    if (index < clients_by_index_.size() && clients_by_index_[index] == &found->second) clients_by_index_[index] = nullptr;
    clients_.erase(found);
  }
  gone_.clear();
}

Client* RoomEngine::find_client(ConnectionId id) {
  const std::size_t index = index_of(id);
  if (index < clients_by_index_.size()) {
    Client* indexed = clients_by_index_[index];
    // A mismatch does not mean the id is unknown, only that another client holds the index; the
    // map decides.
    if (indexed != nullptr && indexed->id == id) return indexed;
  }
  auto found = clients_.find(id);
  return found == clients_.end() ? nullptr : &found->second;
}

void RoomEngine::log(const std::string& line) const {
  if (log_) log_(printable_log_text(line));
}

std::string RoomEngine::wire(std::string_view payload, bool sealed) const {
  std::string out = sealed && !settings_.hash_salt.empty() ? envelope_.seal(payload) : std::string(payload);
  // Added after sealing, so the line feed is not part of what the envelope covers.
  out.push_back('\n');
  return out;
}

void RoomEngine::send_error(const Client& client, std::string_view text) {
  outlet_.send(client.id, wire(room_protocol::error_line(text), false));
}

void RoomEngine::prompt(const Client& client) {
  outlet_.send(client.id, wire(room_protocol::keyword_of(room_protocol::Line::ready), false));
}

}  // namespace detail
}  // namespace boomgrid::room
