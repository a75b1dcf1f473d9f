#pragma once
// The game's one client of its web service. A call sends a named function
// with form fields as a signed POST, checks the signature of the answer, and
// hands the callback either the server's fields or a failure made up here:
// ok 0 (the answer failed its check, with the answer's own error if it had
// one) or ok -1 (the request failed on the network). Exactly one callback
// per request sent.
//
// The client also keeps the web session: its key and a running request
// number that every request except get_session carries. A session opens once,
// through open_session, and stays open for the client's life; the game
// replaces the whole client to end it.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "client/platform/trace.h"
#include "client/web/api_loader.h"
#include "client/web/http_poster.h"
#include "common/form_fields.h"
#include "common/request_signature.h"

namespace boomgrid {

// The text a session function gets when no session is open.
inline constexpr std::string_view kSessionNotOpenError =
    "Session acik degil. Ilk once api.open_session()'i cagirmak gerek.";

// What became of a request: sent, or not sent and why. Not sending is an
// error only when `error` says so (a guest's score gain sends nothing and is
// fine); the step that made a failed call ends there.
struct [[nodiscard]] ApiCallResult {
  bool sent = false;
  std::string error;
  [[nodiscard]] bool failed() const { return !error.empty(); }
};

// The signing secret the web service shares, built from its five inputs.
[[nodiscard]] std::string lobbex_generate_fashfosh(const SigningInputs& inputs);

// Whether `function` may only be called with an open session.
[[nodiscard]] bool function_needs_session(std::string_view function);

class ZelmoApi {
 public:
  // A fraction from 0 to 1 from the game's seedable random source; it only
  // keeps caches from answering and is not signed.
  using RandomFraction = std::function<double()>;

  // The secret is built once: nothing but the five inputs enters it, so it is
  // the same for every request of this client.
  ZelmoApi(HttpPoster& http, const SigningInputs& signing, RandomFraction rnd, Trace trace = {});
  ZelmoApi(const ZelmoApi&) = delete;
  ZelmoApi& operator=(const ZelmoApi&) = delete;
  // Answers still on their way when the client is replaced are dropped (and
  // traced): they belong to an account that has since been reset.
  ~ZelmoApi() = default;

  void set_url_apicall(std::string url) { apiurl_ = std::move(url); }

  // Sends `function` with `fields`; the answer goes to `callback`. Without an
  // open session, a function that needs one is not sent and the result
  // carries kSessionNotOpenError; the callback then never runs.
  ApiCallResult call(std::string_view function, FormFields fields, ApiAnswerCallback callback);

  // Asks for a session for `user_id`; a verified answer without `error`
  // opens it and runs the session-opened hook.
  void open_session(long long user_id);
  [[nodiscard]] bool session_is_open() const { return session_open_; }
  [[nodiscard]] const std::string& session_returned_error() const { return session_error_; }

  // Runs after every successful session opening.
  void set_session_opened_callback(std::function<void()> hook) { session_opened_hook_ = std::move(hook); }
  // Runs with the answer's error text before the callback of a verified
  // answer with ok 0 and fatal 1.
  void set_destroy_game_callback(std::function<void(const std::string&)> hook) {
    destroy_game_hook_ = std::move(hook);
  }
  // Runs at the start of every call, before anything is checked or sent.
  void set_security_check_callback(std::function<void()> hook) { security_check_hook_ = std::move(hook); }

  [[nodiscard]] const std::string& apiurl() const { return apiurl_; }
  [[nodiscard]] bool session_open() const { return session_open_; }
  [[nodiscard]] const std::string& session_error() const { return session_error_; }
  [[nodiscard]] const std::string& session_key() const { return session_key_; }
  [[nodiscard]] int32_t session_queue() const { return session_queue_; }
  // Requests sent whose answer (or failure) has not come back yet; a script
  // waits for 0 before it ends the game, so nothing sent is cut off.
  [[nodiscard]] int requests_in_flight() const { return requests_in_flight_; }

 private:
  void call_complete(ApiLoader& loader, const HttpAnswer& answer);
  void session_opened(const FormFields& answer);
  [[nodiscard]] int32_t take_request_number();
  [[nodiscard]] std::string address_for(std::string_view function, const std::string& body) const;

  HttpPoster& http_;
  std::string secret_;
  RandomFraction rnd_;
  Trace trace_;
  // Loaders hold it weakly: an answer that arrives after this client is gone
  // finds it expired and is dropped.
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);

  std::string apiurl_;
  bool session_open_ = false;
  std::string session_error_;
  std::string session_key_;
  int32_t session_queue_ = 0;  // the request number to send next
  int requests_in_flight_ = 0;

  std::function<void()> session_opened_hook_;
  std::function<void(const std::string&)> destroy_game_hook_;
  std::function<void()> security_check_hook_;
};

}  // namespace boomgrid
