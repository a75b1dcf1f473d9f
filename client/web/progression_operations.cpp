// The web account's reset and web API client, and score and coins as the
// other subsystems change them: the local copy at once, then the web service
// is told the gain (a logged-in player only).
#include "client/web/web_account.h"

namespace boomgrid {

void WebAccount::reset_account_fields() {
  static_cast<AccountFields&>(*this) = AccountFields{};
  progression.reset_account();
}

void WebAccount::create_web_api_client(HttpPoster& poster, const SigningInputs& inputs,
                                       std::function<double()> random, std::string_view apicall_url) {
  api = std::make_unique<ZelmoApi>(poster, inputs, std::move(random), trace_);
  api->set_url_apicall(std::string(apicall_url));
}

void WebAccount::change_my_local_score(double new_score) { progression.change_my_local_score(new_score); }

void WebAccount::change_my_local_coin(double new_balance) { progression.change_my_local_coin(new_balance); }

// Without a session the request is not sent; the local gain stands and the
// step that earned it ends here.
void WebAccount::add_score(double points) {
  const ApiCallResult sent = progression.add_score(points, my_player_id, *api);
  if (sent.failed()) trace_line(trace_, "add_score not sent: " + sent.error);
}

void WebAccount::add_coin(double coins) {
  const ApiCallResult sent = progression.add_coin(coins, my_player_id, *api);
  if (sent.failed()) trace_line(trace_, "coin_increment not sent: " + sent.error);
}

}  // namespace boomgrid
