/*
 * Checks how the web service's settings are layered, defaults first, then a config file, then
 * environment variables, and how the result is judged. The apply and validate calls return an
 * optional error, so an empty result means success. Further tests cover refused values, passwords
 * in connection strings, TLS files that must come as a pair, and the thread and connection counts
 * derived from the database URL.
 */
#include "server/web/service/web_settings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

namespace boomgrid::web {
namespace {

// The returned function refers to the caller's map instead of copying it, so the map must outlive
// the lookup.
EnvironmentLookup lookup_in(const std::map<std::string, std::string>& variables) {
  return [&variables](const std::string& name) -> std::optional<std::string> {
    auto it = variables.find(name);
    if (it == variables.end()) return std::nullopt;
    return it->second;
  };
}

TEST(WebSettings, ConfigFileThenEnvironmentOverrideDefaults) {
  const auto path = std::filesystem::temp_directory_path() / "boomgrid-webd-settings-test.conf";
  {
    // The inner block closes the stream, which flushes the text before apply_config_file reads it.
    std::ofstream out(path);
    out << "# development box\n"
           "listen_port = 9000\n"
           "signing_seed = 1234567\n"
           "signing_string_feed = a=b#c\n"
           "room_servers = r1:7000, [::1]:7001\n"
           "db_password = from-file\n";
  }
  WebSettings s = default_web_settings();
  ASSERT_FALSE(apply_config_file(s, path.string()).has_value());
  std::filesystem::remove(path);
  EXPECT_EQ(s.listen_port, 9000);
  EXPECT_EQ(s.signing.seed, 1234567);
  // Only the first equals sign separates name from value, and a hash inside a value does not start
  // a comment.
  EXPECT_EQ(s.signing.string_feed, "a=b#c");
  EXPECT_EQ(s.room_servers, (std::vector<RoomServerAddress>{{"r1", 7000}, {"::1", 7001}}));

  const std::map<std::string, std::string> env = {{"BOOMGRID_DB_PASSWORD", "from-env"},
                                                  {"BOOMGRID_LISTEN_PORT", "9100"},
                                                  {"BOOMGRID_TEST_POSTGRES", "not a setting"}};
  // Applied to the same object, so the seed from the file survives because no variable names it.
  // BOOMGRID_TEST_POSTGRES matches no setting and has to be passed over without an error.
  ASSERT_FALSE(apply_environment(s, lookup_in(env)).has_value());
  EXPECT_EQ(s.db_password, "from-env");
  EXPECT_EQ(s.listen_port, 9100);
  EXPECT_EQ(s.signing.seed, 1234567);

  // The BOOMGRID_WEB_ names of both servers' one naming win over the older ones.
  const std::map<std::string, std::string> both = {{"BOOMGRID_LISTEN_PORT", "9100"},
                                                   {"BOOMGRID_WEB_LISTEN_PORT", "9200"},
                                                   {"BOOMGRID_SIGNING_SEED", "7654321"}};
  ASSERT_FALSE(apply_environment(s, lookup_in(both)).has_value());
  EXPECT_EQ(s.listen_port, 9200);
  EXPECT_EQ(s.signing.seed, 7654321);
}

TEST(WebSettings, BadValuesAreRefusedWithoutEchoingThem) {
  WebSettings s = default_web_settings();
  // 70000 is above the highest port, 65535, and 80a starts with a valid number but ends in a
  // letter.
  const std::pair<const char*, const char*> bad[] = {
      {"listen_port", "70000"}, {"listen_port", "80a"},     {"sqlite_synchronous", "OFF"},
      {"room_servers", "nohost"}, {"no_such_setting", "1"}, {"log_requests", "maybe"},
  };
  for (const auto& [name, value] : bad) {
    auto error = apply_setting(s, name, value);
    ASSERT_TRUE(error.has_value()) << name << "=" << value;
    EXPECT_EQ(error->find(value), std::string::npos) << *error;
  }
}

TEST(WebSettings, ConnectionStringsWithPasswordsAreRecognised) {
  EXPECT_TRUE(connection_string_has_password("postgresql://user:pw@db:5432/boomgrid"));
  EXPECT_TRUE(connection_string_has_password("postgresql://db/boomgrid?password=pw"));
  // The colon before 5432 introduces a port, and a user name alone is not a password either.
  EXPECT_FALSE(connection_string_has_password("postgresql://user@db:5432/boomgrid"));
  EXPECT_FALSE(connection_string_has_password("postgresql://db:5432/boomgrid"));
  EXPECT_FALSE(connection_string_has_password("sqlite:/var/lib/boomgrid/web.sqlite3"));
}

TEST(WebSettings, ValidationCatchesHalfConfiguredTls) {
  WebSettings s = default_web_settings();
  EXPECT_FALSE(validate_settings(s).has_value());
  s.tls_cert_file = "cert.pem";
  // A certificate without its key is refused; adding the key clears the error, so the last failure
  // comes from the mysql scheme.
  EXPECT_TRUE(validate_settings(s).has_value());
  s.tls_key_file = "key.pem";
  EXPECT_FALSE(validate_settings(s).has_value());
  s.db = "mysql://x";
  EXPECT_TRUE(validate_settings(s).has_value());
}

TEST(WebSettings, WorkersAndConnectionsFollowTheBackendUnlessSet) {
  struct Case {
    const char* db;
    int worker_threads;
    int db_connections;
    int workers;
    int connections;
  };
  // Zero worker_threads lets the backend decide: 8 for SQLite, 32 for PostgreSQL. PostgreSQL
  // connections are the smaller of db_connections and the workers, so 8 and 4 give 4, while SQLite
  // ignores db_connections and turns 2 into 8.
  const Case cases[] = {
      {"", 0, 8, 8, 8},                                   // SQLite: one connection per worker
      {"sqlite:/tmp/x.sqlite3", 0, 2, 8, 8},              // db_connections is PostgreSQL's
      {"sqlite:/tmp/x.sqlite3", 20, 8, 20, 20},
      {"postgresql://u@h/db", 0, 8, 32, 8},               // more workers than connections: they queue into groups
      {"postgresql://u@h/db", 4, 8, 4, 4},                // never more connections than workers
      {"postgresql://u@h/db", 64, 16, 64, 16},
  };
  for (const Case& c : cases) {
    WebSettings s;
    s.db = c.db;
    s.worker_threads = c.worker_threads;
    s.db_connections = c.db_connections;
    EXPECT_EQ(worker_count(s), c.workers) << c.db << " " << c.worker_threads;
    EXPECT_EQ(database_connection_count(s), c.connections) << c.db << " " << c.worker_threads;
  }
}

}  // namespace
}  // namespace boomgrid::web
