// The shared variable table on the receiving side and the variable messages
// on the sending side: room-wide messages (with the pending chat and the
// sender id) and whispers to one player.
#include <algorithm>
#include <limits>

#include "client/lobbex/kit.h"
#include "client/lobbex/kit_text.h"
#include "client/lobbex/kit_utilities.h"
#include "common/room_protocol.h"

namespace boomgrid {

void Kit::lobbex_getVar(std::string_view text) {
  if (!text.empty() && text.back() == '\n') text.remove_suffix(1);
  const std::vector<room_protocol::Pair> pairs = room_protocol::read_pairs(text);
  const std::optional<std::string_view> sender = room_protocol::sender_of(text);
  // A message without a sender passes no sender rule.
  const double sender_id = sender ? kit_number(*sender) : std::numeric_limits<double>::quiet_NaN();
  auto& table = shared_table;
  // One trace line per message, however many of its pairs are refused: a
  // forged slot list is a dozen pairs.
  std::string refused;
  for (const auto& [name, value] : pairs) {
    auto rule = lx_sender_rules.find(name);
    const bool allowed = (rule == lx_sender_rules.end() || rule->second(sender_id)) &&
                         (!lx_pair_check || lx_pair_check(name, value, sender_id));
    if (!allowed) {
      refused += (refused.empty() ? "" : ", ") + std::string(name);
      continue;
    }
    table.insert_or_assign(std::string(name), std::string(value));
  }
  if (!refused.empty()) trace("Kit: refused " + refused + " from player " + std::string(sender.value_or("?")));
  // Only the server sends the clock (it drops players' lines that carry it);
  // its first line after the entry follows the players seated before us.
  if (!lx_room_seating.complete() && plid != 0 &&
      std::any_of(pairs.begin(), pairs.end(), [](const room_protocol::Pair& pair) { return pair.name == "tms"; }))
    lx_room_seating.clock_arrived(plid);

  auto chat = table.find("newchat");
  if (chat != table.end() && !chat->second.empty()) {
    const std::string encoded = std::exchange(chat->second, std::string());
    const auto from = table.find(room_protocol::sender_variable);
    const std::string sender_text = from != table.end() ? from->second : std::string("?");
    if (kit_number(sender_text) != plid) {
      lobbex_ingame_process_new_chat(decode_chat_text(encoded), kit_int(table["newchatknd"]), table["newchatxtra"],
                                     kit_int(sender_text));
    }
    table["newchatknd"] = "";
    table["newchatxtra"] = "";
  }
  lx_calculate_ping();
}

void Kit::lobbex_compressed_getVar(std::string_view text, std::string_view prefix) {
  const std::vector<std::string_view> pieces = kit_split(text, ':');
  for (size_t i = 0; i < pieces.size(); ++i)
    shared_table.insert_or_assign(std::string(prefix) + std::to_string(i), std::string(pieces[i]));
}

void Kit::lobbex_transfer_data(std::string_view data, bool custom) {
  const bool was_open = lx_socket_is_open();
  bool written = false;
  if (was_open) {
    std::string text(data);
    if (!custom) {
      text = room_protocol::with_sender(text + lx_chat_transfer_data, kit_text(plid));
      text = lobbex_replace_all(text, "|", "");
      lx_chat_transfer_data.clear();
    }
    written = lx_write_line(lobbex_return_hashed_transferdata(text));
    if (written) lx_last_room_send_ms = platform_.clock.now_ms();
  }
  lx_connection_health_step(was_open, written);
}

void Kit::lobbex_transfer_whisper_data(std::string_view data, int target) {
  const std::string text = room_protocol::whisper_line(kit_text(target), data, kit_text(plid));
  if (!lx_write_line(lobbex_return_hashed_transferdata(text))) trace("Kit: whisper not sent");
}

void Kit::lobbex_transfer_dynamic_room_arguments(std::string_view arguments) {
  (void)lx_write_line(lobbex_return_hashed_transferdata(room_protocol::dynamic_arguments_line(arguments)));
}

void Kit::lobbex_send_heartbeat() {
  lobbex_transfer_data(room_protocol::keyword_of(room_protocol::Line::heartbeat), true);
}

}  // namespace boomgrid
