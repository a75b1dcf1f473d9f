#pragma once
// libcurl's multi interface driven by an asio io_context: curl tells us which
// sockets to watch and when its own timer is due, asio waits on them, and no
// thread is spent on HTTP. One per EventLoop.
#include <curl/curl.h>

#include <asio/io_context.hpp>
#include <asio/posix/stream_descriptor.hpp>
#include <asio/steady_timer.hpp>
#include <functional>
#include <memory>
#include <unordered_map>

namespace boomgrid {

class CurlMulti {
 public:
  using Done = std::function<void(CURLcode result)>;

  // on_transfer_done runs after every finished transfer, before its Done.
  CurlMulti(asio::io_context& io, std::function<void()> on_transfer_done);
  ~CurlMulti();
  CurlMulti(const CurlMulti&) = delete;
  CurlMulti& operator=(const CurlMulti&) = delete;

  // Starts a transfer on a prepared easy handle; the handle stays the
  // caller's. Done runs on the loop's thread once the transfer ends.
  [[nodiscard]] bool add(CURL* easy, Done done);
  // Stops a transfer without calling its Done.
  void remove(CURL* easy);
  [[nodiscard]] size_t in_flight() const { return transfers_.size(); }

 private:
  struct Watch;

  static int on_socket(CURL* easy, curl_socket_t s, int what, void* self, void* socketp);
  static int on_timer(CURLM* multi, long timeout_ms, void* self);
  void watch_socket(curl_socket_t s, int what);
  void arm(const std::shared_ptr<Watch>& watch);
  void socket_action(curl_socket_t s, int event_mask);
  void finish_done_transfers();

  asio::io_context& io_;
  std::function<void()> on_transfer_done_;
  asio::steady_timer timer_;
  CURLM* multi_;
  std::unordered_map<curl_socket_t, std::shared_ptr<Watch>> watches_;
  std::unordered_map<CURL*, Done> transfers_;
};

}  // namespace boomgrid
