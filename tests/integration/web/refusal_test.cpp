// Requests the service must refuse, each with a signed failure that changes nothing.
#include <functional>

#include "common/request_signature.h"
#include "web_test_fixture.h"

namespace boomgrid::web::testing {
namespace {

using Refusals = WebServiceTest;

// Reads a player's score back through the public high-score list, whose rows are numbered fields:
// username_0 goes with score_0, and so on up to score_cnt. A player who is not in the list also
// gives "0", so that result means no score was seen, not that the account exists.
std::string score_of(ApiClient& client, const std::string& name) {
  FormFields list = client.session_call("get_alltime_highscores", {});
  const int count = static_cast<int>(list.number_or("score_cnt", 0));
  for (int i = 0; i < count; ++i)
    if (list.value_or("username_" + std::to_string(i)) == name) return list.value_or("score_" + std::to_string(i));
  return "0";
}

// Builds one signed add_score body by hand, posts it in three spoilt forms and then unspoilt. All
// four posts carry the same queue number, so the last one succeeds only if a request with a bad
// signature is turned away before its number is marked as used.
TEST_P(Refusals, BadOrMissingSignatureGetsASignedFailureAndChangesNothing) {
  start();
  Player p = make_player(*harness, "Gina");
  FormFields fields{{"player_id", std::to_string(p.id)}, {"score", "5"}};
  // The session fields go in by hand because the finished body is needed as text: the signature is
  // made over exactly these bytes, and the same bytes are posted again at the end.
  fields.set("session_queue", p.client->next_queue());
  fields.set("session_key", p.client->session_key());
  const std::string body = encode_form(fields);
  const std::string good = sign_text(harness->secret(), body);
  const std::string tampered_body = body + "0";  // score 50 under the old signature
  struct Case {
    const char* what;
    std::string body;
    std::string signature;
  };
  const Case cases[] = {
      {"no signature", body, ""},
      {"wrong signature", body, std::string(40, 'a')},
      {"body changed after signing", tampered_body, good},
  };
  for (const Case& c : cases) {
    ApiClient::Raw raw = p.client->post_raw("add_score", c.body, c.signature);
    // The refusal is itself signed with the shared secret, so a client can tell it from a forged
    // answer. The check comes back empty on a bad signature, hence the ASSERT before the answer is
    // read.
    auto answer = verify_answer(harness->secret(), raw.body);
    ASSERT_TRUE(answer.has_value()) << c.what;
    EXPECT_EQ(answer->value_or("ok"), "0") << c.what;
    EXPECT_EQ(answer->value_or("error"), "Bad request signature") << c.what;
  }
  EXPECT_EQ(score_of(*p.client, "Gina"), "0");
  // The number the refused requests carried is still fresh.
  EXPECT_EQ(p.client->post_raw("add_score", body, good).status, 200);
  // Exactly 5 shows that the gain was booked once and that none of the three refused posts added
  // to it.
  EXPECT_EQ(score_of(*p.client, "Gina"), "5");
}

// A successful log-in grants the right to open one session. The test tries to open one from a
// grant already used, from a grant too old, from a fresh one, and from that fresh one a second
// time.
TEST_P(Refusals, SessionOpensOnlyRightAfterThatUsersLogin) {
  start();
  Player hana = make_player(*harness, "Hana");
  auto stranger = anonymous_client();
  // Hana's grant was used by her own session; nobody can open another from it.
  EXPECT_FALSE(stranger->open_session(hana.id));

  auto ivan_client = anonymous_client();
  ASSERT_EQ(ivan_client->session_call("register", {{"username", "Ivan"}, {"password", "pw"}, {"email", ""}})
                .value_or("ok"),
            "1");
  FormFields failed = ivan_client->session_call("login", {{"username", "Ivan"}, {"password", "wrong"}});
  ASSERT_EQ(failed.value_or("ok"), "0");
  FormFields login = ivan_client->session_call("login", {{"username", "Ivan"}, {"password", "pw"}});
  const auto ivan = static_cast<std::int64_t>(login.number_or("player_id", 0));
  // One millisecond past the lifetime of the grant. The harness clock is moved forward, so the
  // test does not have to wait.
  harness->advance_ms(harness->settings.login_grant_ms + 1);
  EXPECT_FALSE(ivan_client->open_session(ivan));

  // The same client and the same id succeed after a new log-in, which shows that the refusal
  // before came from the age of the grant and not from a wrong id.
  FormFields again = ivan_client->session_call("login", {{"username", "Ivan"}, {"password", "pw"}});
  ASSERT_EQ(again.value_or("ok"), "1");
  EXPECT_TRUE(ivan_client->open_session(ivan));
  EXPECT_FALSE(ivan_client->open_session(ivan));  // one session per log-in
}

// Jan's valid session sends calls that carry Kim's id, as player_id or as user_id depending on the
// function. The last case names nobody and must be refused in the same way.
TEST_P(Refusals, SessionCallsMustNameTheSessionsOwnUser) {
  start();
  Player jan = make_player(*harness, "Jan");
  Player kim = make_player(*harness, "Kim");
  const std::string kim_id = std::to_string(kim.id);
  // Gives Kim 2 × 3 = 6 coins to start from, so that a later change in either direction can be
  // seen.
  for (int i = 0; i < 2; ++i) EXPECT_TRUE(is_ok(kim.client->session_call("coin_increment", {{"player_id", kim_id}, {"count", "3"}})));
  struct Case {
    const char* function;
    FormFields fields;
  };
  // Apart from the player they name, the values are meant to be acceptable; the password change
  // even gives Kim's right old password. The error text checked below makes sure that ownership
  // was the reason for the refusal.
  const Case cases[] = {
      {"add_score", {{"player_id", kim_id}, {"score", "5"}}},
      {"coin_increment", {{"player_id", kim_id}, {"count", "3"}}},
      {"badge_increment_counter", {{"user_id", kim_id}, {"counter_name", "kill"}, {"count", "1"}}},
      {"player_get_badges", {{"user_id", kim_id}}},
      {"player_get_powerups", {{"player_id", kim_id}, {"decrement", "1"}}},
      {"shop_buy_powerup", {{"player_id", kim_id}, {"shop_id", "1"}}},
      {"player_change_password", {{"user_id", kim_id}, {"old_pass", "secret1"}, {"new_pass", "mine"}}},
      {"add_score", {{"score", "5"}}},
  };
  for (const Case& c : cases) {
    FormFields answer = jan.client->session_call(c.function, c.fields);
    EXPECT_EQ(answer.value_or("ok"), "0") << c.function;
    EXPECT_EQ(answer.value_or("error"), "This request is for another player") << c.function;
  }
  // Logging in with the first password shows that it was not changed. A coin gain let through
  // would read 9 instead of 6, and a score let through 5 instead of 0.
  FormFields login = anonymous_client()->session_call("login", {{"username", "Kim"}, {"password", "secret1"}});
  EXPECT_EQ(login.value_or("score"), "0");
  EXPECT_EQ(login.value_or("coin"), "6");
}

// Queue numbers may arrive in any order but count once each. The service remembers the numbers
// near the highest one seen; a number too far behind it is refused even if it was never used,
// because it can no longer be told from a repeat.
TEST_P(Refusals, EachSessionQueueNumberIsAcceptedOnce) {
  start();
  Player p = make_player(*harness, "Lena");
  const std::string id = std::to_string(p.id);
  const std::int64_t first = p.client->next_queue();
  // Sends one point under a chosen queue number and returns the error text, which is empty when
  // the request was accepted.
  auto add_with = [&](std::int64_t number) {
    p.client->set_queue(number);
    return p.client->session_call("add_score", {{"player_id", id}, {"score", "1"}}).value_or("error");
  };
  // Requests may arrive out of order: a later number first, then the earlier ones.
  EXPECT_EQ(add_with(first + 5), "");
  EXPECT_EQ(add_with(first + 1), "");
  EXPECT_EQ(add_with(first), "");
  EXPECT_EQ(add_with(first + 1), "This request was already handled");
  EXPECT_EQ(add_with(first + 5), "This request was already handled");
  // A jump ahead is allowed, and it moves the window along. first + 2 was never sent, but it is
  // now 68 behind the highest number and is therefore refused.
  EXPECT_EQ(add_with(first + 70), "");
  EXPECT_EQ(add_with(first + 2), "This request was already handled");  // fell out of the window
  EXPECT_EQ(add_with(first - 1), "This request was already handled");  // before the session
  // Four numbers were accepted, first + 5, first + 1, first and first + 70, at one point each. The
  // four refused calls added nothing.
  EXPECT_EQ(score_of(*p.client, "Lena"), "4");
}

TEST_P(Refusals, MissingOrUnknownSessionIsRefused) {
  start();
  Player p = make_player(*harness, "Mona");
  auto stranger = anonymous_client();
  FormFields answer = stranger->session_call("add_score", {{"player_id", std::to_string(p.id)}, {"score", "1"}});
  EXPECT_EQ(answer.value_or("error"), "No session is open");
  // call is used here in place of session_call so that the test can supply a key of its own
  // making. An unknown key gets the same text as an expired session, so the answer does not tell
  // whether that key ever existed.
  answer = stranger->call("add_score", {{"player_id", std::to_string(p.id)},
                                        {"score", "1"},
                                        {"session_queue", "5"},
                                        {"session_key", std::string(32, 'f')}});
  EXPECT_EQ(answer.value_or("error"), "The session has ended, please log in again");

  // Mona's session has made no call since it was opened, and the calls of the stranger do not keep
  // it alive, so one millisecond past the idle limit ends it.
  harness->advance_ms(harness->settings.session_idle_ms + 1);
  answer = p.client->session_call("add_score", {{"player_id", std::to_string(p.id)}, {"score", "1"}});
  EXPECT_EQ(answer.value_or("error"), "The session has ended, please log in again");
}

// Goes through the limits from the outside in: the whole body, a single field, the user name, and
// then the size of one gain.
TEST_P(Refusals, OversizedBodiesAndFieldsAndGainsAreRefused) {
  start();
  Player p = make_player(*harness, "Nils");
  const std::string id = std::to_string(p.id);
  const std::string huge(harness->settings.max_body_bytes + 1, 'x');
  // The signature is wrong too, yet the answer is 413, so the size of the body is judged before
  // its signature.
  EXPECT_EQ(p.client->post_raw("login", "username=" + huge, "x").status, 413);

  FormFields long_field = p.client->session_call(
      "register", {{"username", std::string(harness->settings.max_field_bytes + 1, 'n')}, {"password", "p"}});
  EXPECT_EQ(long_field.value_or("error"), "A field is too long");
  EXPECT_EQ(p.client->session_call("register", {{"username", std::string(33, 'n')}, {"password", "p"}})
                .value_or("ok"),
            "0");

  // Each row lies outside what a single call may claim: 7 where 6 is the most, 4 where 3 is, or a
  // value that is negative, zero or not written in plain digits.
  const struct {
    const char* function;
    const char* field;
    const char* value;
  } gains[] = {
      {"add_score", "score", "7"},      // a kill pays at most the cap 5 plus a prize bonus of 1
      {"add_score", "score", "-1"},
      {"add_score", "score", "1e3"},
      {"coin_increment", "count", "4"},  // a gold coin is 3
      {"coin_increment", "count", "-3"},
      {"badge_increment_counter", "count", "0"},
  };
  for (const auto& gain : gains) {
    // One list of fields serves all three functions, which is why it holds both player_id and
    // user_id. Both are the player's own, so the refusal cannot come from the ownership check.
    FormFields answer = p.client->session_call(
        gain.function, {{"player_id", id}, {"user_id", id}, {"counter_name", "kill"}, {gain.field, gain.value}});
    EXPECT_EQ(answer.value_or("ok"), "0") << gain.function << " " << gain.value;
  }
  // 6 is the largest score a single call may bring, the cap of 5 plus the bonus of 1. The total of
  // 6 on the next line shows that no refused gain was booked.
  EXPECT_EQ(p.client->session_call("add_score", {{"player_id", id}, {"score", "6"}}).value_or("ok"), "1");
  EXPECT_EQ(score_of(*p.client, "Nils"), "6");
}

// Each name goes through registration, a gain and the high-score list, and must come back byte for
// byte. Names with quotes and SQL in them are allowed; they have to be handled as data.
TEST_P(Refusals, UserNamesAreStoredAsTypedNeverAsSql) {
  start();
  const std::string names[] = {"x'); DROP TABLE accounts;--", "x'); DROP TABLE users;--", "Robert\"; --",
                               "ünïcødé ñame"};
  for (const std::string& name : names) {
    Player p = make_player(*harness, name, "pw");
    ASSERT_GT(p.id, 0) << name;
    EXPECT_TRUE(is_ok(p.client->session_call("add_score", {{"player_id", std::to_string(p.id)}, {"score", "1"}})));
    EXPECT_EQ(score_of(*p.client, name), "1") << name;
  }
  FormFields list = anonymous_client()->session_call("get_alltime_highscores", {});
  // All four accounts are still listed at the end, so no name removed a table or ran into another
  // one.
  EXPECT_EQ(list.value_or("score_cnt"), "4");
}

TEST_P(Refusals, NamesWithInvisibleOrReorderingCharactersAreRefusedAtRegistration) {
  start();
  struct Case {
    const char* what;
    std::string name;
  };
  const Case cases[] = {
      {"right-to-left override", "Ann\u202Egnp.exe"},
      {"left-to-right isolate", "\u2066Bob\u2069"},
      {"right-to-left mark", "Carl\u200F"},
      {"zero-width space", "Da\u200Bve"},
      {"zero-width joiner", "Ev\u200De"},
      {"byte order mark", "\uFEFFFrank"},
      {"word joiner", "Gi\u2060na"},
      {"soft hyphen", "Han\u00ADna"},
      {"no-break space at the end", "Ivan\u00A0"},
      {"ideographic space", "Jo\u3000Jo"},
      {"Hangul filler", "\u3164\u3164\u3164"},
      {"variation selector", "Kim\uFE0F"},
      {"tag character", "Lea\U000E0041"},
      {"line separator", "Max\u2028Mia"},
      {"private use", "Ned\uE000"},
      {"carriage return", "Olga\rOk"},
      {"escape code", "Pia\x1b[2J"},
  };
  auto client = anonymous_client();
  for (const Case& c : cases) {
    FormFields answer = client->session_call("register", {{"username", c.name}, {"password", "pw"}, {"email", ""}});
    EXPECT_EQ(answer.value_or("ok"), "0") << c.what;
    // The exact text matters: a refusal for a taken name or a wrong length would also give ok=0.
    EXPECT_EQ(answer.value_or("error"), "The user name holds characters that are not allowed") << c.what;
  }
  // The rule is not aimed at everything beyond ASCII: accented letters and a plain space inside
  // the name remain allowed.
  FormFields accented = client->session_call("register", {{"username", "Zoë Ærøskøbing"}, {"password", "pw"}, {"email", ""}});
  EXPECT_EQ(accented.value_or("ok"), "1");
}

TEST_P(Refusals, GuessingANameIsSlowedButItsOwnerIsNeverLockedOut) {
  // Settings are read by the service when it starts, so they are all set before start(). The limit
  // per address is put at 1000 to keep it out of the way, which leaves the delay after failed
  // log-ins as the only brake at work.
  harness->settings.trusted_proxies = {"127.0.0.1"};  // the clients below name their addresses
  harness->settings.login_free_failures = 3;
  harness->settings.login_first_delay_ms = 1'000;
  harness->settings.login_max_delay_ms = 4'000;
  harness->settings.login_limit_per_address = 1'000;
  start();
  // A second service on the same database hears of the same failures.
  WebHarness other(harness->backend());
  other.settings = harness->settings;
  other.settings.db = harness->settings.db;
  // Sharing the data directory as well as the database settings puts both services on the same
  // data when the backend is SQLite.
  other.settings.data_dir = harness->sqlite_dir();
  ASSERT_NO_FATAL_FAILURE(other.start());

  auto owner = anonymous_client();
  owner->set_forwarded_for("203.0.113.5");
  ASSERT_TRUE(is_ok(owner->session_call("register", {{"username", "Olga"}, {"password", "pw"}, {"email", ""}})));
  ApiClient guesser(other.port(), other.secret());
  guesser.set_forwarded_for("198.51.100.7");
  auto guess = [&](const std::string& password) {
    return guesser.session_call("login", {{"username", "OLGA"}, {"password", password}}).value_or("error");
  };
  // Each harness has a clock of its own. Both must move together, or the two services would
  // disagree about how long a wait has lasted.
  auto advance = [&](std::int64_t ms) {
    harness->advance_ms(ms);
    other.advance_ms(ms);
  };

  // Three failures are free; from the fourth on each waits twice as long, up
  // to the ceiling; a try inside the wait is not even checked.
  struct Step {
    std::int64_t wait_ms;
    const char* password;
    const char* answer;
  };
  // The order of the rows matters, as each wait counts from the row before. The fourth failure
  // starts a wait of 1000 ms: the right password is refused at 0 and at 999, and at 1000 guess5 is
  // checked. Its failure makes the wait 2000, guess6 makes it 4000, and guess7 would make it 8000
  // but for the ceiling, so guess8 is checked after 4000. Tries refused inside a wait do not
  // lengthen it.
  const Step steps[] = {
      {0, "guess1", "Wrong user name or password"},
      {0, "guess2", "Wrong user name or password"},
      {0, "guess3", "Wrong user name or password"},
      {0, "guess4", "Wrong user name or password"},
      {0, "pw", "Too many attempts, please wait a few minutes and try again"},
      {999, "pw", "Too many attempts, please wait a few minutes and try again"},
      {1, "guess5", "Wrong user name or password"},
      {1'999, "guess6", "Too many attempts, please wait a few minutes and try again"},
      {1, "guess6", "Wrong user name or password"},
      {3'999, "guess7", "Too many attempts, please wait a few minutes and try again"},
      {1, "guess7", "Wrong user name or password"},
      {4'000, "guess8", "Wrong user name or password"},  // the ceiling
  };
  for (const Step& step : steps) {
    advance(step.wait_ms);
    EXPECT_EQ(guess(step.password), step.answer) << step.password << " after " << step.wait_ms << " ms";
  }
  // Meanwhile the owner, at an address of their own, gets in at once, on either service.
  EXPECT_TRUE(is_ok(owner->session_call("login", {{"username", "Olga"}, {"password", "pw"}})));
  ApiClient owner_elsewhere(other.port(), other.secret());
  owner_elsewhere.set_forwarded_for("203.0.113.5");
  EXPECT_TRUE(is_ok(owner_elsewhere.session_call("login", {{"username", "Olga"}, {"password", "pw"}})));
  // A mistyped password costs the owner at most the ceiling.
  EXPECT_EQ(owner->session_call("login", {{"username", "Olga"}, {"password", "typo"}}).value_or("error"),
            "Wrong user name or password");
  // This equals login_max_delay_ms, the longest wait that can follow a failure, so it is enough
  // whatever the count of failures is.
  advance(4'000);
  EXPECT_TRUE(is_ok(owner->session_call("login", {{"username", "Olga"}, {"password", "pw"}})));
  // Failures are forgotten after the window.
  advance(harness->settings.login_limit_window_ms);
  EXPECT_TRUE(is_ok(guesser.session_call("login", {{"username", "Olga"}, {"password", "pw"}})));
  other.stop();
}

// The service keeps an allowance per account that refills with time and is capped. Here score
// refills by 21 and coins by 60 every 15 s, up to four matches' worth: 84 score and 240 coins.
// Honest play must never run into it, while a script is stopped once it is empty.
TEST_P(Refusals, GainsAreBoundedByWhatTheTimePlayedCanPay) {
  harness->settings.gain_score_per_match = 21;  // three kills of 6 and the crown of 3
  harness->settings.gain_coins_per_match = 60;
  harness->settings.gain_match_ms = 15'000;
  harness->settings.gain_burst_matches = 4;
  start();
  Player p = make_player(*harness, "Gus");
  auto second_session = anonymous_client();
  // Both clients are now logged in to the same account, each with its own session.
  ASSERT_EQ(second_session->login_and_open_session("Gus", "secret1"), p.id);
  const std::string id = std::to_string(p.id);
  auto score = [&](ApiClient& client, const char* points) {
    FormFields answer = client.session_call("add_score", {{"player_id", id}, {"score", points}});
    return is_ok(answer) ? std::string("ok") : answer.value_or("error");
  };
  auto coins = [&](ApiClient& client, const char* count) {
    FormFields answer = client.session_call("coin_increment", {{"player_id", id}, {"count", count}});
    return is_ok(answer) ? std::string("ok") : answer.value_or("error");
  };

  // Twenty matches at the pace of real ones (19 s from start to start), each
  // paying the most a match can: three kills, the crown, ten gold coins.
  for (int match = 0; match < 20; ++match) {
    // 19 s refill 21 × 19 / 15 = 26.6 score and 76 coins, while a match takes 21 and 30, so the
    // allowance never runs dry at this pace.
    harness->advance_ms(19'000);
    for (const char* points : {"6", "6", "6", "3"}) ASSERT_EQ(score(*p.client, points), "ok") << match;
    for (int coin = 0; coin < 10; ++coin) ASSERT_EQ(coins(*p.client, "3"), "ok") << match;
  }

  // A script sending gains as fast as it can, from two sessions of the account.
  harness->advance_ms(60'000);  // full again: four matches' worth
  struct Burst {
    const char* what;
    std::function<std::string(ApiClient&)> send;
    int accepted;  // in a row, before the refusal
    std::string refusal;
  };
  // 14 × 6 = 84 and 80 × 3 = 240 use up the full allowances exactly. About 63 score was left after
  // the matches and 60 s add 84, so without the cap more than 14 calls would pass. Coins still
  // pass after score has run out, because the two are counted apart.
  const Burst bursts[] = {
      {"score", [&](ApiClient& c) { return score(c, "6"); }, 14, "More score than the time played can give"},
      {"coins", [&](ApiClient& c) { return coins(c, "3"); }, 80, "More coins than the time played can give"},
  };
  for (const Burst& burst : bursts) {
    // The calls alternate between the two sessions, and afterwards both are refused: the allowance
    // belongs to the account, so opening more sessions does not raise it.
    for (int i = 0; i < burst.accepted; ++i)
      ASSERT_EQ(burst.send(i % 2 == 0 ? *p.client : *second_session), "ok") << burst.what << " " << i;
    EXPECT_EQ(burst.send(*p.client), burst.refusal) << burst.what;
    EXPECT_EQ(burst.send(*second_session), burst.refusal) << burst.what;
  }
  // Time played refills it at one match's worth per 15 s.
  harness->advance_ms(15'000);
  // The 15 s bring back 21 score. Three kills take 18 and leave 3, which is too little for a
  // fourth 6.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(score(*p.client, "6"), "ok");
  EXPECT_EQ(score(*p.client, "6"), "More score than the time played can give");

  harness->stop();  // every log line is written once the service has stopped
  bool logged = false;
  // The reason for a refusal also goes to the log, so that an operator can find accounts that run
  // into the limit.
  for (const std::string& line : harness->log_lines())
    logged = logged || line.find("error=\"More coins than the time played can give\"") != std::string::npos;
  EXPECT_TRUE(logged);
}

// Tests written with TEST_P run only for the parameters their suite is instantiated with, so the
// name given here must match the alias used above.
BOOMGRID_WEB_BACKENDS(Refusals);

}  // namespace
}  // namespace boomgrid::web::testing
