#pragma once
// Passes the core's output on to the front and counts it for the metrics:
// lines (line feeds) and bytes handed to the front. Lives on the loop thread.
#include <cstdint>
#include <cstring>
#include <span>

#include "server/room/line_service.h"

namespace boomgrid::room {

class CountingOutlet final : public Outlet {
 public:
  explicit CountingOutlet(Outlet& next) : next_(next) {}

  void send(ConnectionId id, std::string_view bytes) override {
    lines_ += line_feeds_in(bytes);
    bytes_ += bytes.size();
    next_.send(id, bytes);
  }
  void send_to_each(std::span<const ConnectionId> ids, std::string_view bytes) override {
    lines_ += line_feeds_in(bytes) * ids.size();
    bytes_ += bytes.size() * ids.size();
    next_.send_to_each(ids, bytes);
  }
  void close(ConnectionId id) override { next_.close(id); }

  [[nodiscard]] std::uint64_t lines() const { return lines_; }
  [[nodiscard]] std::uint64_t bytes() const { return bytes_; }

 private:
  // Nearly every text is one line with its line feed at the end: one memchr
  // over it finds that, where a count byte by byte cost the relay a pass of
  // its own per line.
  static std::uint64_t line_feeds_in(std::string_view bytes) {
    std::uint64_t count = 0;
    const char* at = bytes.data();
    const char* const end = at + bytes.size();
    while (at < end) {
      const void* found = std::memchr(at, '\n', static_cast<std::size_t>(end - at));
      if (found == nullptr) break;
      ++count;
      at = static_cast<const char*>(found) + 1;
    }
    return count;
  }

  Outlet& next_;
  std::uint64_t lines_ = 0;
  std::uint64_t bytes_ = 0;
};

}  // namespace boomgrid::room
