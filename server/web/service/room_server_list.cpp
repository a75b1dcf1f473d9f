/*
 * Builds the room-server list as XML text in memory with pugixml, one element per address in the
 * order given.
 */
#include "server/web/service/room_server_list.h"

#include <pugixml.hpp>
#include <sstream>

namespace boomgrid::web {

std::string room_server_list_xml(const std::vector<RoomServerAddress>& servers) {
  pugi::xml_document doc;
  auto declaration = doc.append_child(pugi::node_declaration);
  declaration.append_attribute("version") = "1.0";
  declaration.append_attribute("encoding") = "UTF-8";
  auto root = doc.append_child("servers");
  // With no servers the root element stays empty, and the document is still well-formed.
  for (const auto& server : servers) {
    auto node = root.append_child("server");
    node.append_attribute("host") = server.host.c_str();
    node.append_attribute("port") = static_cast<unsigned>(server.port);
  }
  std::ostringstream out;
  doc.save(out, "  ");
  return out.str();
}

}  // namespace boomgrid::web
