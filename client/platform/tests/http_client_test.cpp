/*
 * Exercises the HTTP client against a real loopback server while the loop runs on a manual clock.
 * Requests are answered on the server's threads, but results reach the test only through callbacks
 * run by the loop, so each test starts a request and then runs the loop until its callback has
 * stored something. The /slow route holds its answer until the test releases it, which pins a
 * request in flight for the cancel, destroy and time-out cases.
 */
#include "client/platform/http_client.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <optional>

#include "client/platform/tests/loopback_http_server.h"

namespace boomgrid {
namespace {

struct HttpClientTest : ::testing::Test {
  testing::LoopbackHttpServer server;
  ManualClock clock;
  EventLoop loop{clock};
  std::promise<void> release_slow;
  // Shared, so that several /slow handlers can wait on it and one set_value() frees them all.
  std::shared_future<void> slow_released = release_slow.get_future().share();
  // Atomic because the server's threads count up while the test thread reads.
  std::atomic<int> slow_requests{0};

  void SetUp() override {
    auto& routes = server.routes();
    routes.Get("/hello", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("hello there", "text/plain");
    });
    routes.Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
      res.set_content(req.get_header_value("Content-Type") + "|" + req.body, "text/plain");
    });
    routes.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
      res.status = 404;
      res.set_content("no such page", "text/plain");
    });
    routes.Get("/big", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(std::string(4096, 'x'), "text/plain");
    });
    routes.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
      ++slow_requests;
      slow_released.wait();
      res.set_content("late", "text/plain");
    });
    server.start();
  }
  void TearDown() override {
    // The release comes first: a handler still waiting in /slow would keep server.stop() from
    // joining. A promise can be set only once, so a test that has released it already must put a
    // new one in its place.
    release_slow.set_value();
    server.stop();
  }

  HttpResult fetch(HttpClient& client, const std::string& path) {
    std::optional<HttpResult> result;
    client.get(server.url(path), [&](HttpResult r) { result = std::move(r); });
    EXPECT_TRUE(loop.run_until([&] { return result.has_value(); }, 10000));
    // After a time-out there is no result, and the caller gets a default one instead of an
    // exception.
    return result.value_or(HttpResult{});
  }
};

TEST_F(HttpClientTest, GetAnswersAndFailuresAreValues) {
  HttpClient client(loop);
  const HttpResult hello = fetch(client, "/hello");
  EXPECT_TRUE(hello.ok);
  EXPECT_EQ(hello.status, 200);
  EXPECT_EQ(hello.body, "hello there");
  EXPECT_EQ(hello.error, "");

  const HttpResult missing = fetch(client, "/missing");
  EXPECT_FALSE(missing.ok);
  EXPECT_EQ(missing.status, 404);
  EXPECT_EQ(missing.body, "no such page");
  EXPECT_NE(missing.error, "");
  EXPECT_EQ(client.in_flight(), 0u);
}

TEST_F(HttpClientTest, PostSendsAFormBody) {
  HttpClient client(loop);
  std::optional<HttpResult> result;
  client.post_form(server.url("/echo"), "func=login&name=a%20b",
                   [&](HttpResult r) { result = std::move(r); });
  ASSERT_TRUE(loop.run_until([&] { return result.has_value(); }, 10000));
  EXPECT_TRUE(result->ok);
  // The route echoes the content type and the raw body, so this also shows that %20 travels as
  // given, neither decoded nor escaped again.
  EXPECT_EQ(result->body, "application/x-www-form-urlencoded|func=login&name=a%20b");
}

