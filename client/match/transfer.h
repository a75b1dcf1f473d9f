#pragma once
// The send step: everything the match queued in a frame leaves in one
// room-wide variable message, at most once per send interval (which follows
// the ping), at once when something asks for an immediate send, and at least
// every three seconds as a keep-alive. Only what changed goes out.
#include <cstdint>
#include <optional>
#include <string>

#include "client/match/match_host.h"

namespace boomgrid {

inline constexpr int64_t force_transfertimer_limit = 3000;  // ms between two messages at most
inline constexpr double alive_timeout_limit = 30000;       // added to the clock for alivetms

// Pieces other steps queue for the next message, each a text of "&name=value" pairs.
struct TransferQueue {
  std::string announce_player_data;
  std::string map_info_transfer_data;
  std::string sudden_death_transfer_data;
  std::string match_start_timer_transfer_data;
  std::string bomb_transfer_data;
  std::string death_transfer_data;
  std::string speed_transfer_data;
  std::string transfer_trap_trigger_data;
  std::string digest_transfer_data;  // the match digest of a point
  void clear() { *this = TransferQueue{}; }
};

struct TransferState {
  double transfertimer = 300;        // the send interval, ms
  int64_t transfertimerbackup = 0;   // local time of the last send
  int64_t force_transfertimer = 0;   // a message goes out after this local time whatever it holds
  bool instant_transfer = false;
  bool transferring_my_coordinates_allowed = false;
  bool transfer_my_details = false;
  double my_transfer_x_backup = -10;  // the own target as last sent
  double my_transfer_y_backup = -10;
};

// The own details, sent at match entry and after another player's log-in.
struct OwnDetails {
  std::string flag;
  int kind = 1;
  double level_cip = 7;
  double beginning_tms = 0;
};

struct TransferContext {
  int plid = 0;
  bool on_room_wait = false;
  int64_t now = 0;   // local ms
  double tms = 0;    // the shared clock
  // A chat line waits in the kit for the next message: it counts as
  // something to say, so it leaves within one send interval rather than
  // with the keep-alive up to three seconds later.
  bool chat_pending = false;
  OwnDetails details;
};

// `run_transfer_functions`: the message to send now (the pairs without the
// kit's chat and sender id), or nothing. When it returns a message the
// queue is emptied and the state and change-tracking entries updated.
[[nodiscard]] std::optional<std::string> run_transfer_functions(TransferState& state, TransferQueue& queue,
                                                                SharedTable& table, const TransferContext& context);

}  // namespace boomgrid
