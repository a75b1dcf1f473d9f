#pragma once
// The web functions a player reaches before logging in, and the session
// opening itself: the client sends them without a session, and the web
// service answers them without checking one (its dispatch table is checked
// against this list when it compiles).
#include <array>
#include <string_view>

namespace boomgrid {

inline constexpr std::array<std::string_view, 7> session_free_web_functions = {
    "get_session",          "login",         "get_server_status",      "register",
    "get_daily_highscores", "get_alltime_highscores", "get_client_config",
};

[[nodiscard]] constexpr bool web_function_needs_session(std::string_view function) {
  for (std::string_view free_function : session_free_web_functions) {
    if (function == free_function) return false;
  }
  return true;
}

}  // namespace boomgrid
