// The room-server list file: downloaded when the login screen is entered and
// read into the servers (and static rooms) the room list polls. The room list
// screen waits until it is in, so a failed download is tried again for as
// long as it takes, after a short delay that grows with each failure: trying
// again at once would spin on a host that refuses at once.
#include <algorithm>

#include "client/lobbex/server_list_file.h"
#include "client/lobbex/room_list.h"

namespace boomgrid {
namespace {

constexpr int64_t first_retry_delay_ms = 250;
constexpr int64_t longest_retry_delay_ms = 8000;

int64_t retry_delay(int failures) {
  int64_t delay = first_retry_delay_ms;
  for (int i = 1; i < failures && delay < longest_retry_delay_ms; ++i) delay *= 2;
  return std::min(delay, longest_retry_delay_ms);
}

}  // namespace

void RoomList::lobbex_load_room_xml() {
  lx_room_xml_retry_timer.cancel();
  const uint64_t request = ++lx_room_xml_request;
  const std::string address = kit.lx_room_data_xml_url + "?rndzr=" + std::to_string(host_.random_int(0, 9999));
  trace("Kit: loading the room-server list " + address);
  platform_.http.get(address, guarded_callback([this, request](const HttpResult& answer) {
    if (request != lx_room_xml_request) return;  // a newer load replaced this one
    if (!answer.ok) return error_ld1_xml(answer.error.empty() ? "status " + std::to_string(answer.status)
                                                              : answer.error);
    decode_ld1_xml(answer.body);
  }));
}

void RoomList::decode_ld1_xml(std::string_view text) {
  ServerListRead read = read_server_list_file(text);
  if (!read.servers) return error_ld1_xml("not a server list: " + read.error);
  lx_room_xml = std::move(*read.servers);
  lx_room_xml_failures = 0;
  lx_room_xml_loaded = true;
  trace("Kit: room-server list in, " + std::to_string(lx_room_xml.size()) + " server(s)");
}

void RoomList::error_ld1_xml(std::string_view error) {
  ++lx_room_xml_failures;
  const int64_t delay = retry_delay(lx_room_xml_failures);
  trace("Kit: room-server list not loaded (" + std::string(error) + "); again in " + std::to_string(delay) + " ms");
  const uint64_t request = lx_room_xml_request;
  lx_room_xml_retry_timer.start(platform_.loop, delay, false, guarded_callback([this, request] {
    lx_room_xml_retry_timer.cancel();
    if (request == lx_room_xml_request) lobbex_load_room_xml();
  }));
}

}  // namespace boomgrid
