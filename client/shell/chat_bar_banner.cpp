// The banner ad around the chat bar: empty on purpose until the ads fill it.
// (The match's side of what the kit reports is in client/shell/match_link.cpp.)
#include "client/shell/game_root.h"

namespace boomgrid {

void GameRoot::lx_chat_bar_hide_banner() {}
void GameRoot::lx_chat_bar_show_banner() {}

}  // namespace boomgrid
