#pragma once
// Inside of RoomCore. Split over room_engine.cpp (connections, time, limits),
// lobby_requests.cpp (what a connection asks before it is in a room),
// room_traffic.cpp (seating and the lines of seated players) and
// room_clock.cpp (the shared clock tms).
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "common/hash_envelope.h"
#include "common/line_framing.h"
#include "server/room/digest_referee.h"
#include "server/room/line_rate.h"
#include "server/room/request_parsing.h"
#include "server/room/room_core.h"
#include "server/room/timing_wheel.h"

namespace boomgrid::room::detail {

struct Room;

struct Client {
  Client(ConnectionId id_, std::string address_, const RoomSettings& settings, Millis now)
      : id(id_),
        address(std::move(address_)),
        framer(settings.max_line_length),
        rate(settings.max_lines_per_second, settings.line_burst, now),
        list_rate(settings.room_lists_per_second, settings.room_list_burst, now),
        opened_at(now),
        last_line_at(now) {}

  ConnectionId id;
  std::string address;
  LineFramer framer;
  LineRate rate;
  LineRate list_rate;  // full room lists: each costs the server far more than the asker
  Millis opened_at;
  Millis last_line_at;  // idle time counts from here
  RoomId room = 0;      // 0 while in the lobby
  Room* seat_room = nullptr;  // that room while seated (rooms live in a node-based map), so relaying needs no look-up
  int slot = 0;         // 1-based while seated
  // When it took its seat, counted over the whole server (a re-entry is a new
  // seat): a room's creator is its player seated longest.
  std::uint64_t seat_number = 0;
  std::int64_t user_id = 0;
  std::string user_name;
  std::uint64_t dropped_lines = 0;  // failed envelope or sender checks
  bool kicked = false;              // taken out of its room by the creator; may only quit
  Millis kicked_at = 0;
  bool gone = false;                // ended; erased once the current event is done
  std::size_t sweep_index = 0;      // place in the idle sweep's order
};

struct Room {
  RoomId id = 0;
  std::string arguments;          // creation arguments, still encoded
  std::string dynamic_arguments;  // from "/DRA", "" when none
  std::string creator_address;    // the room counts against this address while it lasts
  // Slot k at index k-1; nullptr is a free slot. Clients live in a node-based
  // map and leave their slot before they are erased, so the pointers hold.
  std::vector<Client*> slots;
  // What relaying a line needs of each slot, beside the room, so that a line
  // touches none of its receivers' clients (their memory is cold by then).
  struct Seat {
    ConnectionId id = 0;      // 0: a free slot
    bool owes_clock = false;  // the room's clock is due: goes out with the next line to this slot
  };
  std::vector<Seat> seats;  // slot k at index k-1, as slots
  int players = 0;
  Millis clock_due_at = 0;     // when the players are next owed the clock
  Millis wheel_at = 0;         // this room's next clock event, in the clock schedule
  std::size_t wheel_place = 0;
  bool clock_owed = false;     // between the due time and the flush of lone clock lines
  DigestReferee digests;       // the players' match digests, compared
  bool awaiting_settle = false;  // has open digest points: listed for the settling

  [[nodiscard]] int player_limit() const { return static_cast<int>(slots.size()); }
  [[nodiscard]] int lowest_free_slot() const;
  // The player seated longest: the room's maker until it leaves, then the
  // next one seated, and so on. Only it may kick or describe the room. The
  // game clients count the same from the order of the "J" and "P" lines.
  [[nodiscard]] const Client* creator() const;
};

// What the envelope check of a round found for a line, before the line is
// handled: a seated player's lines are checked all together.
enum class Seal : std::uint8_t { unchecked, sound, broken };

// A complete line of a round, waiting to be handled in turn.
struct RoundLine {
  Client* client;
  std::string_view text;  // without its line feed and carriage return
  Seal seal = Seal::unchecked;
  bool too_long = false;  // not a line: the client's line before this one passed the length limit
};

class RoomEngine {
 public:
  RoomEngine(RoomSettings settings, Outlet& outlet, LogSink log);

  void connect(ConnectionId id, std::string_view address, Millis now);
  void receive(std::span<const Arrival> arrivals, Millis now);
  void disconnect(ConnectionId id, Millis now);
  void tick(Millis now);
  [[nodiscard]] RoomStatus status() const;
  [[nodiscard]] const RoomCounters& counters() const { return counters_; }
  void begin_drain() { draining_ = true; }
  void set_recording(RoomRecording* recording) { recording_ = recording; }

 private:
  void count_refusal(std::string_view reason) { ++counters_.refusals[std::string(reason)]; }
  // room_engine.cpp
  void take_lines(Client& client, std::string_view bytes);
  void check_envelopes();
  void handle_line(Client& client, std::string_view line, Seal seal, Millis now);
  void end_connection(Client& client, std::string_view reason, bool tell_front);
  void refuse(Client& client, std::string_view text, std::string_view reason);
  void bury_gone();
  [[nodiscard]] Client* find_client(ConnectionId id);
  void sweep_idle(Millis now);
  void visit_for_idle(Client& client, Millis now);
  void log(const std::string& line) const;
  [[nodiscard]] std::string wire(std::string_view payload, bool sealed) const;
  void send_error(const Client& client, std::string_view text);
  void prompt(const Client& client);

