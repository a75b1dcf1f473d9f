/*
 * Sends signed form posts to the web service and turns each reply into fields for a callback. call
 * numbers and encodes the fields, address_for signs that encoded body, and the reply comes back
 * through call_complete, which tells network failures, refused answers and verified fields apart.
 * open_session takes the same path, and session_opened stores the key and counter that later calls
 * put in their bodies.
 */
#include "client/web/zelmo_api.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdio>
#include <utility>

#include "common/percent_codec.h"
#include "common/web_functions.h"

namespace boomgrid {
namespace {

bool answered(const HttpAnswer& answer) { return answer.ok && answer.status >= 200 && answer.status < 300; }

FormFields network_failure() { return FormFields{{"ok", "-1"}}; }

// ok 0, with the error text the refused answer carried, if any.
FormFields refused_answer(std::string_view body) {
  // Only the error text is taken from the refused body. ok stays 0 whatever the body says, and
  // hash is left out, which session_opened relies on.
  FormFields made_up{{"ok", "0"}};
  auto parsed = parse_form(body);
  if (!parsed) return made_up;
  if (auto error = parsed->get("error")) made_up.set("error", *error);
  return made_up;
}

std::string fraction_text(double fraction) {
  // NaN, infinite and out-of-range values become 0, so the text has one digit before the point:
  // 0.25 gives 0.2500000000000000, well within the buffer.
  if (!std::isfinite(fraction) || fraction < 0 || fraction > 1) fraction = 0;
  std::array<char, 32> text{};
  std::snprintf(text.data(), text.size(), "%.16f", fraction);
  return text.data();
}

// The request number after the server's last one, as a 32-bit counter.
int32_t next_after(double queue) {
  if (!std::isfinite(queue)) queue = 0;
  // Clamped before the cast, because converting a double outside the int32 range is undefined.
  // 41.7 floors to 41 and gives 42; 2147483647 wraps to -2147483648.
  queue = std::clamp(std::floor(queue), double(INT32_MIN), double(INT32_MAX));
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<int32_t>(queue)) + 1u);
}

}  // namespace

std::string lobbex_generate_fashfosh(const SigningInputs& inputs) { return generate_signing_secret(inputs); }

bool function_needs_session(std::string_view function) { return web_function_needs_session(function); }

ZelmoApi::ZelmoApi(HttpPoster& http, const SigningInputs& signing, RandomFraction rnd, Trace trace)
    : http_(http), secret_(lobbex_generate_fashfosh(signing)), rnd_(std::move(rnd)), trace_(std::move(trace)) {}

ApiCallResult ZelmoApi::call(std::string_view function, FormFields fields, ApiAnswerCallback callback) {
  if (security_check_hook_) security_check_hook_();
  if (!session_open_ && function_needs_session(function)) {
    trace_line(trace_, "web: " + std::string(function) + " not sent: " + std::string(kSessionNotOpenError));
    return {.sent = false, .error = std::string(kSessionNotOpenError)};
  }
  if (function != "get_session") {
    // Both fields go in before encoding, so the signature covers them. The number is used up even
    // if the request then fails.
    fields.set("session_queue", take_request_number());
    fields.set("session_key", session_key_);
  }
  const std::string body = encode_form(fields);
  const std::string url = address_for(function, body);
  auto loader = std::make_shared<ApiLoader>(std::string(function), std::move(callback));
  trace_line(trace_, "web: " + loader->function() + " sent");
  // The poster may answer at once; nothing of this client is touched after
  // post_form, since the callback may replace the client.
  ++requests_in_flight_;
  // The client may be gone when the answer comes, so the lambda tests alive before using this, and
  // traces a dropped answer through its own copy.
  http_.post_form(url, body, [this, alive = std::weak_ptr<int>(alive_), trace = trace_, loader](HttpAnswer answer) {
    if (alive.expired()) {
      trace_line(trace, "web: " + loader->function() + " answered after its client was replaced; dropped");
      return;
    }
    --requests_in_flight_;
    call_complete(*loader, answer);
  });
  return {.sent = true, .error = {}};
}

int32_t ZelmoApi::take_request_number() {
  const int32_t number = session_queue_;
  // Wraps like the 32-bit counter it is instead of overflowing.
  session_queue_ = static_cast<int32_t>(static_cast<uint32_t>(session_queue_) + 1u);
  return number;
}

std::string ZelmoApi::address_for(std::string_view function, const std::string& body) const {
  std::string url = apiurl_;
  url += "?func=";
  url += percent_encode(function);
  url += "&hash=";
  url += sign_text(secret_, body);
  url += "&rnd=";
  url += fraction_text(rnd_ ? rnd_() : 0.0);
  return url;
}

void ZelmoApi::call_complete(ApiLoader& loader, const HttpAnswer& answer) {
  if (!answered(answer)) {
    trace_line(trace_, "web: " + loader.function() + " failed on the network (status " +
                           std::to_string(answer.status) + "): " + answer.error);
    loader.deliver(network_failure());
    return;
  }
  auto verified = verify_answer(secret_, answer.body);
  if (!verified) {
    trace_line(trace_, "web: " + loader.function() + " answer refused: signature missing, wrong or not last");
    loader.deliver(refused_answer(answer.body));
    return;
  }
  // A missing ok or fatal reads as NaN, which equals nothing, so both must be present for the hook
  // to run.
  if (verified->number_or("ok", NAN) == 0 && verified->number_or("fatal", NAN) == 1) {
    trace_line(trace_, "web: " + loader.function() + " answered a fatal failure");
    // A copy: the hook may end the game and replace this client.
    auto hook = destroy_game_hook_;
    if (hook) hook(verified->value_or("error"));
  }
  loader.deliver(*verified);
}

void ZelmoApi::open_session(long long user_id) {
  FormFields fields;
  fields.set("user_id", user_id);
  // get_session needs no session, so it is always sent.
  (void)call("get_session", std::move(fields),
             [this, alive = std::weak_ptr<int>(alive_)](const FormFields& answer) {
               // Checked again here, because the fatal-failure hook in call_complete can replace
               // the client just before this callback runs.
               if (!alive.expired()) session_opened(answer);
             });
}

void ZelmoApi::session_opened(const FormFields& answer) {
  // Only the server's own answers carry `hash`; the failures made up here
  // (a refused signature, the network) never open a session.
  const bool verified = answer.has("hash");
  // A refused answer's error text is kept too; a network failure carries none and leaves
  // session_error_ as it was.
  if (auto error = answer.get("error")) {
    session_error_ = *error;
    trace_line(trace_, "web: session not opened");
    return;
  }
  if (!verified) {
    trace_line(trace_, "web: session not opened");
    return;
  }
  session_key_ = answer.value_or("session_key");
  // A queue of 41 makes the next request carry 42; a missing one counts as 0, so numbering starts
  // at 1.
  session_queue_ = next_after(answer.number_or("queue", 0));
  session_open_ = true;
  trace_line(trace_, "web: session opened");
  auto hook = session_opened_hook_;
  if (hook) hook();
}

}  // namespace boomgrid
