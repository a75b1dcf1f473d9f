// get_server_status against the real room server over loopback: one player
// creates a room, and the counts follow. (Standalone Asio here, as the room
// server uses it; it cannot share a file with Boost.Asio.)
#include <asio.hpp>

#include "server/room/room_server.h"
#include "web_test_fixture.h"

namespace boomgrid::web::testing {
namespace {

using asio::ip::tcp;

TEST(ServerStatus, AsksTheRealRoomServer) {
  room::ServerConfig config;
  config.listen = "127.0.0.1:0";
  room::RoomServer rooms(config, [](std::string_view) {});
  const auto endpoint = rooms.listen();
  rooms.start_thread();

  asio::io_context io;
  tcp::socket player(io);
  player.connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), endpoint.port()));
  std::string lines;
  asio::read_until(player, asio::dynamic_buffer(lines), "R?\n");
  asio::write(player, asio::buffer(std::string("C d2playerlimit=4&d2roomname=Test%Room 17 Anna\n")));
  lines.clear();
  asio::read_until(player, asio::dynamic_buffer(lines), '\n');
  ASSERT_EQ(lines.substr(0, 2), "OK") << lines;

  WebHarness harness(Backend::sqlite);
  harness.settings.room_servers = {{"127.0.0.1", endpoint.port()}};
  ASSERT_NO_FATAL_FAILURE(harness.start());
  ApiClient client(harness.port(), harness.secret());
  FormFields status = client.session_call("get_server_status", {});
  EXPECT_EQ(status.value_or("player_count"), "1");
  EXPECT_EQ(status.value_or("room_count"), "1");
  rooms.stop();
}

}  // namespace
}  // namespace boomgrid::web::testing
