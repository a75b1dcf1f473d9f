// get_server_status sums what the configured room servers report over their
// line protocol, and asks them again only when its counts have aged.
#include <atomic>
#include <utility>  // Boost 1.74 Asio uses std::exchange without including it
#include <boost/asio.hpp>
#include <thread>

#include "web_test_fixture.h"

namespace boomgrid::web::testing {
namespace {

namespace asio = boost::asio;
using asio::ip::tcp;

// A stand-in for a room server that only knows the status exchange: prompt,
// then answer "ST" with its current counts.
class StatusOnlyRoomServer {
 public:
  StatusOnlyRoomServer() : acceptor_(io_, tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0)) {
    accept();
    thread_ = std::thread([this] { io_.run(); });
  }
  ~StatusOnlyRoomServer() {
    io_.stop();
    thread_.join();
  }
  [[nodiscard]] std::uint16_t port() const { return acceptor_.local_endpoint().port(); }
  std::atomic<int> players{0};
  std::atomic<int> rooms{0};
  std::atomic<int> asked{0};
  std::string before_reply;  // written with the reply, in one packet; set before the first question

 private:
  // One conversation at a time is enough here; it blocks this server's own thread only.
  void accept() {
    acceptor_.async_accept([this](boost::system::error_code ec, tcp::socket socket) {
      if (ec) return;
      asio::write(socket, asio::buffer(std::string("R?\n")), ec);
      std::string line;
      if (!ec) asio::read_until(socket, asio::dynamic_buffer(line), '\n', ec);
      if (!ec && line == "ST\n") {
        ++asked;
        const std::string reply =
            before_reply + "ST " + std::to_string(players) + " " + std::to_string(rooms) + "\nR?\n";
        asio::write(socket, asio::buffer(reply), ec);
      }
      accept();
    });
  }

  asio::io_context io_;
  tcp::acceptor acceptor_;
  std::thread thread_;
};

std::uint16_t closed_port() {
  asio::io_context io;
  tcp::acceptor probe(io, tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0));
  return probe.local_endpoint().port();  // closed again when the acceptor goes
}

TEST(ServerStatus, SumsTheRoomServersAndCachesTheCounts) {
  StatusOnlyRoomServer first;
  StatusOnlyRoomServer second;
  first.players = 5;
  first.rooms = 2;
  second.players = 3;
  second.rooms = 1;
  WebHarness harness(Backend::sqlite);
  harness.settings.room_servers = {{"127.0.0.1", first.port()}, {"127.0.0.1", second.port()},
                                   {"127.0.0.1", closed_port()}};
  ASSERT_NO_FATAL_FAILURE(harness.start());
  ApiClient client(harness.port(), harness.secret());

  FormFields status = client.session_call("get_server_status", {});
  EXPECT_EQ(status.value_or("ok"), "1");
  EXPECT_EQ(status.value_or("player_count"), "8");
  EXPECT_EQ(status.value_or("room_count"), "3");

  first.players = 9;
  EXPECT_EQ(client.session_call("get_server_status", {}).value_or("player_count"), "8");
  EXPECT_EQ(first.asked.load(), 1);

  harness.advance_ms(harness.settings.server_status_cache_ms);
  EXPECT_EQ(client.session_call("get_server_status", {}).value_or("player_count"), "12");
}

TEST(ServerStatus, LinesBeforeTheAnswerAreReadPast) {
  const std::vector<std::pair<const char*, std::string>> cases = {
      {"nothing", ""},
      {"a second prompt", "R?\n"},
      {"a notice and a prompt", "ER Restarting soon\nR?\n"},
      {"a clock line with a carriage return", "&tms=123\r\n"},
  };
  for (const auto& [what, before] : cases) {
    StatusOnlyRoomServer server;
    server.players = 5;
    server.rooms = 2;
    server.before_reply = before;
    WebHarness harness(Backend::sqlite);
    harness.settings.room_servers = {{"127.0.0.1", server.port()}};
    ASSERT_NO_FATAL_FAILURE(harness.start());
    ApiClient client(harness.port(), harness.secret());
    FormFields status = client.session_call("get_server_status", {});
    EXPECT_EQ(status.value_or("player_count"), "5") << what;
    EXPECT_EQ(status.value_or("room_count"), "2") << what;
  }
}

TEST(ServerStatus, CountsZeroWhenNoRoomServerAnswers) {
  WebHarness harness(Backend::sqlite);
  harness.settings.room_servers = {{"127.0.0.1", closed_port()}};
  ASSERT_NO_FATAL_FAILURE(harness.start());
  ApiClient client(harness.port(), harness.secret());
  FormFields status = client.session_call("get_server_status", {});
  EXPECT_EQ(status.value_or("ok"), "1");
  EXPECT_EQ(status.value_or("player_count"), "0");
  EXPECT_EQ(status.value_or("room_count"), "0");
}

}  // namespace
}  // namespace boomgrid::web::testing
