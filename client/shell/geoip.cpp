// The player's flag code from the geo-IP service, asked on every setup.
#include "client/shell/game_root.h"

namespace boomgrid {

void GameRoot::request_geoip() {
  run.my_flag.clear();
  run.geoip_request_address =
      settings_.geoip_address.empty() ? settings_.web_root + "geoip.php" : settings_.geoip_address;
  (void)platform_.http.get(run.geoip_request_address, guarded_callback([this](HttpResult answer) {
    if (!answer.ok) {
      trace("Geo-IP request failed: " + answer.error);
      return;
    }
    run.my_flag = answer.body;
  }));
}

}  // namespace boomgrid
