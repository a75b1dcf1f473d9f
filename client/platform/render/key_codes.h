#pragma once
// SDL keys to the key codes the game uses (client/platform/display/stage.h):
// letters as upper-case ASCII, digits as ASCII, arrows 37-40, Escape and the
// Android back key as the back key. 0 for keys the game has no use for.
#include <SDL_keycode.h>

namespace boomgrid {

[[nodiscard]] int game_key_code(SDL_Keycode key);

}  // namespace boomgrid
