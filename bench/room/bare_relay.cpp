/*
 * Relays lines between connections: a member's first "G " line sets its group, and its later lines
 * go to the group's other members, or back to itself when they start with "/W".
 */
#include "bare_relay.h"

#include <algorithm>
#include <cstdlib>

namespace boomgrid::room::bench {

void BareRelay::on_connect(ConnectionId id, std::string_view, Millis) { members_.try_emplace(id); }

void BareRelay::on_bytes(ConnectionId id, std::string_view bytes, Millis) {
  auto found = members_.find(id);
  if (found == members_.end()) return;
  Member& member = found->second;
  (void)member.framer.feed(bytes, [&](std::string_view line) { handle_line(id, member, line); });
}

void BareRelay::handle_line(ConnectionId id, Member& member, std::string_view line) {
  if (member.group < 0) {
    // Until a group is set, other lines are dropped without a reply.
    if (!line.starts_with("G ")) return;
    member.group = std::strtol(std::string(line.substr(2)).c_str(), nullptr, 10);
    groups_[member.group].push_back(id);
    return;
  }
  buffer_.assign(line);
  buffer_.push_back('\n');
  if (line.starts_with("/W")) {
    outlet_.send(id, buffer_);
    return;
  }
  for (ConnectionId other : groups_[member.group]) {
    if (other != id) outlet_.send(other, buffer_);
  }
}

void BareRelay::on_close(ConnectionId id, Millis) {
  auto found = members_.find(id);
  if (found == members_.end()) return;
  // Must come before the erase, which destroys the group number; an id left behind would still be
  // sent lines.
  if (found->second.group >= 0) std::erase(groups_[found->second.group], id);
  members_.erase(found);
}

}  // namespace boomgrid::room::bench
