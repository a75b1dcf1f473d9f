#pragma once
// A TCP client connection on the loop's io_context with the four events the
// multiplayer kit listens to: data, I/O error (the connection could not be
// made), close (the connection ended from the other side, or broke), and
// security error (a policy refused the host). Desktop platforms ask no socket
// policy, so without a policy check every host is allowed.
//
// Handlers are plain members and may be set empty at any time. close() may be
// called from inside any handler; after close() (or destruction) no handler
// runs until the next connect().
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "client/platform/event_loop.h"
#include "client/platform/io_source.h"
#include "client/platform/timer_handle.h"

namespace boomgrid {

struct TcpSocketOptions {
  int64_t connect_timeout_ms = 10000;  // on the loop's clock
  // Bytes queued but not yet sent beyond which write() refuses more: a peer
  // that stopped reading cannot grow the queue without bound.
  size_t max_queued_bytes = 1u << 20;
  // Optional host policy; a refusal raises on_security_error.
  std::function<bool(std::string_view host, uint16_t port)> allow_host;
};

class TcpSocket final : public IoSource {
 public:
  explicit TcpSocket(EventLoop& loop, TcpSocketOptions options = {});
  ~TcpSocket();
  TcpSocket(const TcpSocket&) = delete;
  TcpSocket& operator=(const TcpSocket&) = delete;

  // Drops any current connection (without on_close) and connects anew.
  void connect(std::string host, uint16_t port);
  // Queues bytes for sending. False when not connected or the queue is full.
  [[nodiscard]] bool write(std::string_view bytes);
  // Ends the connection or the attempt; a no-op when there is none.
  void close();

  [[nodiscard]] bool is_connected() const { return state_ == State::connected; }
  [[nodiscard]] bool is_connecting() const { return state_ == State::connecting; }
  [[nodiscard]] bool io_outstanding() const override;
  // Bytes this socket has read and written over all its connections, for
  // measuring what a connection costs.
  [[nodiscard]] uint64_t bytes_read() const { return bytes_read_; }
  [[nodiscard]] uint64_t bytes_written() const { return bytes_written_; }

  std::function<void()> on_connect;
  std::function<void(std::string_view bytes)> on_data;
  std::function<void(std::string text)> on_io_error;
  std::function<void()> on_close;
  std::function<void(std::string text)> on_security_error;

 private:
  enum class State { closed, connecting, connected };

  struct Asio;  // the socket and the resolver, kept in the source file

  void on_resolved(uint64_t generation, const std::string& error);  // error "" when resolved
  void on_connected(uint64_t generation, const std::string& error);
  void on_connect_timeout(uint64_t generation);
  void read_more();
  void send_queued();
  void fail_connect(const std::string& text);
  void lose_connection();
  void drop_connection();
  template <typename Handler, typename... Args>
  void notify(const char* what, const Handler& handler, Args&&... args);

  EventLoop& loop_;
  TcpSocketOptions options_;
  std::unique_ptr<Asio> asio_;
  State state_ = State::closed;
  uint64_t generation_ = 0;  // bumped by connect and close; stale completions see a mismatch
  TimerHandle connect_timer_;
  std::string host_;
  uint16_t port_ = 0;
  std::string queued_;        // waiting for the write under way
  size_t sending_bytes_ = 0;  // size of the write under way
  bool writing_ = false;
  uint64_t bytes_read_ = 0;
  uint64_t bytes_written_ = 0;
  std::unique_ptr<char[]> read_buffer_;
  // A write awaits its answer until data arrives or the loop's manual-clock
  // wait bound lapses, whichever is first.
  bool awaiting_answer_ = false;
  std::chrono::steady_clock::time_point answer_deadline_{};
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace boomgrid
