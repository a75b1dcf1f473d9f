// The room server on a thread of its own, as the game's embedded default runs
// it, over real loopback TCP.
#include "server/room/room_server.h"

#include <gtest/gtest.h>

namespace boomgrid::room {
namespace {

std::string read_line(asio::ip::tcp::socket& socket, std::string& buffer) {
  asio::read_until(socket, asio::dynamic_buffer(buffer), '\n');
  size_t lf = buffer.find('\n');
  std::string line = buffer.substr(0, lf);
  buffer.erase(0, lf + 1);
  return line;
}

TEST(RoomServer, ServesFromItsOwnThreadAndStopsFromAnother) {
  ServerConfig config;
  config.listen = "127.0.0.1:0";
  RoomServer server(config);
  asio::ip::tcp::endpoint bound = server.listen();
  server.start_thread();

  asio::io_context io;
  asio::ip::tcp::socket socket(io);
  socket.connect(bound);
  std::string buffer;
  EXPECT_EQ(read_line(socket, buffer), "R?");
  asio::write(socket, asio::buffer(std::string("C d2playerlimit=2&d2roomname=Home 1 Host\n")));
  EXPECT_EQ(read_line(socket, buffer).substr(0, 5), "OK 1|");
  (void)read_line(socket, buffer);  // the clock
  RoomStatus status = server.status();
  EXPECT_EQ(status.players, 1u);
  EXPECT_EQ(status.rooms, 1u);
  server.stop();
}

TEST(RoomServer, RefusesAnAddressItCannotUse) {
  ServerConfig config;
  config.listen = "nowhere";
  RoomServer server(config);
  EXPECT_THROW((void)server.listen(), std::runtime_error);
}

}  // namespace
}  // namespace boomgrid::room
