#pragma once
// A cpp-httplib server on a free loopback port, on its own thread, for the
// duration of one test.
#include <httplib.h>

#include <string>
#include <thread>

namespace boomgrid::testing {

class LoopbackHttpServer {
 public:
  LoopbackHttpServer() = default;
  ~LoopbackHttpServer() { stop(); }

  httplib::Server& routes() { return server_; }

  void start() {
    // One request per connection: stop() would otherwise wait out idle
    // keep-alive connections that the client still holds.
    server_.set_keep_alive_max_count(1);
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    // stop() only works once the server runs; the bound socket already
    // queues connections, so this wait is short and needs no time-out.
    while (!server_.is_running()) std::this_thread::yield();
  }
  void stop() {
    server_.stop();
    if (thread_.joinable()) thread_.join();
  }
  [[nodiscard]] int port() const { return port_; }
  [[nodiscard]] std::string url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }

 private:
  httplib::Server server_;
  std::thread thread_;
  int port_ = 0;
};

}  // namespace boomgrid::testing
