/*
 * Builds the next outgoing message from what changed since the last one. Own values are compared
 * with a remembered copy, kept either in a "_backup" table entry or in the state, while queued
 * pieces are copied as they stand. The details must come before the four states, because they
 * reset the backups that those are compared with. The timers, the queue and the target's backup
 * are touched only once a message is certain to leave.
 */
#include "client/match/transfer.h"

#include "client/match/wire_values.h"

namespace boomgrid {
namespace {

// Each pair brings its own leading '&', so pieces can be joined in any number without a separator.
void append_pair(std::string& text, std::string_view name, std::string_view value) {
  text += '&';
  text += name;
  text += '=';
  text += value;
}

// The own value of `field`, if it differs from the value last sent (which then takes it).
void append_if_changed(std::string& text, SharedTable& table, int plid, std::string_view field) {
  const std::string name = pl(plid, field);
  const std::string backup = name + "_backup";
  const double value = table_number(table, name);
  // Absent entries read as 0, so a state that was never set is not sent.
  if (value == table_number(table, backup)) return;
  set_table(table, backup, value);
  append_pair(text, name, wire_text(value));
}

void append_coordinates(std::string& text, const TransferState& state, const SharedTable& table, int plid) {
  if (!state.transferring_my_coordinates_allowed) return;
  const double x = table_number(table, pl(plid, "xtg"));
  const double y = table_number(table, pl(plid, "ytg"));
  // Only the target itself is compared; xtgb and ytgb go along when it has changed. The backups
  // are not moved here but at the end of run_transfer_functions.
  if (x == state.my_transfer_x_backup && y == state.my_transfer_y_backup) return;
  for (std::string_view field : {"xtg", "ytg", "xtgb", "ytgb"})
    append_pair(text, pl(plid, field), table_text(table, pl(plid, field)));
}

void append_details(std::string& text, TransferState& state, SharedTable& table, const TransferContext& context) {
  if (!state.transfer_my_details) return;
  const int plid = context.plid;
  append_pair(text, pl(plid, "flag"), context.details.flag);
  append_pair(text, pl(plid, "kind"), std::to_string(context.details.kind));
  append_pair(text, pl(plid, "level_cip"), wire_text(context.details.level_cip));
  append_pair(text, pl(plid, "beginning_tms"), wire_text(context.details.beginning_tms));
  set_table(table, pl(plid, "kind"), static_cast<double>(context.details.kind));
  set_table(table, pl(plid, "level_cip"), context.details.level_cip);
  // The states that are 1 go out again in this same message.
  for (std::string_view field : {"dead_backup", "spectator_backup", "shld_backup", "invisibility_backup"})
    set_table(table, pl(plid, field), 0.0);
  // Cleared only when the details were really written, so a request made on the room wait screen,
  // where this is not called, stays open.
  state.transfer_my_details = false;
}

}  // namespace

std::optional<std::string> run_transfer_functions(TransferState& state, TransferQueue& queue, SharedTable& table,
                                                  const TransferContext& context) {
  // Strictly more than the interval: after a send at 10000 with an interval of 300, 10300 still
  // waits and 10301 is due.
  const bool due = static_cast<double>(context.now - state.transfertimerbackup) > state.transfertimer;
  if (!due && !state.instant_transfer) return std::nullopt;
  const int plid = context.plid;
  std::string text;
  if (!context.on_room_wait) {
    append_coordinates(text, state, table, plid);
    append_details(text, state, table, context);
  }
  append_if_changed(text, table, plid, "dead");
  append_if_changed(text, table, plid, "spectator");
  text += queue.announce_player_data;
  if (!queue.map_info_transfer_data.empty()) {
    text += queue.map_info_transfer_data;
    append_pair(text, "convert_map_info_trigger", "1");
  }
  text += queue.sudden_death_transfer_data;
  text += queue.match_start_timer_transfer_data;
  append_if_changed(text, table, plid, "invisibility");
  append_if_changed(text, table, plid, "shld");
  text += queue.bomb_transfer_data;
  text += queue.death_transfer_data;
  text += queue.speed_transfer_data;
  text += queue.transfer_trap_trigger_data;
  text += queue.digest_transfer_data;

  // With no text and no chat line, only the keep-alive limit lets a message out. Returning here
  // leaves instant_transfer set, so the immediate send still holds for the first frame that has
  // something to say.
  if (text.empty() && !context.chat_pending && context.now <= state.force_transfertimer) return std::nullopt;
  state.instant_transfer = false;
  const double alive = context.tms + alive_timeout_limit;
  // The own entry gets the same stamp that the others are sent.
  set_table(table, pl(plid, "alivetms"), alive);
  append_pair(text, pl(plid, "alivetms"), wire_text(alive));
  state.transfertimerbackup = context.now;
  state.force_transfertimer = context.now + force_transfertimer_limit;
  queue.clear();
  state.my_transfer_x_backup = table_number(table, pl(plid, "xtg"));
  state.my_transfer_y_backup = table_number(table, pl(plid, "ytg"));
  return text;
}

}  // namespace boomgrid
