#pragma once
// Blocking loopback line socket for the load generator's set-up phase, which
// seats the clients one after another before the measured run starts.
#include <cstdint>
#include <string>

namespace boomgrid::room::bench {

class BlockingLineSocket {
 public:
  // A non-empty `from` binds the local end to that address first (127.0.0.x
  // stands for another machine on loopback).
  BlockingLineSocket(const std::string& host, std::uint16_t port, const std::string& from = "");
  ~BlockingLineSocket();
  BlockingLineSocket(const BlockingLineSocket&) = delete;
  BlockingLineSocket& operator=(const BlockingLineSocket&) = delete;

  void send_line(const std::string& line);
  // Throws when the server closes or stays silent for 10 s.
  [[nodiscard]] std::string read_line();
  // Hands the descriptor over, with whatever was read past the last line.
  [[nodiscard]] int release(std::string& unread);

 private:
  int fd_ = -1;
  std::string buffer_;
};

}  // namespace boomgrid::room::bench
