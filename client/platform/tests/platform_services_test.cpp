/*
 * Builds the headless set of platform services and checks that they work as one: the HTTP client
 * answers on the shared loop, and handler failures, analytics and opened links all end up in the
 * same trace. The test takes the Platform view from the services object and then uses only that
 * view, as a caller would.
 */
#include "client/platform/platform_services.h"

#include <gtest/gtest.h>

#include <optional>

#include "client/platform/settings_store.h"
#include "client/platform/silent_audio.h"
#include "client/platform/tests/loopback_http_server.h"
#include "client/platform/tests/temp_dir.h"

namespace boomgrid {
namespace {

TEST(PlatformServices, HeadlessServicesShareOneLoopClockAndTrace) {
  testing::TempDir dir;
  testing::LoopbackHttpServer server;
  server.routes().Get("/geoip.php", [](const httplib::Request&, httplib::Response& res) {
    res.set_content("de", "text/plain");
  });
  server.start();

  ServiceOptions options;
  options.manual_clock = true;
  // Neither folder level exists yet; data_dir_ready() below shows that the services created them.
  options.data_dir = dir.path() / "data" / "boomgrid";
  auto services = make_headless_services(options);
  std::vector<std::string> trace;
  services->set_trace([&](std::string_view line) { trace.emplace_back(line); });
  ASSERT_NE(services->manual_clock(), nullptr);
  EXPECT_TRUE(services->data_dir_ready());

  Platform platform = services->platform();
  // Addresses are compared, so a copy of the loop or clock would fail.
  EXPECT_EQ(&platform.loop, &services->loop());
  EXPECT_EQ(&platform.clock, &services->clock());
  EXPECT_EQ(platform.stage, nullptr);
  EXPECT_NE(dynamic_cast<SilentAudio*>(&platform.audio), nullptr);

  // A settings store opens where the platform says, and the HTTP client
  // answers on the platform's loop.
  SettingsStore store = SettingsStore::open(platform.data_dir, "quaxel_shared_obj");
  EXPECT_TRUE(store.write("selected_language", "Turkish"));
  std::optional<HttpResult> flag;
  platform.http.get(server.url("/geoip.php"), [&](HttpResult r) { flag = std::move(r); });
  // The limit is in virtual time, while the answer comes from a real server.
  ASSERT_TRUE(platform.loop.run_until([&] { return flag.has_value(); }, 10000));
  EXPECT_EQ(flag->body, "de");

  // Due at 1 ms, so the run_for(10) below reaches it; the exception must end in the trace and not
  // escape from the loop.
  platform.loop.add_timer(1, false, [] { throw std::runtime_error("handler failure"); });
  platform.analytics.start_session("ANALYTICSKEY0123456");
  EXPECT_TRUE(platform.links.open("https://example.com/more-games"));
  platform.loop.run_for(10);
  auto traced = [&](std::string_view text) {
    return std::any_of(trace.begin(), trace.end(),
                       [&](const std::string& line) { return line.find(text) != std::string::npos; });
  };
  EXPECT_TRUE(traced("handler failure"));
  EXPECT_TRUE(traced("Analytics: session started"));
  EXPECT_TRUE(traced("https://example.com/more-games"));
  EXPECT_FALSE(traced("ANALYTICSKEY0123456")) << "the analytics key is not traced";
}

}  // namespace
}  // namespace boomgrid
