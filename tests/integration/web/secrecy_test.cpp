// Passwords and session keys never reach the database or the log as typed.
#include "web_test_fixture.h"

namespace boomgrid::web::testing {
namespace {

using Secrecy = WebServiceTest;

TEST_P(Secrecy, NoPlaintextPasswordInTheDatabaseOrTheLog) {
  start();
  const std::string first = "CorrectHorse7731";
  const std::string second = "BatteryStaple9918";
  Player p = make_player(*harness, "Rita", first);
  ASSERT_EQ(p.client->session_call("player_change_password",
                                   {{"user_id", std::to_string(p.id)}, {"old_pass", first}, {"new_pass", second}})
                .value_or("ok"),
            "1");
  (void)anonymous_client()->session_call("login", {{"username", "Rita"}, {"password", "WrongGuess5521"}});
  const std::string session_key = p.client->session_key();
  harness->stop();  // the write-ahead log is complete once the service has stopped

  const std::string dump = harness->database_dump();
  ASSERT_NE(dump.find("Rita"), std::string::npos);  // the dump does hold the account
  ASSERT_NE(dump.find("$argon2id$"), std::string::npos);
  for (const std::string& secret : {first, second, std::string("WrongGuess5521"), session_key})
    EXPECT_EQ(dump.find(secret), std::string::npos) << "found in the database: " << secret;

  std::string log;
  for (const auto& line : harness->log_lines()) log += line + "\n";
  ASSERT_NE(log.find("func=player_change_password"), std::string::npos);
  for (const std::string& secret : {first, second, std::string("WrongGuess5521"), session_key, harness->secret()})
    EXPECT_EQ(log.find(secret), std::string::npos) << "found in the log: " << secret;
}

BOOMGRID_WEB_BACKENDS(Secrecy);

}  // namespace
}  // namespace boomgrid::web::testing
