/*
 * Runs TcpSocket against a real listener on the loopback address and checks which handlers run, in
 * what order, and what the byte counts come to. In the fixture the client, the acceptor and the
 * accepted peer share one EventLoop, so the accept and read handlers run only while a test runs
 * the loop. Handlers append strings to events, and tests wait on a condition through run_until
 * before they compare that list. The last test puts the server on its own thread and io_context
 * instead.
 */
#include "client/platform/tcp_socket.h"

#include <gtest/gtest.h>

#include <asio/ip/tcp.hpp>
#include <asio/read_until.hpp>
#include <asio/streambuf.hpp>
#include <asio/write.hpp>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace boomgrid {
namespace {

using asio::ip::tcp;

// The server end of the connection, accepted on the same loop as the client.
struct TcpSocketTest : ::testing::Test {
  // Declaration order matters: the loop is built on the clock and the acceptor on the loop, and
  // destruction in reverse takes the sockets down before the loop they use.
  ManualClock clock;
  EventLoop loop{clock};
  // Port 0 lets the system choose a free port, which port() reads back for the client.
  tcp::acceptor acceptor{loop.io(), tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0)};
  std::unique_ptr<tcp::socket> peer;
  std::string peer_received;
  char peer_buffer[1024];

  std::vector<std::string> events;
  TcpSocket sock{loop};

  uint16_t port() const { return acceptor.local_endpoint().port(); }

  void SetUp() override {
    // Takes one connection only, so a test that connects twice must queue another accept. If the
    // acceptor is closed first, the handler gets an error and peer stays null.
    acceptor.async_accept([this](const asio::error_code& ec, tcp::socket s) {
      if (ec) return;
      peer = std::make_unique<tcp::socket>(std::move(s));
      peer_read();
    });
    sock.on_connect = [this] { events.push_back("connect"); };
    sock.on_data = [this](std::string_view bytes) { events.push_back("data:" + std::string(bytes)); };
    sock.on_io_error = [this](std::string) { events.push_back("io_error"); };
    sock.on_close = [this] { events.push_back("close"); };
    sock.on_security_error = [this](std::string) { events.push_back("security"); };
  }

  // Starts the next read only after the last chunk is appended, so peer_buffer is never shared by
  // two reads. An error, including the end of the stream, ends the chain.
  void peer_read() {
    peer->async_read_some(asio::buffer(peer_buffer), [this](const asio::error_code& ec, size_t n) {
      if (ec) return;
      peer_received.append(peer_buffer, n);
      peer_read();
    });
  }
  // Blocks until the whole text is handed to the system. peer must be set, so tests wait for it
  // first.
  void peer_send(const std::string& text) { asio::write(*peer, asio::buffer(text)); }

  bool run_until(const std::function<bool()>& done) { return loop.run_until(done, 10000); }
  bool saw(const std::string& event) const {
    return std::find(events.begin(), events.end(), event) != events.end();
  }
};

TEST_F(TcpSocketTest, ConnectExchangeAndCloseByThePeer) {
  EXPECT_FALSE(sock.write("early")) << "nothing to write to yet";
  sock.connect("127.0.0.1", port());
  EXPECT_TRUE(sock.is_connecting());
  // Both ends are awaited because the client can be connected before the accept handler has set
  // peer, which is dereferenced below.
  ASSERT_TRUE(run_until([&] { return sock.is_connected() && peer; }));
  EXPECT_TRUE(sock.write("R?\n"));
  EXPECT_TRUE(sock.write("V 38\n"));
  // Compares the joined text because TCP keeps no message boundaries: the two writes may arrive in
  // one read or in several.
  ASSERT_TRUE(run_until([&] { return peer_received == "R?\nV 38\n"; }));

  peer_send("OK 2\n");
  ASSERT_TRUE(run_until([&] { return saw("data:OK 2\n"); }));
  peer->close();
  ASSERT_TRUE(run_until([&] { return saw("close"); }));
  EXPECT_FALSE(sock.is_connected());
  EXPECT_FALSE(sock.write("late\n"));
  EXPECT_EQ(events, (std::vector<std::string>{"connect", "data:OK 2\n", "close"}));
  // What went over the wire, and nothing of the refused writes.
  EXPECT_EQ(sock.bytes_written(), 8u);
  // "OK 2\n" is 5 bytes; the 8 written are 3 for "R?\n" and 5 for "V 38\n".
  EXPECT_EQ(sock.bytes_read(), 5u);
}

TEST_F(TcpSocketTest, RefusedConnectionIsAnIoError) {
  // The port is read first because a closed acceptor has no local endpoint to ask.
  const uint16_t closed_port = port();
  acceptor.close();
  sock.connect("127.0.0.1", closed_port);
  ASSERT_TRUE(run_until([&] { return !events.empty(); }));
  EXPECT_EQ(events, std::vector<std::string>{"io_error"});
  EXPECT_FALSE(sock.is_connected());
}

TEST_F(TcpSocketTest, NoHandlerRunsAfterCloseFromInsideAHandler) {
  sock.on_data = [this](std::string_view bytes) {
    events.push_back("data:" + std::string(bytes));
    sock.close();
  };
  sock.connect("127.0.0.1", port());
  ASSERT_TRUE(run_until([&] { return peer != nullptr && sock.is_connected(); }));
  peer_send("first\n");
  ASSERT_TRUE(run_until([&] { return !sock.is_connected(); }));
  peer_send("second\n");
  peer->close();
  // Gives the second message and the peer's close time to reach the client, so an event delivered
  // after close() would show up in the list.
  loop.run_for(1000);
  EXPECT_EQ(events, (std::vector<std::string>{"connect", "data:first\n"}));
}

