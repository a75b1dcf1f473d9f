// The room-server list file: a download that fails is tried again after a
// short delay that doubles, never at once, until the file is in.
#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <thread>

#include "client/lobbex/tests/kit_test_support.h"

namespace boomgrid {
namespace {

// A local HTTP server, run on its own thread, that answers the first `failures` requests for the
// list with status 503 and each later one with a list of two servers.
class FlakyListService {
 public:
  explicit FlakyListService(int failures) : failures_(failures) {
    server_.Get("/xml2/room_servers.xml", [this](const httplib::Request&, httplib::Response& response) {
      // The count before this request decides: with failures_ at 3, requests 0, 1 and 2 fail and
      // the fourth gets the file.
      if (requests_++ < failures_) {
        response.status = 503;
        return;
      }
      response.set_content(
          "<servers>\n <server host=\"127.0.0.1\" port=\"7701\"/>\n <server host=\"127.0.0.1\" port=\"7702\"/>\n"
          "</servers>\n",
          "application/xml");
    });
    // Binding comes before the thread starts, so port_ is set by the time address() can be called.
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
  }
  ~FlakyListService() {
    // stop() makes listen_after_bind() return; without it join() would wait forever, and
    // destroying a thread still joinable ends the program.
    server_.stop();
    thread_.join();
  }
  // The handler holds `this`, so a copy would leave it pointing at the first object.
  FlakyListService(const FlakyListService&) = delete;
  FlakyListService& operator=(const FlakyListService&) = delete;

  [[nodiscard]] std::string address() const {
    return "http://127.0.0.1:" + std::to_string(port_) + "/xml2/room_servers.xml";
  }
  [[nodiscard]] int requests() const { return requests_; }

 private:
  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
  int failures_;
  // Atomic because the server's side counts while the test's thread reads.
  std::atomic<int> requests_{0};
};

TEST(ServerListDownload, AFailedDownloadIsTriedAgainAfterAGrowingDelay) {
  FlakyListService service(3);
  kit_testing::KitRig rig;
  GameRoot& game = rig.add_client();
  game.kit.lobbex_define_url_list("", service.address(), "", "");
  const int64_t start = rig.clock.now_ms();
  game.rooms.lobbex_load_room_xml();
  ASSERT_TRUE(rig.loop.run_until([&] { return game.rooms.lx_room_xml_loaded; }, 60000));

  // Three failures and the one success; a further request after the file is in would make it five.
  EXPECT_EQ(service.requests(), 4);
  std::vector<std::string> delays;
  for (const std::string& line : rig.trace_of(game)) {
    const size_t at = line.find("; again in ");
    // The searched text is 11 characters long, so "; again in 250 ms" yields "250 ms".
    if (at != std::string::npos) delays.push_back(line.substr(at + 11));
  }
  EXPECT_EQ(delays, (std::vector<std::string>{"250 ms", "500 ms", "1000 ms"}));
  // The three delays add up to 1750 ms, the least the whole load may take.
  EXPECT_GE(rig.clock.now_ms() - start, 250 + 500 + 1000);
  ASSERT_EQ(game.rooms.lx_room_xml.size(), 2u);
  EXPECT_EQ(game.rooms.lx_room_xml[1].port, "7702");
}

TEST(ServerListDownload, AFileThatIsNotAServerListCountsAsAFailure) {
  kit_testing::KitRig rig;
  GameRoot& game = rig.add_client();
  // The cut-off text goes straight to the decoder, so no server is needed.
  game.rooms.decode_ld1_xml("<servers><server host=");
  EXPECT_FALSE(game.rooms.lx_room_xml_loaded);
  EXPECT_EQ(game.rooms.lx_room_xml_failures, 1);
  EXPECT_NE(game.rooms.lx_room_xml_retry_timer.id(), 0u);  // tried again later, not at once
}

}  // namespace
}  // namespace boomgrid
