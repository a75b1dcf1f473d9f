#pragma once
// What the web API client needs from HTTP: one form POST whose completion
// arrives later, on the event thread, exactly once. The platform's HTTP
// client sits behind it in the game; tests may put a loopback server or a
// fake behind it.
#include <functional>
#include <string>

namespace boomgrid {

struct HttpAnswer {
  bool ok = false;   // false: the request failed on the way (no answer)
  long status = 0;   // the HTTP status when an answer came
  std::string body;
  std::string error;  // what went wrong on the way, for the trace
};

class HttpPoster {
 public:
  using Done = std::function<void(HttpAnswer)>;
  virtual ~HttpPoster() = default;
  // POSTs `body` as application/x-www-form-urlencoded to `url`.
  virtual void post_form(const std::string& url, const std::string& body, Done done) = 0;
};

}  // namespace boomgrid
