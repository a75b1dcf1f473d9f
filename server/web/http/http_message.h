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

struct HttpResponse {
  int status = 200;
  std::string content_type = "text/plain; charset=utf-8";
  std::string body;
  std::string log_detail;      // what the request log adds after the status
};

}  // namespace boomgrid::web
