#pragma once
// Every tunable of the room server, with the development defaults. Loaded from
// a key=value file and BOOMGRID_* environment variables by room_config.h.
#include <cstddef>
#include <string>
#include <vector>

#include "common/log_line.h"

#include "common/dev_defaults.h"
#include "server/room/line_service.h"

namespace boomgrid::room {

struct RoomSettings {
  std::string hash_salt{dev_hash_salt};  // empty switches the envelope off
  int min_client_version = 0;            // "V" below it is told to update; 0 accepts all
  std::size_t max_line_length = 4096;    // bytes without the line feed
  double max_lines_per_second = 50;      // sustained rate per connection
  double line_burst = 100;               // lines a connection may send at once
  Millis idle_timeout_ms = 60'000;       // no line for this long ends a connection
  std::size_t max_connections = 20'000;
  std::size_t max_connections_per_address = 64;
  std::size_t max_rooms = 5'000;
  int max_room_players = 4;         // highest d2playerlimit a room may be created with
  Millis clock_interval_ms = 1'000;  // how often every player receives tms
  std::size_t room_list_limit = 300;  // rooms in one "RI D2" answer, free ones first
  // One answer's bytes; rooms past it are left out. Kept well under the front's
  // write queue limit, so that asking for the list never ends the asker.
  std::size_t room_list_max_bytes = 64 * 1024;
  double room_lists_per_second = 1;  // full room lists one connection may ask for, sustained
  double room_list_burst = 4;        // and at once
  // A room's creation arguments: the client's six pairs with a 24-character
  // name and a translated game type label stay under 250 bytes.
  std::size_t max_room_arguments = 384;
  std::size_t max_dynamic_arguments = 128;  // "/DRA": four team pairs fit in 80 bytes
  std::size_t max_rooms_per_address = 8;    // rooms created from one address that still exist
  Millis kick_grace_ms = 5'000;             // a kicked player's connection gets this long to quit
};

struct FrontSettings {
  std::size_t write_queue_limit = 256 * 1024;  // queued bytes that end a connection
  Millis tick_interval_ms = 10;                // engine on_tick period; bounds the clock's spread
  Millis close_linger_ms = 2'000;              // wait for the peer's close after our last line
};

// How the program is run, beside the protocol: its log, its shutdown and its
// admin listener.
struct OperationSettings {
  LogFormat log_format = LogFormat::text;
  std::string log_file;                  // empty: standard error; reopened on SIGHUP
  Millis drain_timeout_ms = 300'000;     // SIGTERM: rooms may play on this long before the server closes
  std::string admin_listen;              // HOST:PORT of /health, /ready, /metrics; empty: off
  std::vector<std::string> metrics_allow = {"127.0.0.1", "::1"};  // callers that may read /metrics
  std::string record_dir;                 // a recording of every room goes here; empty: none
  std::size_t record_max_bytes = 4 * 1024 * 1024;  // one room's recording stops at this size
};

struct ServerConfig {
  std::string listen = "127.0.0.1:7700";
  RoomSettings room;
  FrontSettings front;
  OperationSettings operation;
};

}  // namespace boomgrid::room