TEST_F(HttpClientTest, UnreachableServerAndRefusedAddressesFailLater) {
  // Taken while the server runs, so the URL names a port that was really bound; once the server
  // has stopped nobody listens there.
  const std::string closed_url = server.url("/hello");
  server.stop();
  HttpClient client(loop);
  struct Case {
    std::string url;
  };
  for (const Case& c : {Case{closed_url}, Case{"ftp://127.0.0.1/file"}, Case{"not a url"}}) {
    std::optional<HttpResult> result;
    client.get(c.url, [&](HttpResult r) { result = std::move(r); });
    // Even an address that can be refused at once reports through the loop, so a caller may finish
    // its own set-up after get() returns.
    EXPECT_FALSE(result.has_value()) << "callback ran inside get() for " << c.url;
    ASSERT_TRUE(loop.run_until([&] { return result.has_value(); }, 10000)) << c.url;
    EXPECT_FALSE(result->ok) << c.url;
    EXPECT_EQ(result->status, 0) << c.url;
    EXPECT_NE(result->error, "") << c.url;
  }
}

TEST_F(HttpClientTest, OversizedAnswerIsRefused) {
  HttpOptions options;
  // /big answers with 4096 bytes, well over this limit.
  options.max_body_bytes = 1000;
  HttpClient client(loop, options);
  const HttpResult big = fetch(client, "/big");
  EXPECT_FALSE(big.ok);
  EXPECT_NE(big.error.find("larger"), std::string::npos) << big.error;
}

TEST_F(HttpClientTest, CancelledAndDestroyedClientsCallNothing) {
  int calls = 0;
  auto client = std::make_unique<HttpClient>(loop);
  const auto id = client->get(server.url("/slow"), [&](HttpResult) { ++calls; });
  client->get(server.url("/slow"), [&](HttpResult) { ++calls; });
  // Waits until both handlers have been entered, so that the cancel and the destruction hit
  // requests the server is already working on.
  ASSERT_TRUE(loop.run_until([&] { return slow_requests == 2; }, 10000));
  EXPECT_TRUE(client->cancel(id));
  EXPECT_FALSE(client->cancel(id));
  EXPECT_EQ(client->in_flight(), 1u);
  client.reset();
  release_slow.set_value();
  release_slow = {};  // TearDown sets the fresh promise
  // Gives the released answers time to come in; a callback that was wrongly kept would count up
  // here.
  loop.run_for(500);
  EXPECT_EQ(calls, 0);
}

TEST_F(HttpClientTest, ACallbackMayDestroyItsClient) {
  auto client = std::make_unique<HttpClient>(loop);
  int calls = 0;
  auto destroy = [&](HttpResult) {
    ++calls;
    // Runs inside the client's own callback, so the client must not touch its members after
    // calling it.
    client.reset();
  };
  // Whichever answer comes first ends the client; the other never reports.
  client->get(server.url("/hello"), destroy);
  client->get(server.url("/missing"), destroy);
  ASSERT_TRUE(loop.run_until([&] { return calls > 0; }, 10000));
  loop.run_for(200);
  EXPECT_EQ(calls, 1);
}

// On a manual clock, a virtual time-out must not overtake a real answer: the
// loop waits for outstanding requests before it jumps virtual time.
TEST_F(HttpClientTest, ManualClockWaitsForRealAnswersBeforeVirtualTimeOuts) {
  HttpClient client(loop);
  std::optional<HttpResult> result;
  bool timed_out = false;
  loop.set_frame_handler([] {});
  // The time-out is a virtual 10 s away, which a manual clock could jump to in an instant while
  // the server still holds the request.
  loop.add_timer(10000, false, [&] { timed_out = true; });
  client.get(server.url("/slow"), [&](HttpResult r) { result = std::move(r); });
  ASSERT_TRUE(loop.run_until([&] { return slow_requests == 1; }, 60000));
  release_slow.set_value();
  release_slow = {};
  // Ends on whichever comes first, so the checks below tell a real answer from an overtaking
  // time-out.
  ASSERT_TRUE(loop.run_until([&] { return result.has_value() || timed_out; }, 60000));
  EXPECT_TRUE(result.has_value());
  EXPECT_FALSE(timed_out);
  EXPECT_LT(clock.now_ms(), 10000);
}

}  // namespace
}  // namespace boomgrid
