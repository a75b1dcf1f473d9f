/*
 * Checks one table of SDL keys against the codes that game_key_code gives the game.
 */
#include <SDL_keyboard.h>
#include <gtest/gtest.h>

#include "client/platform/display/stage.h"
#include "client/platform/render/key_codes.h"

namespace boomgrid {
namespace {

TEST(KeyCodes, SdlKeysBecomeTheGamesCodes) {
  struct Case {
    SDL_Keycode key;
    int code;
  };
  // Letters map to their capitals (SDLK_w is 119, its code 87), left and right Shift share a code
  // as do both Enter keys, and a key the game has no use for, such as F5, gives 0.
  const Case cases[] = {
      {SDLK_w, 87},       {SDLK_a, 65},          {SDLK_s, 83},         {SDLK_d, 68},
      {SDLK_UP, 38},      {SDLK_LEFT, 37},       {SDLK_DOWN, 40},      {SDLK_RIGHT, 39},
      {SDLK_SPACE, 32},   {SDLK_RETURN, 13},     {SDLK_KP_ENTER, 13},  {SDLK_BACKSPACE, 8},
      {SDLK_LSHIFT, 16},  {SDLK_RSHIFT, 16},     {SDLK_0, 48},         {SDLK_9, 57},
      {SDLK_ESCAPE, keycode::back}, {SDLK_AC_BACK, keycode::back}, {SDLK_F5, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(game_key_code(c.key), c.code) << SDL_GetKeyName(c.key);
}

}  // namespace
}  // namespace boomgrid
