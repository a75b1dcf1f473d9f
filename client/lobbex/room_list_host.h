#pragma once
// What the room list uses of the game it runs in (RoomListHost) and what the
// game answers when the list asks (RoomListCallbacks: the refresh, the sort
// score, the entry limit; quick join is the kit's settable
// lobbex_attempt_quick_join_callback). GameRoot implements both.
#include <cstdint>
#include <string>
#include <string_view>

namespace boomgrid {

class DisplayObject;
class Stage;
class SymbolLibrary;
struct TextFormat;

class RoomListHost {
 public:
  // The lobby's widget panel the list's layers are in (null off the lobby
  // screens), the current screen's content, the symbols the list is built
  // of, the stage for drag scrolling, the combo boxes' text look.
  [[nodiscard]] virtual DisplayObject* lx_lobby_panel() = 0;
  [[nodiscard]] virtual DisplayObject* screen_content() const = 0;
  [[nodiscard]] virtual const SymbolLibrary& symbols() const = 0;
  [[nodiscard]] virtual Stage& stage() = 0;
  [[nodiscard]] virtual const TextFormat& lobbex_combo_text_format() const = 0;
  // The player the creation request names.
  [[nodiscard]] virtual double lobbex_user_id() const = 0;
  [[nodiscard]] virtual const std::string& lobbex_user_name() const = 0;
  // The game's text of a key in the chosen language.
  [[nodiscard]] virtual std::string return_lang_txt(std::string_view key) const = 0;
  // A uniform whole number from low to high, both included, from the game's source.
  [[nodiscard]] virtual int64_t random_int(int64_t low, int64_t high) = 0;

 protected:
  ~RoomListHost() = default;
};

class RoomListCallbacks {
 public:
  // The refresh control was tapped (or a server error asks for a new list).
  virtual void lobbex_refresh_d2_list_callback() = 0;
  // True refuses the entry (the callback tells the player why).
  [[nodiscard]] virtual bool lobbex_room_login_limit_callback(std::string_view room_name, double player_limit,
                                                              double game_type, double map_id, double team1_count,
                                                              double team2_count) = 0;
  // The room's place in the sorted list: higher first.
  [[nodiscard]] virtual double lobbex_d2_room_list_sort_callback(std::string_view room_name, double player_limit,
                                                                 double players, double game_type, double map_id,
                                                                 double team1_count, double team2_count,
                                                                 double ping) = 0;

 protected:
  ~RoomListCallbacks() = default;
};

}  // namespace boomgrid
