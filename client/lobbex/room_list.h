#pragma once
// The room list and room creation, one group of the game's state built on the
// kit's connection: the room-server list file, the poll of the servers with
// the fastest one, the collected rooms and their items, the create-room form
// and drag scrolling. Its fields are the RoomListFields it derives from
// (room_list_fields.h); its reset is lobbex_room_list_defaults, run with the
// kit's at every setup pass, and lobbex_reset_room_list_bookkeeping when a
// room or the lobby is left.
//
// It reaches the connection through the Kit and the game only through
// RoomListHost and RoomListCallbacks (room_list_host.h); the connection
// reaches it through KitRoomList, which it implements.
#include <cstdint>
#include <string>
#include <string_view>

#include "client/lobbex/kit.h"
#include "client/lobbex/kit_room_list.h"
#include "client/lobbex/room_entries.h"
#include "client/lobbex/room_list_fields.h"
#include "client/lobbex/room_list_host.h"
#include "client/platform/callback_guard.h"
#include "client/platform/platform.h"

namespace boomgrid {

class FieldRegistry;
struct TouchEvent;

class RoomList final : public RoomListFields, public KitRoomList {
 public:
  // All must outlive the room list; it attaches itself to the kit.
  RoomList(Platform& platform, FieldRegistry& fields, Kit& kit, RoomListHost& host, RoomListCallbacks& game);
  RoomList(const RoomList&) = delete;
  RoomList& operator=(const RoomList&) = delete;

  // --- What the connection tells the list (KitRoomList) ---------------------
  void lobbex_d2_room_list_reply(std::string_view line) override;  // "RI D2 ..."
  void write_room_info(std::string_view line) override;            // "RI <n> <limit> <counts...>"
  void lobbex_hide_room_list_loading() override;
  void lobbex_remove_room_list() override;
  void lobbex_refresh_list_execute() override;
  void lobbex_show_room_box() override;
  void create_room() override;
  void lobbex_room_list_io_error(std::string_view error) override;
  [[nodiscard]] bool lobbex_room_list_shown() const override;  // its refresh control exists and is visible
  void lobbex_show_room_list_error(std::string_view text) override;
  void lobbex_room_list_defaults() override;  // at setup, beside the kit's own defaults

  // --- Server discovery and the poll (server_discovery.cpp, room_poll.cpp) --
  void lobbex_load_room_xml();
  void decode_ld1_xml(std::string_view text);
  void error_ld1_xml(std::string_view error);
  void lobbex_refresh_d2_list_execute();
  void lx_request_d2_room_data();
  void lobbex_dynamic2_server_timeout();
  void lobbex_dynamic2_server_timeout_clear();
  void lx_d2_server_failed(std::string_view error);
  [[nodiscard]] int64_t calculate_d2_ping_and_fastest_server();
  void check_the_next_room_info_pack();
  void lobbex_reset_room_list_bookkeeping();

  // --- The list on screen (room_list_objects.cpp, room_list_show.cpp, room_join.cpp, quick_join.cpp)
  void lobbex_create_room_list();
  void add_to_d2_room_list_array(int64_t room_id, int players, std::string_view arguments, int64_t ping);
  void create_from_d2_room_list_array();
  void write_room_info_d2(const RoomRecord& record);
  void delete_room_info_list_d2();
  void trigger_room_item_clicker(int position);
  [[nodiscard]] bool execute_room_item_click(int position);  // true when no room was joined
  void lobbex_quick_join_execute();
  [[nodiscard]] bool best_room_is_full() const;

  // --- The create-room form (room_creation.cpp) -----------------------------
  void lx_create_room_button_pressed();
  void lx_setup_create_room_screen();
  void lx_create_room_map_prev_pressed();
  void lx_create_room_map_next_pressed();
  void lx_create_room_close_button_pressed();
  void lx_create_room_ok_pressed();
  void lx_create_room_ok_button_execute();

  // --- Drag scrolling by stage-wide handlers (lobby_drag_scrolling.cpp) -----
  void select_room_menu_drag_global_mouse_down(const TouchEvent& event);
  void select_room_menu_drag_global_mouse_up(const TouchEvent& event);
  void select_room_menu_drag_global_mouse_move(TouchEvent& event);
  void lobbex_remove_room_list_drag_handlers();

  // Internals: the layer the list's objects go in, the poll's end, the room
  // arguments in the shared table, the form's values.
  [[nodiscard]] DisplayObject* lx_kit_layer(std::string_view layer_name = "lx_kit_layer");
  [[nodiscard]] DisplayPtr lx_make_kit_object(std::string_view symbol, std::string instance_name,
                                              std::string_view layer_name = "lx_kit_layer");
  void lx_make_create_room_button();
  void lx_place_create_room_form();
  void lx_d2_poll_complete();
  void lx_read_room_arguments(std::string_view encoded);
  [[nodiscard]] std::string lx_table_text(std::string_view name) const;
  [[nodiscard]] double lx_table_number(std::string_view name) const;
  [[nodiscard]] CreateRoomValues lx_create_room_form_values() const;

 private:
  void register_room_list_fields();  // room_list_field_names.cpp
  void trace(std::string_view line) const { trace_line(platform_.trace, line); }
  template <class F>
  [[nodiscard]] auto guarded_callback(F fn) const {
    return guard_(std::move(fn));
  }
  [[nodiscard]] const SymbolLibrary& symbols() const { return host_.symbols(); }

  Platform& platform_;
  FieldRegistry& fields_;
  Kit& kit;  // named as the game names it, so the list's code reads kit.lx_...
  RoomListHost& host_;
  RoomListCallbacks& game_;
  CallbackGuard guard_;  // last: callbacks expire before the rest goes
};

}  // namespace boomgrid
