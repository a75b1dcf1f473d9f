#pragma once
// The seam between a network front and a line-protocol engine. The front owns
// sockets and time; the engine owns protocol state and never does I/O. The
// same engine runs behind the Asio front in production and behind the
// in-memory harness in tests.
#include <cstdint>
#include <span>
#include <string_view>

namespace boomgrid::room {

// Chosen by the front, never reused while the connection is known; 0 is never
// a connection.
using ConnectionId = std::uint64_t;

// Milliseconds on a monotonic clock chosen by the front (or a manual clock).
using Millis = std::int64_t;

// What an engine may ask of the front. Both calls may come from inside any
// engine callback; the front must not call back into the engine from them.
class Outlet {
 public:
  virtual ~Outlet() = default;
  // Queue bytes for the connection. Unknown or closing connections ignore it.
  virtual void send(ConnectionId id, std::string_view bytes) = 0;
  // The same bytes to several connections: a front may keep one copy for
  // all of them.
  virtual void send_to_each(std::span<const ConnectionId> ids, std::string_view bytes) {
    for (ConnectionId id : ids) send(id, bytes);
  }
  // Close once everything queued has been written. The engine has already
  // forgotten the connection, so the front reports no on_close for it.
  virtual void close(ConnectionId id) = 0;
};

// Bytes read from one connection.
struct Arrival {
  ConnectionId id;
  std::string_view bytes;
};

class LineService {
 public:
  virtual ~LineService() = default;
  virtual void on_connect(ConnectionId id, std::string_view address, Millis now) = 0;
  virtual void on_bytes(ConnectionId id, std::string_view bytes, Millis now) = 0;
  // What one round of the front's loop read, in the order it was read (one
  // arrival per connection at most). An engine may work on the lines of all
  // of them together; each arrival's bytes are as if given to on_bytes.
  virtual void on_arrivals(std::span<const Arrival> arrivals, Millis now) {
    for (const Arrival& arrival : arrivals) on_bytes(arrival.id, arrival.bytes, now);
  }
  // The peer went away (or the front dropped it); not called after the engine
  // itself asked for the close.
  virtual void on_close(ConnectionId id, Millis now) = 0;
  virtual void on_tick(Millis now) = 0;
};

}  // namespace boomgrid::room
