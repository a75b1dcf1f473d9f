// Score and coins as the other subsystems change them: the local copy at
// once, then the web service is told the gain (a logged-in player only).
#include "client/shell/game_root.h"

namespace boomgrid {

void GameRoot::change_my_local_score(double new_score) { run.progression.change_my_local_score(new_score); }

void GameRoot::change_my_local_coin(double new_balance) { run.progression.change_my_local_coin(new_balance); }

// Without a session the request is not sent; the local gain stands and the
// step that earned it ends here.
void GameRoot::add_score(double points) {
  const ApiCallResult sent = run.progression.add_score(points, account.my_player_id, *account.api);
  if (sent.failed()) trace("add_score not sent: " + sent.error);
}

void GameRoot::add_coin(double coins) {
  const ApiCallResult sent = run.progression.add_coin(coins, account.my_player_id, *account.api);
  if (sent.failed()) trace("coin_increment not sent: " + sent.error);
}

}  // namespace boomgrid
