/*
 * Drives the loader against a fake network and a real ImageStore, without any traffic. A fetch
 * puts an address and its answer callback into PendingFetches; the test then answers by calling
 * that callback with a success flag and the file bytes. The loader hands the bytes to the store
 * and tells the waiting callers true or false. Everything runs synchronously, so results can be
 * checked right after the answer.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "client/platform/render/http_image_loader.h"
#include "client/platform/render/image_store.h"
#include "test_pictures.h"

namespace boomgrid {
namespace {

// Holds every request until the test answers it.
struct PendingFetches {
  // In the order the loader asked, so asked[0] answers the first request that was really sent.
  std::vector<std::pair<std::string, std::function<void(bool, std::string)>>> asked;
  HttpImageLoader::Fetch hook() {
    // The hook holds a pointer to this object, so net has to outlive the use of the hook.
    return [this](const std::string& url, std::function<void(bool, std::string)> done) { asked.emplace_back(url, std::move(done)); };
  }
};

TEST(HttpImageLoaderTest, OneRequestServesEveryoneWaitingForTheAddress) {
  ImageStore store("/nonexistent");
  PendingFetches net;
  HttpImageLoader loader(store, net.hook());
  std::vector<bool> results;
  const std::string url = "http://host/badge_image.php?img=4";
  loader.fetch(url, [&](bool ok) { results.push_back(ok); });
  // Asked while the first request is still open, so this caller joins it and no second request
  // goes out.
  loader.fetch(url, [&](bool ok) { results.push_back(ok); });
  ASSERT_EQ(net.asked.size(), 1u);
  EXPECT_EQ(loader.in_flight(), 1u);
  net.asked[0].second(true, testing::png_bytes(24, 24, 0xffaa0000));
  EXPECT_EQ(results, (std::vector<bool>{true, true}));
  EXPECT_EQ(store.info(url).w, 24);
  EXPECT_EQ(loader.in_flight(), 0u);

  loader.fetch(url, [&](bool ok) { results.push_back(ok); });  // already there: no request
  EXPECT_EQ(net.asked.size(), 1u);
  // The third result is there at once: for a picture already in the store the callback runs inside
  // fetch.
  EXPECT_EQ(results.size(), 3u);
}

TEST(HttpImageLoaderTest, FailuresAndUndecodableAnswersReportFalse) {
  ImageStore store("/nonexistent");
  PendingFetches net;
  HttpImageLoader loader(store, net.hook());
  std::map<std::string, bool> results;
  for (const char* url : {"http://host/img/flag/xx.png", "http://host/img/flag/yy.png"}) {
    // url is captured by value because the loop variable changes and ends before the answers come.
    loader.fetch(url, [&results, url](bool ok) { results[url] = ok; });
  }
  net.asked[0].second(false, "");
  // The transfer itself succeeds here; only decoding can tell that this is no picture.
  net.asked[1].second(true, "<html>404</html>");
  EXPECT_FALSE(results.at("http://host/img/flag/xx.png"));
  EXPECT_FALSE(results.at("http://host/img/flag/yy.png"));
  loader.fetch("http://host/img/flag/xx.png", nullptr);  // a failure is asked again next time
  EXPECT_EQ(net.asked.size(), 3u);
}

TEST(HttpImageLoaderTest, AnAnswerAfterTheLoaderIsGoneCallsNothing) {
  ImageStore store("/nonexistent");
  PendingFetches net;
  bool called = false;
  {
    // The inner scope destroys the loader while net still holds its answer callback, which is then
    // called.
    HttpImageLoader loader(store, net.hook());
    loader.fetch("http://host/late.png", [&](bool) { called = true; });
  }
  net.asked[0].second(true, testing::png_bytes(2, 2, 0xff000000));
  EXPECT_FALSE(called);
}

}  // namespace
}  // namespace boomgrid
