// The send step on this client: the pure step in transfer.cpp decides what
// goes out and when; this hands the message to the room connection.
#include "client/match/match.h"
#include "client/match/wire_values.h"
#include "common/room_protocol.h"

namespace boomgrid {

void Match::run_transfer_functions() {
  const MatchIdentity me = host_.identity();
  SharedTable& table = host_.table();
  TransferContext context;
  context.plid = me.plid;
  context.on_room_wait = host_.on_room_wait();
  context.now = host_.now_ms();
  context.tms = table_number(table, "tms");
  context.chat_pending = host_.chat_pending();
  context.details.flag = me.flag;
  context.details.kind = me.kind;
  context.details.level_cip = me.level * 3 + 4;
  context.details.beginning_tms = table_number(table, pl(me.plid, "beginning_tms"));
  const std::optional<std::string> message = boomgrid::run_transfer_functions(fields.transfer, fields.queue, table, context);
  if (!message) return;
  host_.trace("Transfertimer: " + wire_text(fields.transfer.transfertimer) + "   Ping: " + wire_text(host_.current_ping()));
  host_.trace("DATA SENT: " + *message);
  for (const auto& [name, value] : room_protocol::read_pairs(*message)) note_match_pair(name, value, me.plid);
  host_.send_room_variables(*message);
}

}  // namespace boomgrid
