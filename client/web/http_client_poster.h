/*
 * Adapts HttpClient to HttpPoster, handing each result to `done` as an HttpAnswer.
 */
#pragma once
// The platform's HttpClient as the web API client's poster.
#include <utility>

#include "client/platform/http_client.h"
#include "client/web/http_poster.h"

namespace boomgrid {

class HttpClientPoster final : public HttpPoster {
 public:
  explicit HttpClientPoster(HttpClient& client) : client_(client) {}

  // The callback captures `done` alone, not this poster, so it does not need the poster to be
  // alive.
  void post_form(const std::string& url, std::string body, Done done) override {
    (void)client_.post_form(url, std::move(body), [done = std::move(done)](HttpResult result) {
      done(HttpAnswer{.ok = result.ok, .status = result.status, .body = std::move(result.body),
                      .error = std::move(result.error)});
    });
  }

 private:
  // Not owned; must outlive this poster.
  HttpClient& client_;
};

}  // namespace boomgrid
