/*
 * Runs a ZelmoApi through the real HTTP client and event loop against a loopback server, and
 * checks both what arrives there and what the callbacks receive. A call puts its request in
 * flight, and nothing comes back until the loop runs, so tests call settle before looking at
 * results. The server scripts the answers, which allows wrong signatures, bad statuses and fatal
 * errors. The last test uses a recording poster instead, to choose the order in which answers
 * arrive.
 */
#include "client/web/zelmo_api.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "client/platform/clock.h"
#include "client/platform/event_loop.h"
#include "client/platform/http_client.h"
#include "client/web/http_client_poster.h"
#include "client/web/tests/loopback_web_service.h"
#include "client/web/tests/test_posters.h"

namespace boomgrid {
namespace {

using testing::LoopbackWebService;
using testing::ScriptedAnswer;

class ZelmoApiTest : public ::testing::Test {
 protected:
  // The server's secret is derived from the same inputs as the client's, so both sides agree on
  // signatures by default.
  ZelmoApiTest() : service(lobbex_generate_fashfosh(default_signing_inputs())) { make_api(); }

  // Runs the loop until every request sent so far has been answered.
  void settle() { ASSERT_TRUE(loop.run_until([&] { return http.in_flight() == 0; }, 10000)); }

  // Replaces the client but keeps poster, loop and server. The new client starts with no session
  // and needs its address set again. The fixed random source makes the rnd field predictable.
  void make_api() {
    api = std::make_unique<ZelmoApi>(poster, default_signing_inputs(), [] { return 0.25; },
                                     [this](std::string_view line) { trace.emplace_back(line); });
    api->set_url_apicall(service.url());
  }

  // Sends `function` and returns every answer its callback received.
  std::vector<FormFields> call_and_deliver(std::string_view function, FormFields fields = {}) {
    std::vector<FormFields> answers;
    // The callback writes to a local vector, so settle has to run before this helper returns.
    auto result = api->call(function, std::move(fields), [&](const FormFields& a) { answers.push_back(a); });
    EXPECT_TRUE(result.sent) << result.error;
    settle();
    return answers;
  }

