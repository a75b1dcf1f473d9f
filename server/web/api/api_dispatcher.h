#pragma once
// "dbfunc2.php": checks the request's signature, reads the form fields,
// checks the session where the function needs one, runs the function and
// signs the answer. Every answer, a refusal included, is signed, so the
// client can tell the service's refusal from a forged one.
#include <string>
#include <string_view>

#include "common/request_signature.h"
#include "server/web/api/api_services.h"

namespace boomgrid::web {

struct ApiOutcome {
  std::string body;    // the signed answer
  std::string detail;  // function, ok and refusal reason, for the request log
  std::string_view function = "unknown";  // a known function's name, for the metrics
  bool ok = false;                        // the answer says ok=1
  bool storage_failed = false;            // the database failed (the answer asks to try again)
  std::string storage_error;              // what it said, for the log (no secrets)
};

class ApiDispatcher {
 public:
  ApiDispatcher(ApiServices& services, std::string secret);

  [[nodiscard]] ApiOutcome answer(std::string_view function, std::string_view signature, std::string_view body,
                                  const std::string& address);

 private:
  [[nodiscard]] std::string sign(const FormFields& answer) const;

  ApiServices& services_;
  Signer signer_;
};

}  // namespace boomgrid::web
