// Ping and the room's shared clock. The ping is a whisper of the local time
// to oneself through the room server; the clock `tms` is written into the
// shared table by the server's lines and advanced by the match in between.
#include "client/lobbex/kit_text.h"
#include "client/shell/game_root.h"

namespace boomgrid {

void GameRoot::lobbex_ask_ping() {
  const int64_t now = platform_.clock.now_ms();
  if (kit.lx_ask_ping_timer > now) return;
  lobbex_transfer_whisper_data("&pingtimer=" + kit_text(now), kit.plid);
  kit.lx_ask_ping_timer = now + static_cast<int64_t>(kit.lx_ask_ping_timer_max);
}

void GameRoot::lx_calculate_ping() {
  auto entry = run.shared_table.find("pingtimer");
  if (entry == run.shared_table.end()) return;
  const double sent = kit_number(entry->second);
  if (sent == 0 || sent != sent) return;
  kit.lx_current_ping = static_cast<double>(platform_.clock.now_ms()) - sent;
  kit.lx_ping_updated_flag = true;
  entry->second.assign(1, '0');
}

double GameRoot::lobbex_tms() const {
  auto entry = run.shared_table.find("tms");
  if (entry == run.shared_table.end()) return 0;
  const double value = kit_number(entry->second);
  return value == value ? value : 0;
}

void GameRoot::lobbex_advance_tms(double elapsed_ms) {
  const double now = lobbex_tms();
  if (now == 0) return;  // no server value yet: the match waits for the clock
  run.shared_table["tms"] = printable(now + elapsed_ms);
}

}  // namespace boomgrid
