#pragma once
// A request and its answer as the service sees them, apart from the HTTP
// library that carries them.
#include <string>

#include "common/form_fields.h"

namespace boomgrid::web {

struct HttpRequest {
  std::string method;          // "GET", "POST", ...
  std::string path;            // without the query
  FormFields query;            // the fields after "?" (none when unreadable)
  std::string body;
  std::string peer_address;    // the connecting address
  std::string forwarded_for;   // X-Forwarded-For, read only from trusted proxies
};

enum class RequestOutcome { ok, refused, client_error, server_error };

struct HttpResponse {
  int status = 200;
  std::string content_type = "text/plain; charset=utf-8";
  std::string body;
  std::string log_detail;      // what the request log adds after the status
  std::string request_id;      // sent back as X-Request-Id; names the request in the log
  std::string route = "other"; // the metrics' name of what was asked (bounded set)
  RequestOutcome outcome = RequestOutcome::ok;
  bool logged = true;          // health checks and scrapes stay out of the request log
};

}  // namespace boomgrid::web
