#pragma once
// What a computer player's own client shows of its match, gathered into a
// BotView: the arena, bombs, flames, packs and figures as any player sees
// them on the screen, and the own figure's abilities. Read only: the bot
// changes its game only through the keys (BotPlayer).
#include "client/bot/bot_view.h"

namespace boomgrid {
class GameRoot;
}

namespace boomgrid::bot {

[[nodiscard]] BotView look_at_match(const GameRoot& game);

}  // namespace boomgrid::bot
