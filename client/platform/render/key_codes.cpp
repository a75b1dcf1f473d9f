/*
 * Translates SDL keys to game key codes, runs of neighbouring keys by arithmetic and single keys
 * by a switch. Left and right modifiers give the same code.
 */
#include "client/platform/render/key_codes.h"

#include "client/platform/display/stage.h"

namespace boomgrid {

int game_key_code(SDL_Keycode key) {
  // SDL's letter and digit codes are consecutive ASCII, so SDLK_c gives 'A' + 2, which is 67.
  if (key >= SDLK_a && key <= SDLK_z) return 'A' + (key - SDLK_a);
  if (key >= SDLK_0 && key <= SDLK_9) return '0' + (key - SDLK_0);
  // SDL places keypad 0 after keypad 9, so it is outside this run and has its own case.
  if (key >= SDLK_KP_1 && key <= SDLK_KP_9) return 97 + (key - SDLK_KP_1);  // numpad 1-9 as 97-105
  switch (key) {
    case SDLK_KP_0: return 96;
    case SDLK_LEFT: return keycode::left;
    case SDLK_UP: return keycode::up;
    case SDLK_RIGHT: return keycode::right;
    case SDLK_DOWN: return keycode::down;
    case SDLK_RETURN:
    case SDLK_RETURN2:
    case SDLK_KP_ENTER: return keycode::enter;
    case SDLK_BACKSPACE: return keycode::backspace;
    case SDLK_TAB: return keycode::tab;
    case SDLK_SPACE: return keycode::space;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT: return keycode::shift;
    case SDLK_LCTRL:
    case SDLK_RCTRL: return 17;
    case SDLK_LALT:
    case SDLK_RALT: return 18;
    case SDLK_DELETE: return keycode::del;
    case SDLK_ESCAPE:
    case SDLK_AC_BACK: return keycode::back;
    default: return 0;
  }
}

}  // namespace boomgrid
