/*
 * Turns the list text into server entries and tells from them whether the file fixes the rooms: a
 * single room under any server makes the whole list static.
 */
#include "client/lobbex/server_list_file.h"

#include <pugixml.hpp>

namespace boomgrid {

ServerListRead read_server_list_file(std::string_view text) {
  pugi::xml_document document;
  const pugi::xml_parse_result parsed = document.load_buffer(text.data(), text.size());
  if (!parsed) return {std::nullopt, parsed.description()};
  const pugi::xml_node root = document.document_element();
  if (!root) return {std::nullopt, "no root element"};
  std::vector<RoomServerEntry> servers;
  for (pugi::xml_node server : root.children()) {
    if (server.type() != pugi::node_element) continue;
    // A missing attribute reads as an empty string in pugixml, so a server without a port is still
    // listed; port_number turns it down only when a connection is tried.
    RoomServerEntry entry{server.attribute("host").value(), server.attribute("port").value(), {}};
    for (pugi::xml_node room : server.children()) {
      if (room.type() != pugi::node_element) continue;
      entry.rooms.push_back({room.attribute("roomname").value(), room.attribute("mapname").value(),
                             room.attribute("mapid").value(), room.attribute("roomid").value()});
    }
    servers.push_back(std::move(entry));
  }
  return {std::move(servers), {}};
}

bool server_list_is_dynamic(const std::vector<RoomServerEntry>& servers) {
  // An empty list passes the loop and counts as dynamic.
  for (const RoomServerEntry& server : servers)
    if (!server.rooms.empty()) return false;
  return true;
}

}  // namespace boomgrid
