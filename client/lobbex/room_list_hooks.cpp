// The room list and room creation build on the connection: its replies and
// errors call these. Each is empty on purpose until the room list fills it;
// that work moves each definition into its own file.
#include "client/shell/game_root.h"

namespace boomgrid {

void GameRoot::lobbex_load_room_xml() {}
void GameRoot::lobbex_d2_room_list_reply(std::string_view) {}
void GameRoot::write_room_info(std::string_view) {}
void GameRoot::lobbex_hide_room_list_loading() {}
void GameRoot::lobbex_remove_room_list() {}
void GameRoot::lobbex_refresh_list_execute() {}
void GameRoot::lobbex_show_room_box() {}
void GameRoot::create_room() {}
void GameRoot::lobbex_room_list_io_error(std::string_view) {}
bool GameRoot::lobbex_room_list_shown() const { return false; }
void GameRoot::lobbex_show_room_list_error(std::string_view) {}
void GameRoot::lobbex_quick_join_execute() {}

}  // namespace boomgrid