TEST_F(TcpSocketTest, DetachedHandlersAndReconnection) {
  sock.on_data = nullptr;
  sock.connect("127.0.0.1", port());
  ASSERT_TRUE(run_until([&] { return peer != nullptr && sock.is_connected(); }));
  peer_send("ignored\n");
  loop.run_for(200);

  // Connecting again drops the old connection silently and makes a new one.
  acceptor.async_accept([this](const asio::error_code& ec, tcp::socket s) {
    if (ec) return;
    peer = std::make_unique<tcp::socket>(std::move(s));
    peer_received.clear();
    peer_read();
  });
  // Kept only for comparison. The accept handler allocates the new socket before the old one is
  // freed, so the two addresses cannot be equal.
  auto* first_peer = peer.get();
  sock.connect("127.0.0.1", port());
  ASSERT_TRUE(run_until([&] { return peer.get() != first_peer && sock.is_connected(); }));
  EXPECT_TRUE(sock.write("again\n"));
  ASSERT_TRUE(run_until([&] { return peer_received == "again\n"; }));
  EXPECT_EQ(events, (std::vector<std::string>{"connect", "connect"}));
  // The counts run on over both connections, handled or not.
  EXPECT_EQ(sock.bytes_read(), 8u);
  // "again\n" is 6 bytes written; the 8 read are "ignored\n" from the first connection, which had
  // no data handler.
  EXPECT_EQ(sock.bytes_written(), 6u);
}

TEST_F(TcpSocketTest, AHandlerMayDestroyItsSocket) {
  auto owned = std::make_unique<TcpSocket>(loop);
  // Deletes the socket whose callback is running, so the code that called on_close must not touch
  // the socket's members afterwards.
  owned->on_close = [&] { owned.reset(); };
  owned->connect("127.0.0.1", port());
  ASSERT_TRUE(run_until([&] { return peer != nullptr && owned->is_connected(); }));
  peer->close();
  ASSERT_TRUE(run_until([&] { return owned == nullptr; }));
}

TEST_F(TcpSocketTest, RefusedByPolicyIsASecurityError) {
  TcpSocketOptions options;
  options.allow_host = [](std::string_view host, uint16_t) { return host != "127.0.0.1"; };
  TcpSocket guarded(loop, options);
  std::string text;
  guarded.on_security_error = [&](std::string t) { text = std::move(t); };
  guarded.connect("127.0.0.1", port());
  EXPECT_TRUE(text.empty()) << "reported inside connect()";
  ASSERT_TRUE(run_until([&] { return !text.empty(); }));
  EXPECT_FALSE(guarded.is_connected());
  // No connection reached the acceptor, so the refusal came before any network traffic to it.
  EXPECT_EQ(peer, nullptr);
}

// A server whose accept queue is full leaves the handshake unanswered.
TEST_F(TcpSocketTest, ConnectAttemptTimesOutOnTheLoopClock) {
  tcp::acceptor full(loop.io());
  full.open(tcp::v4());
  full.bind(tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0));
  full.listen(0);
  std::vector<std::unique_ptr<tcp::socket>> fillers;
  // A backlog of 0 can still admit a connection, so several that nobody accepts use up the room
  // first. The vector keeps them open for the rest of the test.
  for (int i = 0; i < 4; ++i) {
    fillers.push_back(std::make_unique<tcp::socket>(loop.io()));
    fillers.back()->async_connect(full.local_endpoint(), [](const asio::error_code&) {});
  }
  loop.run_for(200);

  TcpSocketOptions options;
  options.connect_timeout_ms = 5000;
  TcpSocket slow(loop, options);
  std::string error;
  slow.on_io_error = [&](std::string text) { error = std::move(text); };
  const int64_t started = clock.now_ms();
  slow.connect("127.0.0.1", full.local_endpoint().port());
  ASSERT_TRUE(run_until([&] { return !error.empty(); }));
  EXPECT_NE(error.find("timed out"), std::string::npos) << error;
  // Can be compared exactly because both readings come from the manual clock.
  EXPECT_EQ(clock.now_ms() - started, 5000);
}

// A server on its own thread answers in real time; with a manual clock the
// loop waits for that answer before jumping to a virtual time-out.
TEST(TcpSocketManualClock, AnswerArrivesBeforeAVirtualTimeOut) {
  asio::io_context server_io;
  tcp::acceptor acceptor(server_io, tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0));
  std::thread server([&] {
    tcp::socket s = acceptor.accept();
    asio::streambuf line;
    asio::read_until(s, line, '\n');
    asio::write(s, asio::buffer(std::string("R?\n")));
    // The overload with an error code is needed because the end of the stream would otherwise
    // throw, and an exception leaving the thread's function ends the program.
    asio::error_code closed;
    asio::read_until(s, line, 'x', closed);  // until the client closes
  });

  ManualClock clock;
  EventLoop loop(clock);
  TcpSocket sock(loop);
  std::string received;
  bool timed_out = false;
  sock.on_data = [&](std::string_view bytes) { received += bytes; };
  sock.on_connect = [&] { (void)sock.write("hello\n"); };
  loop.set_frame_handler([] {});
  // Competes with the server's answer: whichever comes first ends the run, and the flag tells
  // which it was.
  loop.add_timer(5000, false, [&] { timed_out = true; });
  sock.connect("127.0.0.1", acceptor.local_endpoint().port());
  ASSERT_TRUE(loop.run_until([&] { return !received.empty() || timed_out; }, 60000));
  EXPECT_EQ(received, "R?\n");
  EXPECT_FALSE(timed_out);
  // Must come before join(): the server's second read ends only when this side closes, so joining
  // first would wait forever.
  sock.close();
  server.join();
}

}  // namespace
}  // namespace boomgrid
