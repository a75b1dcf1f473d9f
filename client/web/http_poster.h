#pragma once
// What the web API client needs from HTTP: one form POST whose completion
// arrives later, on the event thread, exactly once. The platform's HttpClient
// sits behind it in the game (http_client_poster.h); keeping this interface
// apart spares every user of the web client the platform's I/O headers.
#include <functional>
#include <string>

namespace boomgrid {

struct HttpAnswer {
  bool ok = false;   // an answer arrived with a 2xx status
  long status = 0;   // 0 when no answer arrived at all
  std::string body;
  std::string error;  // why ok is false, for the trace
};

class HttpPoster {
 public:
  using Done = std::function<void(HttpAnswer)>;
  virtual ~HttpPoster() = default;
  // POSTs `body` as application/x-www-form-urlencoded to `url`.
  virtual void post_form(const std::string& url, std::string body, Done done) = 0;
};

}  // namespace boomgrid
