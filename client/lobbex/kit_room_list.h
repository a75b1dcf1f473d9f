#pragma once
// What the connection tells the room list that is built on it: the server's
// room lists, the replies that send the player back to the list, and whether
// the list is on screen to show an error. The room list implements it.
#include <string_view>

namespace boomgrid {

class KitRoomList {
 public:
  virtual void lobbex_d2_room_list_reply(std::string_view line) = 0;  // "RI D2 ..."
  virtual void write_room_info(std::string_view line) = 0;            // "RI <n> <limit> <counts...>"
  virtual void lobbex_hide_room_list_loading() = 0;
  virtual void lobbex_remove_room_list() = 0;
  virtual void lobbex_refresh_list_execute() = 0;
  virtual void lobbex_show_room_box() = 0;
  // Sends the creation request on the server's prompt.
  virtual void create_room() = 0;
  // The connection failed: an I/O error, the server closed it, or it sent a
  // line too long to read.
  virtual void lobbex_room_list_io_error(std::string_view error) = 0;
  [[nodiscard]] virtual bool lobbex_room_list_shown() const = 0;
  virtual void lobbex_show_room_list_error(std::string_view text) = 0;
  // The room list's own defaults, written with the kit's at every setup pass.
  virtual void lobbex_room_list_defaults() = 0;

 protected:
  ~KitRoomList() = default;
};

}  // namespace boomgrid
