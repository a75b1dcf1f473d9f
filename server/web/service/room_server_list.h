#pragma once
// The room-server list file "xml2/room_servers.xml": one element per configured
// room server and no room elements, so clients list rooms dynamically.
#include <string>
#include <vector>

#include "server/web/service/web_settings.h"

namespace boomgrid::web {

[[nodiscard]] std::string room_server_list_xml(const std::vector<RoomServerAddress>& servers);

}  // namespace boomgrid::web
