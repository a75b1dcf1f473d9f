/*
 * Splits a target at its first question mark, so "/a?b?c" gives path "/a" and query text "b?c"; an
 * overlong target leaves the request untouched.
 */
#include "server/web/http/request_target.h"

namespace boomgrid::web {

bool read_target(std::string_view target, HttpRequest& request) {
  if (target.size() > max_target_length) return false;
  const size_t question = target.find('?');
  request.path = std::string(target.substr(0, question));
  request.query = question == std::string_view::npos
                      ? FormFields{}
                      : parse_form(target.substr(question + 1)).value_or(FormFields{});
  return true;
}

}  // namespace boomgrid::web