  // lobby_requests.cpp
  void handle_request(Client& client, std::string_view line, Millis now);
  [[nodiscard]] bool version_accepted(std::string_view version) const;
  void list_rooms(Client& client, Millis now);
  void build_room_list();
  [[nodiscard]] bool seated_in(const Room& room, std::int64_t user_id) const;
  [[nodiscard]] bool refuse_second_seat(const Client& client, const Room& room, std::int64_t user_id);
  void check_room(const Client& client, std::string_view room_text);
  [[nodiscard]] bool create_room(Client& client, std::string_view request, Millis now);
  [[nodiscard]] bool enter_room(Client& client, std::string_view line, Millis now);
  [[nodiscard]] bool reenter_room(Client& client, std::string_view request, Millis now);

  // room_traffic.cpp
  void seat(Client& client, Room& room, int slot, std::int64_t user_id, std::string_view user_name, Millis now);
  void unseat(Client& client);
  void handle_room_line(Client& client, std::string_view line, Seal seal, Millis now);
  void relay(const Client& sender, std::string_view line, Millis now);
  void whisper(Client& sender, std::string_view payload, std::string_view line, bool sent_by_sender, Millis now);
  void store_dynamic_arguments(Client& sender, std::string_view arguments);
  void kick(Client& target, Millis now);
  void end_room(std::map<RoomId, Room>::iterator room);
  void drop_line(Client& sender, std::string_view reason);
  [[nodiscard]] std::string_view room_arguments_of(const Client& client) const;

  // room_digests.cpp
  void referee_digest(const Client& sender, std::string_view payload, Millis now);
  void settle_digests(Millis now);
  void log_verdicts(const Room& room);

  // room_clock.cpp
  void start_clock(Room& room, Millis now);
  void stop_clock(Room& room);
  void run_clock(Millis now);
  void deliver(Client& to, std::string_view bytes, Millis now);
  [[nodiscard]] const std::string& clock_line(Millis now);

  RoomSettings settings_;
  EnvelopeOpener envelope_{settings_.hash_salt};  // after settings_: made from its salt
  Outlet& outlet_;
  LogSink log_;
  std::unordered_map<ConnectionId, Client> clients_;
  // The same clients by the low half of their id: a front numbers its
  // connections from a table of its own, so these are small and dense, and
  // every read finds its client in one step instead of through the hash
  // map's buckets and nodes (cold memory by then). An id whose low half is
  // taken or too large is found in clients_ alone.
  std::vector<Client*> clients_by_index_;
  std::map<RoomId, Room> rooms_;  // ordered, so room lists come out by age
  // Each room's next clock event (declared after settings_: sized by its interval).
  TimingWheel<Room> clock_schedule_{settings_.clock_interval_ms + 1};
  std::unordered_map<std::string, std::size_t> per_address_;
  std::unordered_map<std::string, std::size_t> rooms_per_address_;
  std::vector<ConnectionId> gone_;
  // Every client once, in no particular order: the idle sweep walks it down
  // from the cursor, a share per tick. A client that leaves is replaced by the
  // last one, which the pass has already seen or has yet to see, so a pass
  // misses none.
  std::vector<Client*> sweep_order_;
  std::size_t sweep_cursor_ = 0;
  Millis last_sweep_at_ = 0;
  Millis next_digest_settle_at_ = 0;
  // The rooms with open digest points, the only ones the settling looks at: a
  // walk over every room once a second stalled relaying that long on a
  // loaded server, almost always to find nothing.
  std::vector<RoomId> unsettled_rooms_;
  std::vector<DigestVerdict> verdicts_;  // reused by the digest referee
  RoomId next_room_id_ = 1;
  std::uint64_t next_seat_number_ = 1;
  std::size_t players_ = 0;
  std::string relay_buffer_;  // reused: one copy of a relayed line per line, not per receiver
  // The lines of the round being received, in order (reused), the ones that
  // were cut across two reads kept here (their views point in), and the
  // texts and answers of the envelope check.
  std::vector<RoundLine> round_lines_;
  std::deque<std::string> joined_lines_;
  std::vector<std::string_view> sealed_texts_;
  std::vector<std::size_t> sealed_places_;
  std::unique_ptr<bool[]> seals_;
  std::size_t seals_capacity_ = 0;
  std::vector<ConnectionId> receivers_;        // reused by relay
  std::vector<ConnectionId> clock_receivers_;  // reused by relay
  Millis clock_line_time_ = -1;  // the sealed clock line of that time, made once for all receivers
  std::string clock_line_;
  // The room list answer, built once and handed to every asker until a room
  // is made, ends, gains or loses a player or changes its dynamic arguments.
  std::string room_list_answer_;
  bool room_list_stale_ = true;
  RoomCounters counters_;
  bool draining_ = false;  // no new rooms or entries
  RoomRecording* recording_ = nullptr;
  Millis last_event_at_ = 0;  // the time of the event being handled, for steps that are not given it
};

}  // namespace boomgrid::room::detail