  // The order matters: loop, http, poster and api each refer to the member before them, so each is
  // built after what it uses and destroyed before it.
  LoopbackWebService service;
  RealClock clock;
  EventLoop loop{clock};
  HttpClient http{loop};
  HttpClientPoster poster{http};
  std::vector<std::string> trace;
  std::unique_ptr<ZelmoApi> api;
};

TEST_F(ZelmoApiTest, RequestNumbersRunBeforeAndAfterTheSessionOpens) {
  (void)call_and_deliver("login", {{"username", "ada"}, {"password", "pw"}});
  (void)call_and_deliver("register", {{"username", "ada"}, {"password", "pw"}, {"email", ""}});

  // The opening answer hands out the key and the number 41. The next two requests then carry 42
  // and 43, no longer following the 0 and 1 used before the session.
  service.answer_signed("ok=1&session_key=k123&queue=41");
  int opened = 0;
  api->set_session_opened_callback([&] { ++opened; });
  api->open_session(42);
  settle();
  EXPECT_TRUE(api->session_is_open());
  EXPECT_EQ(api->session_key(), "k123");
  EXPECT_EQ(opened, 1);

  service.answer_signed("ok=1");
  (void)call_and_deliver("add_score", {{"player_id", "42"}, {"score", "1"}});
  (void)call_and_deliver("coin_increment", {{"player_id", "42"}, {"count", "3"}});

  const auto got = service.received();
  ASSERT_EQ(got.size(), 5u);
  struct Expected {
    const char* func;
    const char* queue;  // nullptr: the field must be absent
    const char* key;
  };
  // Before the session the key field is sent but empty. get_session carries neither field, so it
  // also takes no number from the sequence.
  const Expected expected[] = {
      {"login", "0", ""},        {"register", "1", ""},          {"get_session", nullptr, nullptr},
      {"add_score", "42", "k123"}, {"coin_increment", "43", "k123"},
  };
  for (size_t i = 0; i < got.size(); ++i) {
    SCOPED_TRACE(expected[i].func);
    EXPECT_EQ(got[i].func, expected[i].func);
    EXPECT_TRUE(got[i].signature_ok);
    // The random value 0.25 is written with 16 decimals.
    EXPECT_EQ(got[i].rnd, "0.2500000000000000");
    EXPECT_EQ(got[i].fields.get("session_queue"), expected[i].queue ? std::optional<std::string>(expected[i].queue)
                                                                    : std::nullopt);
    EXPECT_EQ(got[i].fields.get("session_key"), expected[i].key ? std::optional<std::string>(expected[i].key)
                                                                : std::nullopt);
  }
  // The exact body shows that get_session adds nothing to the user id.
  EXPECT_EQ(got[2].body, "user_id=42");
}

TEST_F(ZelmoApiTest, AnswersMustEndInTheirRightHash) {
  const std::string secret = service.secret();
  const std::string signed_ok = sign_answer(secret, "ok=1&score=5");
  // The 6 skips the characters of "&hash=", leaving the bare digest to place elsewhere in an
  // answer.
  const std::string digest = signed_ok.substr(signed_ok.find("&hash=") + 6);
  struct Case {
    const char* name;
    std::string answer;
    FormFields expected;
  };
  // An accepted answer arrives with its fields unchanged, hash included. A refused one is cut down
  // to ok=0 and its error text if it has one, so the score of 5 never reaches the callback.
  const Case cases[] = {
      {"hash last and right", signed_ok, *parse_form(signed_ok)},
      {"line break after the digest", signed_ok + "\n", {{"ok", "0"}}},
      {"line break keeps the answer's error", sign_answer(secret, "ok=0&error=gone") + "\n",
       {{"ok", "0"}, {"error", "gone"}}},
      {"hash not last", "ok=1&score=5&hash=" + digest + "&x=1", {{"ok", "0"}}},
      {"no hash", "ok=1&error=unsigned", {{"ok", "0"}, {"error", "unsigned"}}},
      {"signed with another secret", sign_answer("not the secret", "ok=1"), {{"ok", "0"}}},
      {"not form fields at all", "<html>maintenance</html>", {{"ok", "0"}}},
      {"empty body", "", {{"ok", "0"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    service.script([&](const auto&) { return ScriptedAnswer{200, c.answer}; });
    auto answers = call_and_deliver("get_client_config");
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0], c.expected);
  }
}

TEST_F(ZelmoApiTest, NetworkFailuresBecomeOkMinusOne) {
  // The body is correctly signed with ok=1, yet status 502 makes the request count as failed: the
  // status outweighs the content.
  service.script([&](const auto&) { return ScriptedAnswer{502, sign_answer(service.secret(), "ok=1")}; });
  auto answers = call_and_deliver("get_server_status");
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0], (FormFields{{"ok", "-1"}}));

  api->set_url_apicall("http://127.0.0.1:1/dbfunc2.php");  // nothing listens there
  answers = call_and_deliver("get_server_status");
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0], (FormFields{{"ok", "-1"}}));
}

TEST_F(ZelmoApiTest, AVerifiedFatalFailureRunsTheHookFirstAndArrivesUnchanged) {
  // The signature is right here, so the answer passes as verified and its fatal field takes
  // effect.
  const std::string answer = sign_answer(service.secret(), "ok=0&fatal=1&error=banned");
  service.script([&](const auto&) { return ScriptedAnswer{200, answer}; });
  std::vector<std::string> events;
  api->set_destroy_game_callback([&](const std::string& error) { events.push_back("hook:" + error); });
  auto result = api->call("login", {{"username", "x"}, {"password", "y"}}, [&](const FormFields& a) {
    events.push_back("callback");
    // The hook does not alter the answer: the callback still gets each field, fatal and hash
    // included.
    EXPECT_EQ(a, *parse_form(answer));
  });
  ASSERT_TRUE(result.sent);
  settle();
  EXPECT_EQ(events, (std::vector<std::string>{"hook:banned", "callback"}));
}

