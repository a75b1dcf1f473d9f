// The players' match digests: read from the room-wide lines as they pass
// (after the relay, which they never change) and compared per point; a
// client whose digest differs from the rest is logged by room, slot and
// point. The digests say nothing secret, and nothing else of the line is
// written.
#include <algorithm>
#include <array>
#include <charconv>

#include "common/room_protocol.h"
#include "server/room/room_engine.h"

namespace boomgrid::room::detail {
namespace {

// Verdicts are looked for this often besides each report: points whose
// reports stopped coming are decided within this of their wait.
constexpr Millis digest_settle_interval_ms = 1'000;

// "pl<slot>digest", the one digest variable a seated client may send, written
// into `buffer`: digests ride on many of a match's lines, and a name made on
// the heap for each of them would cost the relay an allocation per line.
using DigestNameBuffer = std::array<char, 2 + 11 + digest_variable_suffix.size()>;
std::string_view own_digest_name(int slot, DigestNameBuffer& buffer) {
  char* at = buffer.data();
  *at++ = 'p';
  *at++ = 'l';
  at = std::to_chars(at, buffer.data() + buffer.size(), slot).ptr;
  at = std::copy(digest_variable_suffix.begin(), digest_variable_suffix.end(), at);
  return {buffer.data(), static_cast<size_t>(at - buffer.data())};
}

}  // namespace

void RoomEngine::referee_digest(const Client& sender, std::string_view payload, Millis now) {
  // Called only for lines with a pair named "...digest" (most carry none).
  if (sender.seat_room == nullptr) return;
  DigestNameBuffer name;
  const std::optional<std::string_view> value = room_protocol::last_value(payload, own_digest_name(sender.slot, name));
  if (!value) return;
  const std::optional<DigestPoint> digest = read_digest_point(*value);
  if (!digest) return;
  Room& room = *sender.seat_room;
  verdicts_.clear();
  room.digests.report(sender.slot, *digest, room.players, now, verdicts_);
  log_verdicts(room);
  if (room.digests.has_open_points() && !room.awaiting_settle) {
    room.awaiting_settle = true;
    unsettled_rooms_.push_back(room.id);
  }
}

void RoomEngine::settle_digests(Millis now) {
  if (now < next_digest_settle_at_) return;
  next_digest_settle_at_ = now + digest_settle_interval_ms;
  std::sort(unsettled_rooms_.begin(), unsettled_rooms_.end());  // oldest room first, as the room list has them
  std::erase_if(unsettled_rooms_, [&](RoomId id) {
    auto found = rooms_.find(id);
    if (found == rooms_.end()) return true;  // ended since
    Room& room = found->second;
    verdicts_.clear();
    room.digests.settle(room.players, now, verdicts_);
    log_verdicts(room);
    room.awaiting_settle = room.digests.has_open_points();
    return !room.awaiting_settle;
  });
}

void RoomEngine::log_verdicts(const Room& room) {
  for (const DigestVerdict& verdict : verdicts_) {
    const std::string where = "room " + std::to_string(room.id);
    const std::string point = "point " + std::to_string(verdict.point);
    if (verdict.majority) {
      for (int slot : verdict.odd_slots)
        log(where + " slot " + std::to_string(slot) + ": match digest differs from the others at " + point);
    } else {
      std::string slots;
      for (int slot : verdict.odd_slots) {
        if (!slots.empty()) slots += ',';
        slots += std::to_string(slot);
      }
      log(where + " slots " + slots + ": match digests differ with no majority at " + point);
    }
  }
}

}  // namespace boomgrid::room::detail
