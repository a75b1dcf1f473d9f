#pragma once
// HTTP GET and form POST over the loop's curl multi handle. Answers arrive as
// values on the loop thread; a client that is destroyed cancels what it still
// has in flight and calls nothing afterwards.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "client/platform/event_loop.h"

namespace boomgrid {

struct HttpResult {
  bool ok = false;   // the answer arrived with a 2xx status
  long status = 0;   // 0 when no answer arrived at all
  std::string body;  // also kept for non-2xx answers
  std::string error; // why ok is false; empty when ok
};

using HttpCallback = std::function<void(HttpResult)>;

struct HttpOptions {
  bool verify_tls = true;
  long connect_timeout_ms = 10000;
  long timeout_ms = 30000;  // whole request, real time
  size_t max_body_bytes = 16u << 20;
  int max_redirects = 5;
  std::string user_agent = "boomgrid";
};

class HttpClient {
 public:
  using RequestId = uint64_t;

  explicit HttpClient(EventLoop& loop, HttpOptions options = {});
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  // Both return at once; the callback runs later on the loop, never inside
  // the call, also when the request cannot even start.
  RequestId get(std::string_view url, HttpCallback callback);
  // body is already form-encoded (see common/form_fields.h).
  RequestId post_form(std::string_view url, std::string body, HttpCallback callback);
  // Drops a request; its callback will not run. False if it already finished.
  bool cancel(RequestId id);
  [[nodiscard]] size_t in_flight() const { return requests_.size(); }

 private:
  struct Request;

  RequestId start(std::string_view url, std::string* post_body, HttpCallback callback);
  void finish(RequestId id, int curl_result);
  void fail_later(RequestId id, std::string error);

  EventLoop& loop_;
  HttpOptions options_;
  std::unordered_map<RequestId, std::unique_ptr<Request>> requests_;
  RequestId next_id_ = 1;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);  // for posted completions
};

}  // namespace boomgrid
