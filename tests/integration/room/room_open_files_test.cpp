// boomgrid-roomd started under a low soft open-file limit, as Debian's 1024
// leaves an operator who does not raise it: the server lifts the limit itself
// and warns when even the hard limit is short of its settings.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <vector>

#include "room_server_process.h"
#include "room_test_lines.h"

namespace boomgrid::room::testing {
namespace {

constexpr rlim_t low_soft_limit = 64;

// The hard limit the server is started with: 4096, or this process's own
// when that is lower (an unprivileged process cannot pass on more).
rlim_t child_hard_limit() {
  rlimit own{};
  getrlimit(RLIMIT_NOFILE, &own);
  return std::min<rlim_t>(own.rlim_max, 4096);
}

RoomServerProcess::Launcher low_limit_launcher(rlim_t hard) {
  return RoomServerProcess::Launcher({"/usr/bin/prlimit", "--nofile=" + std::to_string(low_soft_limit) + ":" + std::to_string(hard)});
}

TEST(RoomServerOpenFiles, TakesMoreConnectionsThanTheSoftLimitItStartedWith) {
  if (!program_installed("prlimit")) GTEST_SKIP() << "prlimit (util-linux) is not installed";
  const rlim_t hard = child_hard_limit();
  constexpr int clients_count = 3 * static_cast<int>(low_soft_limit);
  if (hard < clients_count + 64) GTEST_SKIP() << "this process's hard open-file limit is only " << hard;
  RoomServerProcess server(low_limit_launcher(hard),
                           {{"max_connections", "1000"}, {"max_connections_per_address", "1000"}});
  std::vector<std::unique_ptr<LineClient>> clients;
  for (int i = 0; i < clients_count; ++i) {
    clients.push_back(std::make_unique<LineClient>(server.port()));
    ASSERT_EQ(bare(clients.back()->read_line()), "R?") << "connection " << i + 1;
  }
  const std::string log = server.log_text();
  EXPECT_EQ(log.find("accept failed"), std::string::npos) << log;
  EXPECT_EQ(log.find("open-file limit"), std::string::npos) << log;
}

size_t count_of(const std::string& text, const std::string& part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

// Out of descriptors with no higher limit to go to: the waiting connections
// stay queued, the log says so once, and they are served once others leave.
TEST(RoomServerOpenFiles, OutOfDescriptorsItLogsTheBurstAndServesTheQueuedConnectionsLater) {
  if (!program_installed("prlimit")) GTEST_SKIP() << "prlimit (util-linux) is not installed";
  RoomServerProcess server(RoomServerProcess::Launcher({"/usr/bin/prlimit", "--nofile=64:64"}),
                           {{"max_connections", "1000"}, {"max_connections_per_address", "1000"}});
  ASSERT_TRUE(server.wait_for_log("open-file limit 64 is below")) << server.log_text();
  std::vector<std::unique_ptr<LineClient>> clients;
  for (int i = 0; i < 2 * static_cast<int>(low_soft_limit); ++i)
    clients.push_back(std::make_unique<LineClient>(server.port()));
  ASSERT_TRUE(server.wait_for_log("accept failed")) << server.log_text();

  // A quarter stays: they and the closed ones still queued fit in the limit.
  clients.erase(clients.begin(), clients.begin() + static_cast<long>(clients.size() * 3 / 4));
  for (size_t i = 0; i < clients.size(); ++i)
    ASSERT_EQ(bare(clients[i]->read_line()), "R?") << "queued client " << i << "\n" << server.log_text();
  ASSERT_TRUE(server.wait_for_log("accepting again")) << server.log_text();
  // The retries every 100 ms write nothing: one line as a burst begins, one
  // as it ends (two bursts when the retry came amid the closes).
  const std::string log = server.log_text();
  const size_t bursts = count_of(log, "accept failed");
  EXPECT_GE(bursts, 1u);
  EXPECT_LE(bursts, 2u) << log;
  EXPECT_EQ(count_of(log, "accepting again"), bursts) << log;
}

TEST(RoomServerOpenFiles, WarnsOnceWhenTheHardLimitIsShortOfTheSettings) {
  if (!program_installed("prlimit")) GTEST_SKIP() << "prlimit (util-linux) is not installed";
  const rlim_t hard = child_hard_limit();
  if (hard < 512) GTEST_SKIP() << "this process's hard open-file limit is only " << hard;
  char folder[] = "/tmp/roomd-open-files-XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  const std::string fits = std::to_string(hard - 300);
  const std::string too_many = std::to_string(hard + 1);
  struct Case {
    std::map<std::string, std::string> settings;
    std::string named;  // in the warning; empty: no warning
  };
  const std::vector<Case> cases = {
      {{{"max_connections", too_many}}, "max_connections=" + too_many},
      {{{"max_connections", fits}, {"max_rooms", "400"}, {"record_dir", folder}}, "max_rooms=400 with record_dir"},
      {{{"max_connections", fits}, {"max_rooms", "400"}}, ""},
  };
  for (const Case& c : cases) {
    RoomServerProcess server(low_limit_launcher(hard), c.settings);
    (void)server.stop();
    const std::string log = server.log_text();
    const std::string warning = "open-file limit " + std::to_string(hard) + " is below";
    if (c.named.empty()) {
      EXPECT_EQ(log.find("open-file limit"), std::string::npos) << log;
      continue;
    }
    const size_t at = log.find(warning);
    ASSERT_NE(at, std::string::npos) << log;
    EXPECT_EQ(log.find(warning, at + 1), std::string::npos) << "warned more than once:\n" << log;
    EXPECT_NE(log.find(c.named), std::string::npos) << log;
  }
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace boomgrid::room::testing
