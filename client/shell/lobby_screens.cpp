// The lobby's room-list side: the widgets above the list (player line, coin
// count, title, list filter, exit control, the empty-list text) from
// lobby_setup, the room list on room_list, and what room_wait shows of them.
// The widgets are one panel of the lobby scene, added below its popups.
#include "client/platform/display/symbol_library.h"
#include "client/shell/game_root.h"

namespace boomgrid {
namespace {

constexpr std::string_view lobby_panel_symbol = "lobby_room_list_panel";
constexpr std::string_view lobby_panel_name = "gui_lobby_panel";

void show(DisplayObject* panel, std::string_view name, bool shown) {
  if (panel == nullptr) return;
  if (DisplayObject* object = panel->find(name)) object->visible = shown;
}

// The widgets that serve the room list alone: the room wait panel opens over
// the same lobby panel, its room box, start button and chat standing where
// the list's header (title, filter), high-score and more-games buttons do,
// so these step aside on room_wait and come back with the next lobby set-up.
constexpr std::string_view room_list_widgets[] = {"gui_room_list_header", "highscore_list_button_holder",
                                                  "gui_more_games_button_holder"};

void show_room_list_widgets(DisplayObject* panel, bool shown) {
  for (std::string_view name : room_list_widgets) show(panel, name, shown);
}

}  // namespace

DisplayObject* GameRoot::lx_lobby_panel() {
  DisplayObject* content = screen_content();
  if (content == nullptr || shown_symbol_ != "screen_lobby") return nullptr;
  if (DisplayObject* panel = content->child(lobby_panel_name)) return panel;
  DisplayPtr panel = symbols().create(lobby_panel_symbol, std::string(lobby_panel_name));
  if (!panel) {
    trace("Missing symbol in the layouts: " + std::string(lobby_panel_symbol));
    return nullptr;
  }
  // Above the background, below the lobby's popups.
  content->add_child_at(panel, std::min<size_t>(1, content->num_children()));
  return panel.get();
}

void GameRoot::fill_lobby_texts() {
  DisplayObject* panel = lx_lobby_panel();
  if (panel == nullptr) return;
  languages.fetch_lang_txt_into(*panel, "txt_rooms", "rooms");
  languages.fetch_lang_txt_into(*panel, "txt_filter_all", "all");
  languages.fetch_lang_txt_into(*panel, "txt_no_active_room", "no_active_room");
  const Progression& progress = account.progression;
  if (auto* line = panel->find_as<TextField>("txt_lobby_player_info")) {
    line->set_text(account.my_user_name + "   " + return_lang_txt("level") + ":" + printable(progress.my_level) +
                   "   " + return_lang_txt("score") + ":" + printable(progress.my_score));
  }
  if (auto* coins = panel->find_as<TextField>("txt_lobby_coin")) coins->set_text(printable(progress.my_coin));
}

void GameRoot::wire_lobby_widgets() {
  DisplayObject* panel = lx_lobby_panel();
  if (panel == nullptr) return;
  show_room_list_widgets(panel, true);
  show(panel, "txt_no_active_room", false);  // until this visit's first poll ends
  // The create-room button is made anew once per lobby visit.
  if (DisplayPtr old = rooms.lx_create_room_button.lock()) old->remove_from_parent();
  rooms.lx_create_room_button.reset();
  rooms.lx_create_room_button_made = false;

  // The room-list watcher: the empty-list text, every tick until room_wait.
  panel->set_enter_frame(guarded_callback([this] { no_active_room_text_eframe(); }));

  // Drag scrolling of the room list, stage-wide.
  Stage& s = stage();
  s.on_touch_begin =
      guarded_callback([this](TouchEvent& event) { rooms.select_room_menu_drag_global_mouse_down(event); });
  s.on_touch_move =
      guarded_callback([this](TouchEvent& event) { rooms.select_room_menu_drag_global_mouse_move(event); });
  s.on_touch_end = guarded_callback([this](TouchEvent& event) { rooms.select_room_menu_drag_global_mouse_up(event); });

  if (DisplayObject* filter = panel->find("list_filter_selection")) {
    filter->goto_and_stop(1);
    filter->on_release = guarded_callback([this](TouchEvent& event) {
      if (event.target != nullptr) list_filter_selection_global_click(*event.target);
    });
  }
  if (DisplayObject* exit = panel->find("gui_exit_button"))
    exit->on_release = guarded_callback([this](TouchEvent&) { exit_button_pressed_execute(); });
}

void GameRoot::build_room_list() {
  rooms.lobbex_create_room_list();
  if (DisplayPtr refresh = rooms.lx_refresh_list_timer.lock())
    languages.fetch_lang_txt_into(*refresh, "txt_refresh_list", "refresh_list");
  if (DisplayPtr button = rooms.lx_create_room_button.lock()) languages.fetch_lang_txt_into(*button, "label", "create_room");
  if (DisplayPtr form = rooms.lobbex_create_room_fleet.lock()) {
    languages.fetch_lang_txt_into(*form, "txt_create_room", "create_room");
    languages.fetch_lang_txt_into(*form, "txt_room_name", "room_name");
    languages.fetch_lang_txt_into(*form, "txt_player_limit", "player_limit");
    languages.fetch_lang_txt_into(*form, "txt_map", "map");
    languages.fetch_lang_txt_into(*form, "txt_create", "create");
  }
  if (DisplayPtr shield = rooms.lx_quick_match_shield.lock())
    languages.fetch_lang_txt_into(*shield, "txt_quick_match", "connecting_to_the_server");
}

// room_wait: the lobby's list steps aside and the match's room wait panel opens.
void GameRoot::open_room_wait_screen() {
  lobbex_stop_room_list_watcher();
  kit.lobbex_set_lx_room_items_click_enabled(true);
  rooms.lobbex_remove_room_list_drag_handlers();
  DisplayObject* panel = lx_lobby_panel();
  show_room_list_widgets(panel, false);
  show(panel, "txt_no_active_room", false);
  meta.close_gui_highscore_for_room();
  kit.rw_chat_box_array.clear();
  kit.rw_current_chat_color = 1;
  match.room_wait_entry();
}

void GameRoot::no_active_room_text_eframe() {
  DisplayObject* panel = lx_lobby_panel();
  if (panel == nullptr) return;
  DisplayObject* text = panel->find("txt_no_active_room");
  if (text == nullptr) return;
  // A listed room hides the text at once. An empty list says so only after a
  // whole poll: a server still to be asked may yet list a room, so a poll
  // under way keeps the last poll's verdict (none yet on a new visit).
  if (!rooms.room_item_coordinate_array.empty()) {
    text->visible = false;
    return;
  }
  if (kit.collecting_room_data_flag) return;
  const DisplayPtr create = rooms.lx_create_room_button.lock();
  text->visible = create && create->visible;
}

void GameRoot::lobbex_stop_room_list_watcher() {
  if (DisplayObject* panel = lx_lobby_panel()) panel->clear_enter_frame();
}

void GameRoot::list_filter_selection_global_click(const DisplayObject& released) {
  static constexpr std::pair<std::string_view, int> parts[] = {
      {"filter_all", 0}, {"filter_2p", 2}, {"filter_3p", 3}, {"filter_4p", 4}};
  for (const DisplayObject* object = &released; object != nullptr; object = object->parent()) {
    for (size_t i = 0; i < std::size(parts); ++i) {
      if (object->name != parts[i].first) continue;
      if (DisplayObject* panel = lx_lobby_panel())
        if (DisplayObject* filter = panel->find("list_filter_selection"))
          filter->goto_and_stop(static_cast<int>(i) + 1);
      kit.lobbex_define_lx_filtered_room_user_limit(parts[i].second);
      rooms.lobbex_refresh_list_execute();
      return;
    }
  }
}

}  // namespace boomgrid