TEST_F(ZelmoApiTest, SessionFunctionsWithoutASessionSendNothing) {
  // The web service is down while the session is being opened.
  api->set_url_apicall("http://127.0.0.1:1/dbfunc2.php");
  int opened = 0;
  api->set_session_opened_callback([&] { ++opened; });
  api->open_session(7);
  settle();
  // The opening request failed on the network, so no key was received and the opened callback did
  // not run.
  EXPECT_FALSE(api->session_is_open());
  EXPECT_EQ(opened, 0);

  api->set_url_apicall(service.url());
  int checks = 0;
  api->set_security_check_callback([&] { ++checks; });
  bool answered = false;
  auto result = api->call("add_score", {{"player_id", "7"}, {"score", "3"}}, [&](const auto&) { answered = true; });
  // The call is refused before anything is posted. The caller learns this from the result, while
  // its answer callback stays silent.
  EXPECT_FALSE(result.sent);
  EXPECT_EQ(result.error, "Session acik degil. Ilk once api.open_session()'i cagirmak gerek.");
  // The security check callback runs once for the refused call.
  EXPECT_EQ(checks, 1);
  EXPECT_EQ(http.in_flight(), 0u);
  settle();
  EXPECT_FALSE(answered);
  EXPECT_TRUE(service.received().empty());
  EXPECT_EQ(api->session_queue(), 0);  // nothing sent, nothing counted
}

TEST_F(ZelmoApiTest, FailedOpeningsKeepTheSessionClosed) {
  struct Case {
    const char* name;
    std::string answer;
    std::string session_error;
  };
  const std::string secret = service.secret();
  // The last two answers claim ok=1 with a key and a number but carry no hash. They are treated as
  // ok=0, so the key is not taken over; their error text, if present, is still reported.
  const Case cases[] = {
      {"the server's error", sign_answer(secret, "ok=0&error=not logged in"), "not logged in"},
      {"a refused signature with an error", "ok=1&session_key=forged&queue=9&error=forged", "forged"},
      {"a refused signature without one", "ok=1&session_key=forged&queue=9", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new client for each case keeps one case's error text out of the next.
    make_api();
    service.script([&](const auto&) { return ScriptedAnswer{200, c.answer}; });
    api->open_session(7);
    settle();
    EXPECT_FALSE(api->session_is_open());
    EXPECT_EQ(api->session_key(), "");
    EXPECT_EQ(api->session_returned_error(), c.session_error);
  }
}

TEST_F(ZelmoApiTest, AnswersToAReplacedClientAreDropped) {
  bool answered = false;
  auto result = api->call("get_client_config", {}, [&](const auto&) { answered = true; });
  ASSERT_TRUE(result.sent);
  make_api();  // a new setup pass replaces the client; the old answer is still queued
  // The HTTP client still counts the old request, so settle waits until its answer has come back.
  // The flag is therefore checked after the moment a callback would have run.
  settle();
  EXPECT_FALSE(answered);
}

}  // namespace
}  // namespace boomgrid

namespace boomgrid {
namespace {

// A request stays counted until its answer or failure has come back, in
// whichever order the answers arrive; one that was never sent is not counted.
TEST(ZelmoApiInFlight, CountsSentRequestsUntilTheirAnswerComesBack) {
  // This poster answers when told to, which keeps both requests pending and lets the second be
  // answered before the first.
  testing::RecordingPoster poster;
  ZelmoApi api(poster, default_signing_inputs(), [] { return 0.5; });
  api.set_url_apicall("http://127.0.0.1:1/");
  EXPECT_EQ(api.requests_in_flight(), 0);
  (void)api.call("login", {{"username", "ada"}}, [](const FormFields&) {});
  (void)api.call("register", {{"username", "ada"}}, [](const FormFields&) {});
  EXPECT_FALSE(api.call("add_score", {{"score", "1"}}, [](const FormFields&) {}).sent);  // no session yet
  // Two were sent; the refused add_score adds nothing.
  EXPECT_EQ(api.requests_in_flight(), 2);
  poster.answer(1, "ok=1");  // unsigned: refused, but answered all the same
  EXPECT_EQ(api.requests_in_flight(), 1);
  // The stored callback is run directly because answer() can report just a 200. A failed request
  // must lower the count in the same way.
  auto done = std::move(poster.posts.at(0).done);
  done(HttpAnswer{.ok = false, .status = 0, .body = {}, .error = "refused"});
  EXPECT_EQ(api.requests_in_flight(), 0);
}

}  // namespace
}  // namespace boomgrid
