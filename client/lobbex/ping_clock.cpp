// Ping and the room's shared clock. The ping is a whisper of the local time
// to oneself through the room server; the clock `tms` is written into the
// shared table by the server's lines and advanced by the match in between.
#include "client/lobbex/kit.h"
#include "client/lobbex/kit_text.h"
#include "client/platform/printable.h"

namespace boomgrid {

void Kit::lobbex_ask_ping() {
  const int64_t now = platform_.clock.now_ms();
  if (lx_ask_ping_timer > now) return;
  lobbex_transfer_whisper_data("&pingtimer=" + kit_text(now), plid);
  lx_ask_ping_timer = now + static_cast<int64_t>(lx_ask_ping_timer_max);
}

void Kit::lx_calculate_ping() {
  auto entry = shared_table.find("pingtimer");
  if (entry == shared_table.end()) return;
  const double sent = kit_number(entry->second);
  if (sent == 0 || sent != sent) return;
  lx_current_ping = static_cast<double>(platform_.clock.now_ms()) - sent;
  lx_ping_updated_flag = true;
  entry->second.assign(1, '0');
}

double Kit::lobbex_tms() const {
  auto entry = shared_table.find("tms");
  if (entry == shared_table.end()) return 0;
  const double value = kit_number(entry->second);
  return value == value ? value : 0;
}

void Kit::lobbex_advance_tms(double elapsed_ms) {
  const double now = lobbex_tms();
  if (now == 0) return;  // no server value yet: the match waits for the clock
  shared_table["tms"] = printable(now + elapsed_ms);
}

}  // namespace boomgrid
