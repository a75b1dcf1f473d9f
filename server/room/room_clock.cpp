// The shared clock tms. Each room is owed the clock once per interval, at a
// phase set by its room id so that rooms made together do not all come due in
// one tick. When it comes due, the clock line rides along with the next line
// each player receives anyway, so in a busy room it costs no write of its
// own; players who receive nothing within a quarter interval get it alone.
// Every clock line carries the time at which it is sent.
#include "server/room/room_engine.h"

namespace boomgrid::room::detail {
namespace {

Millis grace_of(Millis interval) { return interval / 4; }

}  // namespace

void RoomEngine::start_clock(Room& room, Millis now) {
  Millis interval = settings_.clock_interval_ms;
  Millis phase = static_cast<Millis>((static_cast<std::uint64_t>(room.id) * 613) % static_cast<std::uint64_t>(interval));
  room.clock_due_at = now + interval - phase;
  room.clock_owed = false;
  clock_schedule_.add(room, room.clock_due_at);
}

void RoomEngine::stop_clock(Room& room) { clock_schedule_.remove(room); }

void RoomEngine::run_clock(Millis now) {
  clock_schedule_.take_due(now, [&](Room& room) {
    Millis interval = settings_.clock_interval_ms;
    if (!room.clock_owed) {
      for (Room::Seat& seat : room.seats) {
        if (seat.id != 0) seat.owes_clock = true;
      }
      room.clock_owed = true;
      clock_schedule_.add(room, room.clock_due_at + grace_of(interval));
      return;
    }
    for (Room::Seat& seat : room.seats) {
      if (seat.id == 0 || !seat.owes_clock) continue;
      seat.owes_clock = false;
      outlet_.send(seat.id, clock_line(now));
    }
    room.clock_owed = false;
    room.clock_due_at += interval;
    // A server that fell behind skips the missed turns instead of sending them all.
    if (room.clock_due_at <= now) room.clock_due_at = now + interval;
    clock_schedule_.add(room, room.clock_due_at);
  });
}

void RoomEngine::deliver(Client& to, std::string_view bytes, Millis now) {
  if (to.seat_room != nullptr) {
    bool& owed = to.seat_room->seats[static_cast<size_t>(to.slot - 1)].owes_clock;
    if (owed) {
      owed = false;
      outlet_.send(to.id, clock_line(now));
    }
  }
  outlet_.send(to.id, bytes);
}

const std::string& RoomEngine::clock_line(Millis now) {
  if (now != clock_line_time_) {
    clock_line_ = wire("&tms=" + std::to_string(now), true);
    clock_line_time_ = now;
  }
  return clock_line_;
}

}  // namespace boomgrid::room::detail
