// libFuzzer target: bytes as they arrive on a connection of the web service,
// read the way the HTTP front and the API read them. Beast's request parser
// with the service's limits takes request after request; each one's target
// becomes path and query, its body the API fields (with the service's field
// bounds), and the fields go through the checks the handlers apply. The input
// is also read as a bare form body. Whatever the bytes: no crash, no
// undefined behaviour, and every form that reads back encodes to the same
// fields again.
#include <utility>  // Boost 1.74 Asio uses std::exchange without including it
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http.hpp>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string_view>

#include "common/form_fields.h"
#include "server/web/api/field_rules.h"
#include "server/web/http/request_target.h"

namespace {

namespace beast = boost::beast;
namespace http = beast::http;
using namespace boomgrid;
using namespace boomgrid::web;

constexpr std::size_t body_limit = 8'192;  // the service's default max_body_bytes
constexpr std::size_t field_limit = 1'024;  // and max_field_bytes

void require(bool condition) {
  if (!condition) std::abort();
}

void check_round_trip(const FormFields& fields) {
  const std::optional<FormFields> again = parse_form(encode_form(fields));
  require(again.has_value() && again->pairs() == fields.pairs());
}

void read_api_fields(std::string_view body) {
  const RequestFields read = read_request_fields(body, field_limit);
  if (!read.fields) {
    require(!read.refusal.empty());
    return;
  }
  check_round_trip(*read.fields);
  for (const auto& [name, value] : read.fields->pairs()) require(name.size() <= 64 && value.size() <= field_limit);
  constexpr std::int64_t wide = std::numeric_limits<std::int64_t>::max() / 2;
  for (std::string_view name : {"session_queue", "user_id", "player_id", "score", "count", "shop_id"}) {
    if (auto number = integer_field(*read.fields, name, -wide, wide)) require(*number >= -wide && *number <= wide);
  }
  (void)username_problem(read.fields->value_or("username"));
  (void)password_problem(read.fields->value_or("password"));
  (void)email_problem(read.fields->value_or("email"));
}

void read_requests(std::string_view bytes) {
  if (bytes.empty()) return;
  beast::flat_buffer buffer;
  auto room = buffer.prepare(bytes.size());
  std::memcpy(room.data(), bytes.data(), bytes.size());
  buffer.commit(bytes.size());
  for (int requests = 0; requests < 16 && buffer.size() > 0; ++requests) {
    http::request_parser<http::string_body> parser;
    parser.body_limit(body_limit);
    parser.header_limit(request_header_limit);
    parser.eager(true);
    beast::error_code ec;
    std::size_t used = parser.put(buffer.data(), ec);
    while (!ec && used > 0 && !parser.is_done()) {
      buffer.consume(used);
      used = parser.put(buffer.data(), ec);
    }
    if (ec == http::error::need_more) parser.put_eof(ec);
    if (ec || !parser.is_done()) return;
    buffer.consume(used);
    const auto& message = parser.get();
    HttpRequest request;
    const std::string_view target(message.target().data(), message.target().size());
    if (!read_target(target, request)) continue;
    require(request.path.size() <= target.size());
    check_round_trip(request.query);
    read_api_fields(message.body());
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  read_requests(bytes);
  read_api_fields(bytes);
  return 0;
}
