#pragma once
// The web account, one group of the game's state: who is logged in (the
// AccountFields it derives from, account_fields.h), the web API client of
// the account's session, and the score, level and coins. Its reset is
// reset_account_fields, run on every setup pass; the account screens (log-in
// menu, character details) are screen flow in client/shell and read and
// write it as `account`.
#include <functional>
#include <string_view>

#include "client/platform/trace.h"
#include "client/web/account_fields.h"
#include "client/web/http_poster.h"
#include "client/web/progression.h"
#include "common/request_signature.h"

namespace boomgrid {

class WebAccount : public AccountFields {
 public:
  explicit WebAccount(Trace trace) : trace_(std::move(trace)) {}
  WebAccount(const WebAccount&) = delete;
  WebAccount& operator=(const WebAccount&) = delete;

  // The reset: a new account (which ends the web session) and the account's
  // part of the progression.
  void reset_account_fields();
  // A new web API client for the account, signing with `inputs` and calling
  // `apicall_url`; `random` draws the request nonces.
  void create_web_api_client(HttpPoster& poster, const SigningInputs& inputs, std::function<double()> random,
                             std::string_view apicall_url);

  // Score and coins as the other subsystems change them (progression_operations.cpp).
  void change_my_local_score(double new_score);
  void change_my_local_coin(double new_balance);
  void add_score(double points);
  void add_coin(double coins);
  [[nodiscard]] static bool is_this_player_a_guest(double user_id) { return user_id < 0; }

  // Score, level and coins: for the run; the account part is reset with the
  // account, the room part on lobby_setup.
  Progression progression;

 private:
  Trace trace_;
};

}  // namespace boomgrid
