#pragma once
// Passes the core's output on to the front and counts it for the metrics:
// lines (line feeds) and bytes handed to the front. Lives on the loop thread.
#include <algorithm>
#include <cstdint>
#include <span>

#include "server/room/line_service.h"

namespace boomgrid::room {

class CountingOutlet final : public Outlet {
 public:
  explicit CountingOutlet(Outlet& next) : next_(next) {}

  void send(ConnectionId id, std::string_view bytes) override {
    lines_ += static_cast<std::uint64_t>(std::count(bytes.begin(), bytes.end(), '\n'));
    bytes_ += bytes.size();
    next_.send(id, bytes);
  }
  void send_to_each(std::span<const ConnectionId> ids, std::string_view bytes) override {
    const auto lines = static_cast<std::uint64_t>(std::count(bytes.begin(), bytes.end(), '\n'));
    lines_ += lines * ids.size();
    bytes_ += bytes.size() * ids.size();
    next_.send_to_each(ids, bytes);
  }
  void close(ConnectionId id) override { next_.close(id); }

  [[nodiscard]] std::uint64_t lines() const { return lines_; }
  [[nodiscard]] std::uint64_t bytes() const { return bytes_; }

 private:
  Outlet& next_;
  std::uint64_t lines_ = 0;
  std::uint64_t bytes_ = 0;
};

}  // namespace boomgrid::room
