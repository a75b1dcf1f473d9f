// boomgrid-webd as an operator runs it: SIGTERM answers every request in
// hand, SIGHUP reloads the content and the room-server list (or keeps the
// old when the new is broken), /health, /ready and /metrics answer and stay
// out of the request log, and the command line is strict.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <libpq-fe.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>
#include <vector>

#include "../room/room_server_process.h"
#include "common/form_fields.h"
#include "common/request_signature.h"
#include "server/web/service/web_settings.h"
#include "webd_process.h"

namespace boomgrid::web::testing {
namespace {

using room::testing::http_get;
using room::testing::LineClient;
using room::testing::program_installed;
using room::testing::run_program;

namespace fs = std::filesystem;

// Tests declare this before their WebdProcess. Locals are destroyed in reverse order, so the
// process object goes first and the folder it works in is removed afterwards.
struct TempFolder {
  TempFolder() {
    // mkdtemp writes the chosen name over the X characters, so this must be a writable array and
    // not a pointer to a literal.
    char name[] = "/tmp/webd-ops-XXXXXX";
    path = mkdtemp(name);
  }
  ~TempFolder() { fs::remove_all(path); }
  fs::path path;
};

// Gives a fresh map each time, which a test extends or overrides before starting the process. The
// data directory lies inside the test's folder and disappears with it.
std::map<std::string, std::string> base_settings(const fs::path& folder) {
  return {{"data_dir", (folder / "data").string()},
          {"assets_dir", BOOMGRID_WEB_FIXTURES},
          {"login_limit_per_address", "0"}};
}

// Uses the built-in signing inputs, so it matches the process only while the tests leave the
// signing settings out of its configuration.
std::string signing_secret() { return generate_signing_secret(default_signing_inputs()); }

// One API call written whole on its own connection; the answer is read later.
class PendingCall {
 public:
  // Sends the request and returns without reading, which lets a test put many requests in flight
  // from one thread. Connection: close asks the server to end the stream after its answer, so
  // answer() can read up to the end instead of parsing a length.
  PendingCall(std::uint16_t port, const std::string& function, const FormFields& fields) : connection_(port) {
    const std::string body = encode_form(fields);
    connection_.send("POST /dbfunc2.php?func=" + function + "&hash=" + sign_text(signing_secret(), body) +
                     " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/x-www-form-urlencoded\r\n"
                     "Connection: close\r\nContent-Length: " +
                     std::to_string(body.size()) + "\r\n\r\n" + body);
  }
  // The verified answer's fields; empty when none came.
  FormFields answer() {
    // Each newline is put back as the lines are joined, and rest() adds what follows the last one,
    // normally the body. The carriage returns have to survive, because the end of the headers is
    // found by searching for the blank line. The body begins 4 characters after the start of that
    // match. Reading uses up the connection, so this works once per call.
    std::string reply;
    while (auto line = connection_.read_line()) reply += *line + "\n";
    reply += connection_.rest();
    const size_t body = reply.find("\r\n\r\n");
    // A reply without complete headers and one with a bad signature both give empty fields, so a
    // caller comparing ok with 1 sees either as a failure.
    if (body == std::string::npos) return {};
    return verify_answer(signing_secret(), reply.substr(body + 4)).value_or(FormFields{});
  }

