// boomgrid-roomd as an operator runs it: SIGTERM lets the rooms finish,
// SIGHUP does not stop it, the admin listener answers /health, /ready and
// /metrics in the Prometheus text format.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <stdexcept>

#include "common/hash_envelope.h"
#include "room_server_process.h"
#include "room_test_lines.h"

namespace boomgrid::room::testing {
namespace {

// The next line that is not the shared clock.
std::string next_besides_clock(LineClient& client) {
  // An empty result, after a time-out or a close, ends the loop too, so a silent server fails the
  // caller's comparison instead of hanging the test.
  std::optional<std::string> line = client.read_line();
  while (line && opened(line).starts_with("&tms=")) line = client.read_line();
  return opened(line);
}

// The greeting is read first so that the next line is the answer to C. Lines after OK 1 stay
// unread for the test.
void create_room(LineClient& host) {
  EXPECT_EQ(bare(host.read_line()), "R?");
  host.send_line("C " + arguments + " 1043 Red Fox");
  EXPECT_EQ(opened(host.read_line()), "OK 1");
}

// Expects slot 2 of room 1, so it must follow create_room on a fresh server and be the first
// entry.
void enter_room(LineClient& guest) {
  EXPECT_EQ(bare(guest.read_line()), "R?");
  guest.send_line("1 -5 Blue Jay");
  EXPECT_EQ(opened(guest.read_line()), "OK 2");
}

TEST(RoomServerOperations, SigtermLetsTheRoomsPlayToTheirEndAndRefusesNewOnes) {
  // A drain of 60 s is far longer than the steps here should take, so that the rooms' end, not the
  // deadline, stops the server.
  RoomServerProcess server({{"hash_salt", salt}, {"drain_timeout_ms", "60000"}});
  LineClient alice(server.port());
  create_room(alice);
  LineClient bob(server.port());
  enter_room(bob);
  // Carol connects before the signal and takes no seat: once the server stops accepting, only a
  // connection like hers can still show how creations and entries are refused.
  LineClient carol(server.port());
  EXPECT_EQ(bare(carol.read_line()), "R?");

  server.send_signal(SIGTERM);
  // Signals arrive asynchronously, so the test waits for this line before it tries anything that
  // must be refused. Carol is connected but not among the 2 players.
  ASSERT_TRUE(server.wait_for_log("stopping: no new connections, rooms or entries; 1 rooms with 2 players"))
      << server.log_text();
  EXPECT_THROW(LineClient late(server.port()), std::runtime_error);  // no longer accepting
  carol.send_line("C " + arguments + " 7 Grey Owl");
  EXPECT_EQ(bare(carol.read_line()), "ER This server is shutting down. Please try another one.");
  EXPECT_EQ(bare(carol.read_line()), "R?");
  carol.send_line("1 7 Grey Owl");
  EXPECT_EQ(bare(carol.read_line()), "ER This server is shutting down. Please try another one.");

  // The match goes on: lines are still relayed.
  const std::string move = seal_envelope(salt, "&pl2xtg=180&pl2ytg=60&thispl=2&");
  bob.send_line(move);
  // Other lines, such as the clock, may be queued ahead of the move, so they are skipped. The raw
  // text is compared: the sealed line must arrive unchanged.
  std::optional<std::string> relayed = alice.read_line();
  while (relayed && *relayed != move && opened(relayed) != "<nothing>") relayed = alice.read_line();
  EXPECT_EQ(bare(relayed), move);

  alice.send_line("Q");
  bob.send_line("Q");
  EXPECT_EQ(server.wait_for_exit(), 0);
  EXPECT_NE(server.log_text().find("stopped: every room has ended"), std::string::npos) << server.log_text();
}

TEST(RoomServerOperations, AtTheDrainDeadlineTheRoomsAreClosed) {
  // Alice never sends Q, so only the 200 ms deadline can end her room. The exit status must still
  // be 0.
  RoomServerProcess server({{"hash_salt", salt}, {"drain_timeout_ms", "200"}});
  LineClient alice(server.port());
  create_room(alice);
  server.send_signal(SIGTERM);
  EXPECT_TRUE(alice.closed_by_server());
  EXPECT_EQ(server.wait_for_exit(), 0);
  EXPECT_NE(server.log_text().find("stopped at the deadline: closing 1 rooms with 1 players"), std::string::npos)
      << server.log_text();
}

TEST(RoomServerOperations, SighupReopensTheLogFileAndKeepsServing) {
  char folder_template[] = "/tmp/roomd-log-XXXXXX";
  ASSERT_NE(mkdtemp(folder_template), nullptr);
  const std::string folder = folder_template;
  const std::string log_file = folder + "/roomd.log";
  RoomServerProcess server({{"log_file", log_file}, {"log_format", "json"}});
  // The server's open descriptor follows the renamed file, so its lines go to roomd.log.1 until
  // SIGHUP makes it open roomd.log anew.
  ASSERT_EQ(std::rename(log_file.c_str(), (log_file + ".1").c_str()), 0);  // as logrotate does
  server.send_signal(SIGHUP);
  auto fresh_log = [&] {
    std::ifstream in(log_file);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  };
  for (int i = 0; i < 500 && fresh_log().find("reload: log reopened") == std::string::npos; ++i) usleep(10'000);
  // Connecting after the reopen puts this connection's log line in the new file; it is number 1
  // because finding the port needed no connection.
  LineClient client(server.port());
  EXPECT_EQ(bare(client.read_line()), "R?");
  EXPECT_EQ(server.stop(), 0);
  std::ifstream rotated(log_file + ".1");
  std::string first_line;
  std::getline(rotated, first_line);
  EXPECT_TRUE(first_line.starts_with("{\"time\":\"")) << first_line;
  const std::string fresh_text = fresh_log();
  EXPECT_NE(fresh_text.find("reload: log reopened"), std::string::npos) << fresh_text;
  EXPECT_NE(fresh_text.find("conn 1 from 127.0.0.1 open"), std::string::npos) << fresh_text;
  std::system(("rm -rf " + folder).c_str());
}

TEST(RoomServerOperations, AdminListenerAnswersHealthReadyAndMetrics) {
  RoomServerProcess server({{"hash_salt", salt}, {"admin_listen", "127.0.0.1:0"}, {"drain_timeout_ms", "60000"}});
  const std::uint16_t admin = server.admin_port();
  ASSERT_NE(admin, 0) << server.log_text();
  LineClient alice(server.port());
  create_room(alice);
  LineClient bob(server.port());
  enter_room(bob);
  EXPECT_EQ(next_besides_clock(alice), "J 2 -5 Blue Jay");
  const std::string move = seal_envelope(salt, "&pl2xtg=180&pl2ytg=60&thispl=2&");
  for (int i = 0; i < 5; ++i) bob.send_line(move);
  // Receiving all five moves before the metrics are fetched settles the line count: the server
  // must have read them to relay them.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(next_besides_clock(alice), opened(move));

  EXPECT_EQ(http_get(admin, "/health").status, 200);
  EXPECT_EQ(http_get(admin, "/ready").status, 200);
  EXPECT_EQ(http_get(admin, "/nothing").status, 404);
  const HttpAnswer metrics = http_get(admin, "/metrics");
  ASSERT_EQ(metrics.status, 200);
  // The newlines on both sides pin the whole sample line: without the last one, a value of 10
  // would also match.
  EXPECT_NE(metrics.body.find("\nboomgrid_room_rooms 1\n"), std::string::npos) << metrics.body;
  EXPECT_NE(metrics.body.find("\nboomgrid_room_players 2\n"), std::string::npos) << metrics.body;
  EXPECT_NE(metrics.body.find("\nboomgrid_room_connections 2\n"), std::string::npos) << metrics.body;
  // The creation, the entry and five moves.
  EXPECT_NE(metrics.body.find("\nboomgrid_room_lines_in_total 7\n"), std::string::npos) << metrics.body;
  EXPECT_EQ(server.log_text().find("/metrics"), std::string::npos);  // scrapes are not logged

  if (!program_installed("promtool")) {
    GTEST_SKIP() << "promtool is not installed (Debian package prometheus, installed by scripts/setup): "
                    "the exposition format was not checked";
  }
  char path_template[] = "/tmp/roomd-metrics-XXXXXX";
  const int fd = mkstemp(path_template);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(write(fd, metrics.body.data(), metrics.body.size()), static_cast<ssize_t>(metrics.body.size()));
  close(fd);
  // The shell is there for the redirections: promtool reads the metrics from standard input, and
  // 2>&1 brings its complaints into output, since run_program discards standard error.
  const ProgramResult check =
      run_program({"/bin/sh", "-c", std::string("promtool check metrics < ") + path_template + " 2>&1"});
  unlink(path_template);
  EXPECT_EQ(check.status, 0) << check.output;

  // Alice and Bob are still seated and the drain lasts 60 s, so the server stays up long enough to
  // be asked while stopping.
  server.send_signal(SIGTERM);
  ASSERT_TRUE(server.wait_for_log("stopping:"));
  EXPECT_EQ(http_get(admin, "/ready").status, 503);  // balancers and checks look elsewhere
  EXPECT_EQ(http_get(admin, "/health").status, 200);
}

}  // namespace
}  // namespace boomgrid::room::testing
