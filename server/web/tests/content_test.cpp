/*
 * Checks how the server reads its content folder, finds a country by address and parses a room
 * status reply. The fixture folder must load whole; then load_error_with() swaps one file at a
 * time for a broken one, and the load must fail with an error that names that file. The address
 * table and the reply parser are tested directly on values written here, with no files involved.
 */
#include "server/web/content/content.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "server/web/service/room_status_probe.h"

#ifndef BOOMGRID_WEB_FIXTURES
#error BOOMGRID_WEB_FIXTURES must name the fixture content folder
#endif

namespace boomgrid::web {
namespace {

namespace fs = std::filesystem;

TEST(Content, FixtureLoadsWhole) {
  ContentLoad load = load_content(BOOMGRID_WEB_FIXTURES);
  // Has to stop the test on failure, because the next line dereferences the optional.
  ASSERT_TRUE(load.content.has_value()) << load.error;
  const Content& c = *load.content;
  EXPECT_EQ(c.languages, (std::vector<std::string>{"English", "German", "Turkish"}));
  EXPECT_EQ(c.texts.at("German").at("loading"), "Lädt...");
  ASSERT_EQ(c.client_config.size(), 4u);
  EXPECT_EQ(c.client_config[0].first, "client_bomb_exp_time");
  EXPECT_EQ(c.client_config[0].second, "2500");
  EXPECT_EQ(c.badges.size(), 3u);
  // Fatal for the same reason: the pointer is used right below.
  ASSERT_NE(c.offer(3), nullptr);
  EXPECT_EQ(c.offer(3)->powerup_type, "speed_up");
  EXPECT_EQ(c.badge_images.count("first_bomb"), 1u);
  EXPECT_EQ(c.flag_images.count("de"), 1u);
}

// Copies the fixture, replaces one file and loads it.
std::string load_error_with(const std::string& relative, const std::string& text) {
  const fs::path dir = fs::temp_directory_path() / ("boomgrid-web-content-test-" + std::to_string(::getpid()));
  // Clears what an earlier run with the same process id may have left; the copy below would fail
  // on files that already exist.
  fs::remove_all(dir);
  fs::copy(BOOMGRID_WEB_FIXTURES, dir, fs::copy_options::recursive);
  // The stream is a temporary, so it is flushed and closed at the end of this statement, before
  // load_content reads the file.
  std::ofstream(dir / relative) << text;
  ContentLoad load = load_content(dir.string());
  fs::remove_all(dir);
  // An empty string means the broken content loaded, which the caller counts as a failure.
  return load.content ? "" : load.error;
}

TEST(Content, BrokenFilesAreRefusedNamingTheFile) {
  struct Case {
    const char* file;
    const char* text;
  };
  const Case cases[] = {
      {"lang/languages.json", "[]"},
      {"lang/languages.json", R"(["../content/store"])"},
      {"lang/German.json", R"({"login": 5})"},
      {"content/client_config.json", "[1, 2]"},
      {"content/badges.json", R"([{"id": 1, "counter_name": "jumps", "threshold": 1, "image": "a"}])"},
      {"content/badges.json", R"([{"id": 1, "counter_name": "kill", "threshold": 1, "image": "../x"}])"},
      {"content/badges.json",
       R"([{"id": 1, "counter_name": "kill", "threshold": 1, "image": "a"},
           {"id": 1, "counter_name": "death", "threshold": 2, "image": "b"}])"},
      {"content/store.json", R"([{"shop_id": 1, "powerup_type": "laser", "coin_price": 1, "duration": 1}])"},
      {"content/store.json", R"([{"shop_id": 1, "powerup_type": "trap", "coin_price": -1, "duration": 1}])"},
      {"content/wordfilter.json", R"(["ok", 3])"},
      {"content/geoip.json", R"([{"from": "1.2.3.4", "to": "1.2.3.999", "code": "de"}])"},
      {"content/geoip.json",
       R"([{"from": "1.0.0.0", "to": "1.0.0.9", "code": "de"}, {"from": "1.0.0.5", "to": "1.0.1.0", "code": "tr"}])"},
      {"content/geoip.json", R"([{"from": "1.0.0.0", "to": "1.0.0.9", "code": "DEU"}])"},
      {"content/store.json", "not json"},
  };
  for (const Case& c : cases) {
    const std::string error = load_error_with(c.file, c.text);
    EXPECT_NE(error, "") << c.file << ": " << c.text;
    EXPECT_NE(error.find(fs::path(c.file).filename().string()), std::string::npos) << error;
  }
}

TEST(GeoIpTable, FindsTheRangeHoldingTheAddress) {
  GeoIpTable table;
  // The ranges are given out of order, and one holds a single address. An empty result from assign
  // means the table was accepted.
  ASSERT_FALSE(table.assign({{*parse_ipv4("10.0.0.0"), *parse_ipv4("10.0.0.255"), "tr"},
                             {*parse_ipv4("1.0.0.0"), *parse_ipv4("1.0.0.0"), "de"}})
                   .has_value());
  EXPECT_EQ(table.lookup("10.0.0.7"), "tr");
  EXPECT_EQ(table.lookup("10.0.0.255"), "tr");
  EXPECT_EQ(table.lookup("10.0.1.0"), "");
  EXPECT_EQ(table.lookup("1.0.0.0"), "de");
  EXPECT_EQ(table.lookup("0.255.255.255"), "");
  EXPECT_EQ(table.lookup("::ffff:10.0.0.1"), "tr");
  EXPECT_EQ(table.lookup("2001:db8::1"), "");
  EXPECT_EQ(table.lookup("10.0.0"), "");
}

TEST(RoomStatusReply, ReadsOnlyWellFormedCounts) {
  EXPECT_EQ(parse_room_status_reply("ST 12 3"), (RoomCounts{12, 3}));
  EXPECT_EQ(parse_room_status_reply("ST 0 0"), (RoomCounts{0, 0}));
  // Too few or too many counts, a negative one, letters, another command and a lower-case "st" are
  // refused alike.
  for (const char* line : {"ST", "ST 1", "ST -1 2", "ST 1 2 3", "RI D2 1", "ST a b", "st 1 2"})
    EXPECT_EQ(parse_room_status_reply(line), std::nullopt) << line;
}

}  // namespace
}  // namespace boomgrid::web
