#pragma once
// A poster for tests that notes what is sent and answers only when told.
#include <string>
#include <utility>
#include <vector>

#include "client/web/http_poster.h"

namespace boomgrid::testing {

class RecordingPoster final : public HttpPoster {
 public:
  struct Post {
    std::string url;
    std::string body;
    Done done;
  };
  void post_form(const std::string& url, std::string body, Done done) override {
    posts.push_back({url, std::move(body), std::move(done)});
  }
  // Answers post `i` with a 200 and `body`.
  void answer(size_t i, std::string body) {
    auto done = std::move(posts.at(i).done);
    done(HttpAnswer{.ok = true, .status = 200, .body = std::move(body), .error = {}});
  }
  std::vector<Post> posts;
};

}  // namespace boomgrid::testing
