// Connections that hold the service without asking anything: one address
// (127.0.0.2) opens many and sends nothing or a byte now and then, while a
// player elsewhere (127.0.0.1) must be served all along.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <vector>

#include "web_test_fixture.h"

namespace boomgrid::web::testing {
namespace {

// A raw TCP connection from a chosen loopback address.
class RawConnection {
 public:
  RawConnection(const char* from, std::uint16_t port) {
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    inet_pton(AF_INET, from, &local.sin_addr);
    bind(fd_, reinterpret_cast<sockaddr*>(&local), sizeof local);
    sockaddr_in remote{};
    remote.sin_family = AF_INET;
    remote.sin_port = htons(port);
    remote.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    connected_ = connect(fd_, reinterpret_cast<sockaddr*>(&remote), sizeof remote) == 0;
  }
  ~RawConnection() { close(fd_); }
  RawConnection(const RawConnection&) = delete;
  RawConnection& operator=(const RawConnection&) = delete;

  [[nodiscard]] bool connected() const { return connected_; }
  void send_text(const std::string& text) { (void)::send(fd_, text.data(), text.size(), MSG_NOSIGNAL); }
  // True when the service closes the connection within `ms` without sending
  // anything first.
  [[nodiscard]] bool closed_within(int ms) {
    pollfd wait{fd_, POLLIN, 0};
    if (poll(&wait, 1, ms) <= 0) return false;
    char byte = 0;
    return recv(fd_, &byte, 1, 0) <= 0;
  }

 private:
  int fd_ = -1;
  bool connected_ = false;
};

TEST(ConnectionLimits, OneAddressGetsItsShareAndTheRestAreClosedAtOnce) {
  WebHarness harness(Backend::sqlite);
  harness.settings.max_connections_per_address = 20;
  harness.settings.request_start_ms = 60'000;  // here nothing ends by its deadline
  ASSERT_NO_FATAL_FAILURE(harness.start());
  ApiClient player(harness.port(), harness.secret());

  std::vector<std::unique_ptr<RawConnection>> crowd;
  for (int i = 0; i < 60; ++i) crowd.push_back(std::make_unique<RawConnection>("127.0.0.2", harness.port()));
  int closed = 0;
  for (auto& connection : crowd) closed += connection->closed_within(50) ? 1 : 0;
  EXPECT_EQ(closed, 40);
  EXPECT_EQ(player.session_call("get_client_config", {}).value_or("ok"), "1");
  // A closed connection gives its place back (once the service has seen it go).
  crowd.clear();
  bool answered = false;
  for (int tries = 0; tries < 50 && !answered; ++tries) {
    RawConnection again("127.0.0.2", harness.port());
    again.send_text("GET /xml2/room_servers.xml HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
    answered = !again.closed_within(1'000);  // an answer arrives before the close
  }
  EXPECT_TRUE(answered);
}

TEST(ConnectionLimits, SilentOrSlowRequestsEndAtTheirDeadline) {
  WebHarness harness(Backend::sqlite);
  harness.settings.request_start_ms = 300;
  harness.settings.request_header_ms = 300;
  harness.settings.idle_connection_ms = 60'000;
  ASSERT_NO_FATAL_FAILURE(harness.start());
  ApiClient player(harness.port(), harness.secret());

  struct Case {
    const char* what;
    std::string bytes;
  };
  const Case cases[] = {
      {"nothing", ""},
      {"half a request line", "POST /dbfunc2.php?fun"},
      {"a request line and one header", "POST /dbfunc2.php HTTP/1.1\r\nHost: x\r\n"},
      {"headers without the body they announce", "POST /dbfunc2.php HTTP/1.1\r\nContent-Length: 100\r\n\r\nab"},
  };
  std::vector<std::unique_ptr<RawConnection>> slow;
  for (const Case& c : cases) {
    slow.push_back(std::make_unique<RawConnection>("127.0.0.3", harness.port()));
    ASSERT_TRUE(slow.back()->connected()) << c.what;
    slow.back()->send_text(c.bytes);
  }
  EXPECT_EQ(player.session_call("get_client_config", {}).value_or("ok"), "1");
  for (std::size_t i = 0; i < slow.size(); ++i) EXPECT_TRUE(slow[i]->closed_within(5'000)) << cases[i].what;
}

}  // namespace
}  // namespace boomgrid::web::testing