 private:
  LineClient connection_;
};

FormFields call_now(std::uint16_t port, const std::string& function, const FormFields& fields) {
  return PendingCall(port, function, fields).answer();
}

// Puts 16 log-ins in flight, sends SIGTERM after the first answer and expects the other 15 to be
// answered as well before a clean exit.
TEST(WebdOperations, SigtermAnswersEveryLoginInHandAndExitsZero) {
  TempFolder folder;
  auto settings = base_settings(folder.path);
  settings["password_hash_concurrency"] = "1";  // log-ins queue up behind one another
  WebdProcess webd(settings);
  constexpr int players = 16;
  // The accounts are registered one after another, each waiting for its answer, so that they all
  // exist before the log-ins are sent together.
  for (int i = 0; i < players; ++i) {
    const FormFields registered = call_now(
        webd.port(), "register",
        {{"username", "drain" + std::to_string(i)}, {"password", "secret1"}, {"email", "p@example.org"}});
    ASSERT_EQ(registered.value_or("ok"), "1") << registered.value_or("error");
  }

  // Held by pointer, so a growing vector moves only pointers and leaves the open connections where
  // they are.
  std::vector<std::unique_ptr<PendingCall>> calls;
  for (int i = 0; i < players; ++i)
    calls.push_back(std::make_unique<PendingCall>(
        webd.port(), "login", FormFields{{"username", "drain" + std::to_string(i)}, {"password", "secret1"}}));
  // Once the first answer is back the service has read them all; the others wait for the hash.
  FormFields first = calls.front()->answer();
  EXPECT_EQ(first.value_or("ok"), "1");
  webd.send_signal(SIGTERM);
  // Starts at 1 for the answer read before the signal; the loop begins at index 1 and can add 15,
  // which makes 16.
  int answered = 1;
  for (int i = 1; i < players; ++i)
    if (calls[static_cast<size_t>(i)]->answer().value_or("ok") == "1") ++answered;
  EXPECT_EQ(answered, players);
  EXPECT_EQ(webd.wait_for_exit(), 0);
  // The log is read after the exit, when the process has nothing more to write.
  const std::string log = webd.log_text();
  EXPECT_NE(log.find("stopping: no new connections"), std::string::npos) << log;
  EXPECT_NE(log.find("requests in hand answered in"), std::string::npos) << log;
}

// Walks through two reloads: a good one that must replace both the texts and the server list, then
// a broken one that must change nothing.
TEST(WebdOperations, SighupReloadsContentAndRoomServersOrKeepsTheOld) {
  TempFolder folder;
  const fs::path assets = folder.path / "assets";
  // Works on a copy because the test rewrites English.json, and the fixture folder is shared with
  // other tests.
  fs::copy(BOOMGRID_WEB_FIXTURES, assets, fs::copy_options::recursive);
  auto settings = base_settings(folder.path);
  settings["assets_dir"] = assets.string();
  settings["room_servers"] = "127.0.0.1:7701";
  WebdProcess webd(settings);
  EXPECT_NE(http_get(webd.port(), "/swflang/lang.php?lang=English").body.find("login=Log"), std::string::npos);

  const fs::path english = assets / "lang" / "English.json";
  std::string text;
  {
    std::ifstream in(english);
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // The searched text is 8 characters long with its quotes, so exactly the quoted value is
  // replaced and the JSON stays valid. If the fixture lost that text, find would give npos and
  // replace would throw, failing the test.
  const std::string changed = std::string(text).replace(text.find("\"Log in\""), 8, "\"Enter\"");
  // The temporary stream closes at the end of the statement, so the whole file is written before
  // the signal goes out.
  std::ofstream(english, std::ios::trunc) << changed;
  settings["room_servers"] = "127.0.0.1:7702";
  // The new configuration must be on disk before SIGHUP, as the reload is what picks it up.
  webd.write_config(settings);
  webd.send_signal(SIGHUP);
  ASSERT_TRUE(webd.wait_for_log("reload: content loaded")) << webd.log_text();
  EXPECT_NE(http_get(webd.port(), "/swflang/lang.php?lang=English").body.find("login=Enter"), std::string::npos);
  const std::string servers = http_get(webd.port(), "/xml2/room_servers.xml").body;
  EXPECT_NE(servers.find("7702"), std::string::npos) << servers;
  EXPECT_EQ(servers.find("7701"), std::string::npos) << servers;

  std::ofstream(english, std::ios::trunc) << "{ not json";
  webd.send_signal(SIGHUP);
  ASSERT_TRUE(webd.wait_for_log("reload: content kept as it was")) << webd.log_text();
  // Looks for Enter and not the original Log: the content to keep is that of the last good reload,
  // not that of the start.
  EXPECT_NE(http_get(webd.port(), "/swflang/lang.php?lang=English").body.find("login=Enter"), std::string::npos);
  webd.send_signal(SIGTERM);
  EXPECT_EQ(webd.wait_for_exit(), 0);
}

TEST(WebdOperations, HealthReadyAndMetricsAnswerOffTheRequestLog) {
  TempFolder folder;
  WebdProcess webd(base_settings(folder.path));
  // The one log-in of this fresh process. The exact counts of 1 below depend on it, so another
  // log-in added here would change them.
  EXPECT_EQ(call_now(webd.port(), "login", {{"username", "nobody"}, {"password", "wrong12"}}).value_or("ok"), "0");
  EXPECT_EQ(http_get(webd.port(), "/health").status, 200);
  EXPECT_EQ(http_get(webd.port(), "/ready").status, 200);
  const auto metrics = http_get(webd.port(), "/metrics");
  ASSERT_EQ(metrics.status, 200);
  EXPECT_NE(metrics.body.find("boomgrid_web_requests_total{route=\"login\",result=\"refused\"} 1"), std::string::npos)
      << metrics.body;
  EXPECT_NE(metrics.body.find("boomgrid_web_login_refusals_total 1"), std::string::npos) << metrics.body;
  // Histogram buckets are cumulative, so the +Inf bucket counts each request however long it took.
  EXPECT_NE(metrics.body.find("boomgrid_web_request_duration_seconds_bucket{route=\"login\",le=\"+Inf\"} 1"),
            std::string::npos)
      << metrics.body;
  // Waiting for the log-in's line shows that the request log is working; without it, an empty log
  // would also pass the checks for absent paths.
  ASSERT_TRUE(webd.wait_for_log("func=login ok=0"));
  const std::string log = webd.log_text();
  EXPECT_EQ(log.find("/health"), std::string::npos) << log;
  EXPECT_EQ(log.find("/metrics"), std::string::npos) << log;
  EXPECT_NE(log.find("warning webd using the development signing inputs"), std::string::npos) << log;

  // Skipping comes last, so the checks above have already run on machines without promtool.
  if (!program_installed("promtool")) {
    GTEST_SKIP() << "promtool is not installed (Debian package prometheus, installed by scripts/setup): "
                    "the exposition format was not checked";
  }
  const fs::path scraped = folder.path / "metrics.txt";
  std::ofstream(scraped) << metrics.body;
  // promtool reads the metrics from standard input, so a shell does the redirection. Its error
  // output is merged in because run_program keeps only standard output.
  const auto check = run_program({"/bin/sh", "-c", "promtool check metrics < " + scraped.string() + " 2>&1"});
  EXPECT_EQ(check.status, 0) << check.output;
}

TEST(WebdOperations, MetricsAreOnlyForTheAllowedAddresses) {
  TempFolder folder;
  auto settings = base_settings(folder.path);
  // An address from the range reserved for documentation, which a loopback client cannot have. The
  // /health check then shows that the restriction covers /metrics alone.
  settings["metrics_allow"] = "192.0.2.7";
  WebdProcess webd(settings);
  EXPECT_EQ(http_get(webd.port(), "/metrics").status, 403);
  EXPECT_EQ(http_get(webd.port(), "/health").status, 200);
}

TEST(WebdOperations, RequestLinesCarryTimeLevelAndRequestIdAlsoAsJson) {
  TempFolder folder;
  auto settings = base_settings(folder.path);
  settings["log_format"] = "json";
  WebdProcess webd(settings);
  EXPECT_EQ(http_get(webd.port(), "/geoip.php").status, 200);
  ASSERT_TRUE(webd.wait_for_log("GET /geoip.php 200")) << webd.log_text();
  const std::string log = webd.log_text();
  // Steps back to the newline before the match and one past it. If the match is on the first line,
  // rfind gives npos, and adding 1 wraps to 0, the start of the log.
  const size_t line_start = log.rfind('\n', log.find("GET /geoip.php")) + 1;
  const std::string line = log.substr(line_start, log.find('\n', line_start) - line_start);
  // Matches the start of any year from 2000 to 2099. The two checks also fix the order of the
  // fields: time, level, program, request id.
  EXPECT_TRUE(line.starts_with("{\"time\":\"20")) << line;
  EXPECT_NE(line.find("Z\",\"level\":\"info\",\"program\":\"webd\",\"request_id\":\""), std::string::npos) << line;
}

TEST(WebdOperations, ADeadRoomServerLeavesTheListAndComesBackWhenItAnswers) {
  using room::testing::RoomServerProcess;
  TempFolder folder;
  auto room = std::make_unique<RoomServerProcess>();
  // Kept as text because the room server is later started again on this same address; on another
  // port it would not be the listed server coming back.
  const std::string address = "127.0.0.1:" + std::to_string(room->port());
  auto settings = base_settings(folder.path);
  settings["room_servers"] = address + ",127.0.0.1:1";  // the second never answers
  // Five probe intervals fit into the 500 ms for which an answer stays fresh, so a single late
  // probe should not drop a live server.
  settings["room_server_probe_ms"] = "100";
  settings["room_server_fresh_ms"] = "500";
  WebdProcess webd(settings);
  auto listed = [&](const std::string& port) {
    return http_get(webd.port(), "/xml2/room_servers.xml").body.find("port=\"" + port + "\"") != std::string::npos;
  };
  // Waits for the list to change, up to 10 s; the time it took.
  auto until = [&](auto condition) {
    // Gives back the elapsed time whether or not the condition came true, so each caller checks
    // the condition again afterwards.
    const auto began = std::chrono::steady_clock::now();
    while (!condition() && std::chrono::steady_clock::now() - began < std::chrono::seconds(10))
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - began);
  };
  const std::string port = std::to_string(room->port());
  EXPECT_TRUE(listed(port));
  until([&] { return !listed("1"); });
  EXPECT_FALSE(listed("1"));
  EXPECT_TRUE(listed(port));

  room.reset();  // the room server ends
  const auto gone_after = until([&] { return !listed(port); });
  EXPECT_FALSE(listed(port));
  std::printf("a dead room server left the list after %lld ms (fresh for 500 ms)\n",
              static_cast<long long>(gone_after.count()));

  room = std::make_unique<RoomServerProcess>(std::map<std::string, std::string>{{"listen", address}});
  until([&] { return listed(port); });
  EXPECT_TRUE(listed(port));
  ASSERT_TRUE(webd.wait_for_log("room server " + address + " answers again")) << webd.log_text();
  EXPECT_NE(webd.log_text().find("room server " + address + " has not answered"), std::string::npos);
}

// Holds a table lock from a second database session, checks that a log-in fails quickly with the
// busy message, then releases the lock and checks that the same log-in succeeds.
TEST(WebdOperations, ALockedDatabaseFailsRequestsWithinTheStatementTimeoutAndRecovers) {
  const char* base = std::getenv("BOOMGRID_TEST_POSTGRES");
  if (!base || !*base) GTEST_SKIP() << "BOOMGRID_TEST_POSTGRES is not set";
  TempFolder folder;
  // The process id keeps parallel runs apart. An id can come round again, so a schema left by an
  // earlier run is dropped before the new one is created.
  const std::string schema = "webd_frozen_" + std::to_string(getpid());
  PGconn* admin = PQconnectdb(base);
  ASSERT_EQ(PQstatus(admin), CONNECTION_OK) << PQerrorMessage(admin);
  // All statements go through the one admin connection, so SET, BEGIN and the lock last from one
  // call to the next until ROLLBACK.
  auto run = [&](const std::string& sql) {
    PGresult* result = PQexec(admin, sql.c_str());
    const auto status = PQresultStatus(result);
    EXPECT_TRUE(status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) << PQresultErrorMessage(result);
    PQclear(result);
  };
  run("SET client_min_messages = warning; DROP SCHEMA IF EXISTS " + schema + " CASCADE; CREATE SCHEMA " + schema);
  auto settings = base_settings(folder.path);
  settings["db"] = std::string(base) + "?options=-csearch_path%3D" + schema;
  settings["db_statement_timeout_ms"] = "500";
  {
    // The inner block ends the process object before the schema is dropped below.
    WebdProcess webd(settings);
    const FormFields registered =
        call_now(webd.port(), "register", {{"username", "frozen"}, {"password", "secret1"}, {"email", "f@example.org"}});
    ASSERT_EQ(registered.value_or("ok"), "1") << registered.value_or("error");

    // Another session holds the accounts table: every log-in's statement waits on it.
    run("SET search_path = " + schema + "; BEGIN; LOCK TABLE accounts IN ACCESS EXCLUSIVE MODE");
    const auto began = std::chrono::steady_clock::now();
    const FormFields refused = call_now(webd.port(), "login", {{"username", "frozen"}, {"password", "secret1"}});
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - began);
    EXPECT_EQ(refused.value_or("error"), "The service is busy, please try again");
    // The lock is released only after this answer, so without a statement time-out the log-in
    // would wait on a ROLLBACK that cannot come. The bound leaves 2.5 seconds above the 500 ms for
    // a slow machine.
    EXPECT_LT(took.count(), 3000);  // not the lock holder's whole transaction
    std::printf("a request against a locked table failed after %lld ms (statement time-out 500 ms)\n",
                static_cast<long long>(took.count()));
    EXPECT_EQ(http_get(webd.port(), "/ready").status, 200);  // the database itself still answers

    run("ROLLBACK");
    EXPECT_EQ(call_now(webd.port(), "login", {{"username", "frozen"}, {"password", "secret1"}}).value_or("ok"), "1");
    const auto metrics = http_get(webd.port(), "/metrics").body;
    // The time-out must count as a server error and not as a refused log-in, and exactly once: the
    // later successful log-in must not add to it.
    EXPECT_NE(metrics.find("boomgrid_web_requests_total{route=\"login\",result=\"server_error\"} 1"), std::string::npos)
        << metrics;
    ASSERT_TRUE(webd.wait_for_log("storage: postgresql: ")) << webd.log_text();
    webd.send_signal(SIGTERM);
    EXPECT_EQ(webd.wait_for_exit(), 0);
  }
  run("DROP SCHEMA IF EXISTS " + schema + " CASCADE");
  PQfinish(admin);
}

// Moves on by one character after each match, so overlapping matches count too: aa is found twice
// in aaa.
size_t count_of(const std::string& text, const std::string& part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

// Gives the command to put in front of the program: prlimit sets the limits, written soft:hard as
// in 64:4096, and then runs the program under them.
std::vector<std::string> open_file_launcher(rlim_t soft, rlim_t hard) {
  return {"/usr/bin/prlimit", "--nofile=" + std::to_string(soft) + ":" + std::to_string(hard)};
}

// Started under Debian's kind of low soft limit, the service lifts it to the
// hard one and takes more connections than the soft limit allowed.
TEST(WebdOperations, RaisesALowSoftOpenFileLimitAndTakesMoreConnections) {
  if (!program_installed("prlimit")) GTEST_SKIP() << "prlimit (util-linux) is not installed";
  rlimit own{};
  getrlimit(RLIMIT_NOFILE, &own);
  // An unprivileged process cannot raise a hard limit above its own, so the child's is capped by
  // this process's. An unlimited value is the largest rlim_t, so the minimum then gives 4096.
  const rlim_t hard = std::min<rlim_t>(own.rlim_max, 4096);
  if (hard < 512) GTEST_SKIP() << "this process's hard open-file limit is only " << hard;
  TempFolder folder;
  auto settings = base_settings(folder.path);
  // All connections come from one address, so both limits are lifted well above 150; otherwise
  // they could turn connections away before descriptors mattered.
  settings["max_connections"] = "1000";
  settings["max_connections_per_address"] = "1000";
  WebdProcess webd(settings, {}, open_file_launcher(64, hard));
  std::vector<std::unique_ptr<LineClient>> idle;
  // The system completes a connection before the program accepts it, so connecting 150 times
  // proves little by itself. The evidence is that /health still answers and that the log shows no
  // failed accept.
  for (int i = 0; i < 150; ++i) idle.push_back(std::make_unique<LineClient>(webd.port()));
  EXPECT_EQ(http_get(webd.port(), "/health").status, 200);
  const std::string log = webd.log_text();
  EXPECT_EQ(log.find("open-file limit"), std::string::npos) << log;
  EXPECT_EQ(log.find("accept failed"), std::string::npos) << log;
}

// With no higher limit to go to, the service says so at start; running out
// of descriptors pauses its accepts (one log line, not one per retry) and it
// answers again once connections leave.
TEST(WebdOperations, OutOfDescriptorsItWarnsPausesAcceptsAndServesAgain) {
  if (!program_installed("prlimit")) GTEST_SKIP() << "prlimit (util-linux) is not installed";
  TempFolder folder;
  auto settings = base_settings(folder.path);
  settings["max_connections"] = "1000";
  settings["max_connections_per_address"] = "1000";
  // Soft and hard limits are both 64, which leaves the service nothing to raise.
  WebdProcess webd(settings, {}, open_file_launcher(64, 64));
  ASSERT_TRUE(webd.wait_for_log("open-file limit 64 is below")) << webd.log_text();
  EXPECT_TRUE(webd.wait_for_log("max_connections=1000")) << webd.log_text();
  std::vector<std::unique_ptr<LineClient>> idle;
  // 80 idle connections need more than the 64 descriptors allowed, and the process needs some for
  // itself, so accepting must fail before the last one.
  for (int i = 0; i < 80; ++i) idle.push_back(std::make_unique<LineClient>(webd.port()));
  ASSERT_TRUE(webd.wait_for_log("accept failed")) << webd.log_text();
  // Closing the clients lets the service free their descriptors; the next request can be answered
  // only if accepting has resumed.
  idle.clear();
  EXPECT_EQ(http_get(webd.port(), "/health").status, 200);
  EXPECT_EQ(count_of(webd.log_text(), "accept failed"), 1u) << webd.log_text();
}

TEST(WebdProgram, VersionAndUsageErrors) {
  const auto version = run_program({WEBD_PATH, "--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_TRUE(version.output.starts_with("boomgrid-webd ")) << version.output;
  // Usage errors exit 2 and name the program first (on standard error, which run_program drops).
  EXPECT_EQ(run_program({WEBD_PATH, "--no-such-option"}).status, 2);
  // Run through a shell to merge standard error into the output that is captured.
  const auto named = run_program({"/bin/sh", "-c", std::string(WEBD_PATH) + " --no-such-option 2>&1"});
  EXPECT_TRUE(named.output.starts_with("boomgrid-webd: ")) << named.output;
  // Here the option is known but its value is missing, which must count as a usage error as well.
  const auto room = run_program({"/bin/sh", "-c", std::string(ROOMD_PATH) + " --listen 2>&1"});
  EXPECT_EQ(room.status, 2);
  EXPECT_TRUE(room.output.starts_with("boomgrid-roomd: ")) << room.output;
  EXPECT_TRUE(run_program({ROOMD_PATH, "--version"}).output.starts_with("boomgrid-roomd "));
}

TEST(WebdProgram, HelpListsEverySettingWithItsDefaultAndEnvironmentName) {
  const auto help = run_program({WEBD_PATH, "--help"});
  EXPECT_EQ(help.status, 0);
  WebSettings defaults = default_web_settings();
  // The names come from the program's own settings reader, so a setting added there without a help
  // line fails this test.
  const SettingsReader reader = web_settings_reader(defaults);
  for (const auto& setting : reader.settings()) {
    // The newline and two spaces in front and the space behind keep max_connections from matching
    // max_connections_per_address.
    const size_t at = help.output.find("\n  " + setting.name + " ");
    ASSERT_NE(at, std::string::npos) << setting.name << "\n" << help.output;
    // Cuts out one line: at points to the newline before it, so the text starts at at + 1 and its
    // length leaves out both newlines.
    const std::string line = help.output.substr(at + 1, help.output.find('\n', at + 1) - at - 1);
    EXPECT_NE(line.find(setting.environment), std::string::npos) << line;
    EXPECT_NE(line.find("default: "), std::string::npos) << line;
  }
  EXPECT_NE(help.output.find("BOOMGRID_WEB_SHUTDOWN_TIMEOUT_MS  default: 10000"), std::string::npos) << help.output;
  EXPECT_EQ(help.output.find(default_signing_inputs().string_feed), std::string::npos);  // secrets are not shown
}

}  // namespace
}  // namespace boomgrid::web::testing
