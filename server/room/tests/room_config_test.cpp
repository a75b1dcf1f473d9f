/*
 * Covers the server's settings, from config text and from environment variables, and the splitting
 * of listen addresses. Both sources write into the same `ServerConfig`, so the one applied later
 * wins and a key that neither names keeps its default. Mistakes come back as text in the returned
 * status.
 */
#include "server/room/room_config.h"

#include <gtest/gtest.h>

#include <map>

#include "server/room/listen_address.h"

namespace boomgrid::room {
namespace {

TEST(RoomConfig, FileThenEnvironmentEachOverride) {
  ServerConfig config;
  // The text also exercises the layout rules: a comment, an empty line, spaces around "=" and a
  // line ending in "\r\n".
  ConfigStatus file = apply_config_text(config,
                                        "# room server\n"
                                        "listen = 0.0.0.0:7800\n"
                                        "max_rooms=12\r\n"
                                        "\n"
                                        "hash_salt = fromfile\n"
                                        "max_lines_per_second=2.5\n");
  ASSERT_TRUE(file) << file.error;
  std::map<std::string, std::string> environment = {{"BOOMGRID_HASH_SALT", "fromenv"},
                                                    {"BOOMGRID_ROOM_MAX_ROOMS", "7"}};
  // The lookup is passed in as a function, so the test never touches the real process environment.
  // `nullopt` means the variable is not set and the value from the file stands.
  ConfigStatus env = apply_environment(config, [&](const std::string& name) -> std::optional<std::string> {
    auto found = environment.find(name);
    if (found == environment.end()) return std::nullopt;
    return found->second;
  });
  ASSERT_TRUE(env) << env.error;
  EXPECT_EQ(config.listen, "0.0.0.0:7800");
  EXPECT_EQ(config.room.hash_salt, "fromenv");
  // The file said 12 and the environment 7; the environment was applied last.
  EXPECT_EQ(config.room.max_rooms, 7u);
  EXPECT_DOUBLE_EQ(config.room.max_lines_per_second, 2.5);
  EXPECT_EQ(config.room.idle_timeout_ms, RoomSettings{}.idle_timeout_ms);
}

TEST(RoomConfig, MistakesAreReportedWithTheirLine) {
  struct Case {
    const char* text;
    const char* error;
  };
  for (Case c : {Case{"max_rooms=1\nmax_room=2\n", "line 2: unknown setting 'max_room'"},
                 Case{"max_rooms=-1\n", "line 1: bad value for 'max_rooms': expects a whole number from 0 to 1099511627776"},
                 Case{"max_room_players=100\n", "line 1: bad value for 'max_room_players': expects a whole number from 1 to 99"},
                 Case{"idle_timeout_ms=10s\n",
                      "line 1: bad value for 'idle_timeout_ms': expects a whole number from 1 to 1099511627776"},
                 Case{"just words\n", "line 1: expected name = value"}}) {
    ServerConfig config;
    EXPECT_EQ(apply_config_text(config, c.text).error, c.error) << c.text;
  }
}

TEST(RoomConfig, EveryKeyHasItsEnvironmentName) {
  // The salt's variable has no "ROOM_" part, unlike that of `idle_timeout_ms`, so the prefix is
  // not the same for every key.
  EXPECT_EQ(environment_name("hash_salt"), "BOOMGRID_HASH_SALT");
  EXPECT_EQ(environment_name("idle_timeout_ms"), "BOOMGRID_ROOM_IDLE_TIMEOUT_MS");
}

TEST(ListenAddress, HostAndPort) {
  std::optional<ListenAddress> v4 = parse_listen_address("127.0.0.1:7700");
  ASSERT_TRUE(v4);
  EXPECT_EQ(v4->host, "127.0.0.1");
  EXPECT_EQ(v4->port, 7700);
  // The brackets keep the colons of an IPv6 host apart from the one before the port, and are not
  // part of the parsed host. Port 0 is accepted.
  std::optional<ListenAddress> v6 = parse_listen_address("[::1]:0");
  ASSERT_TRUE(v6);
  EXPECT_EQ(v6->host, "::1");
  // No port, no host, an empty port, a port above 65535, an unclosed bracket, and a port that is
  // not a number.
  for (const char* bad : {"7700", ":7700", "host:", "host:70000", "[::1:80", "host:x"}) {
    EXPECT_FALSE(parse_listen_address(bad)) << bad;
  }
}

}  // namespace
}  // namespace boomgrid::room
