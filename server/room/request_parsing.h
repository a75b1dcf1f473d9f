#pragma once
// Pure readers of the lines a client sends. They only cut and check text; the
// core decides what each line does.
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>

namespace boomgrid::room {

using RoomId = std::uint32_t;

// Text before the first blank, and everything after it.
[[nodiscard]] std::pair<std::string_view, std::string_view> split_word(std::string_view text);

[[nodiscard]] std::optional<std::int64_t> parse_integer(std::string_view text);
[[nodiscard]] std::optional<RoomId> parse_room_id(std::string_view text);

// room id, user id, user name (the rest of the line, blanks included).
struct EntryRequest {
  RoomId room;
  std::int64_t user_id;
  std::string_view user_name;
};
[[nodiscard]] std::optional<EntryRequest> parse_entry(std::string_view line);

// "C", encoded room arguments, user id, user name.
struct CreateRequest {
  std::string_view arguments;
  std::int64_t user_id;
  std::string_view user_name;
};
[[nodiscard]] std::optional<CreateRequest> parse_create(std::string_view after_keyword);

// "J", room id, slot, user id, user name.
struct ReentryRequest {
  RoomId room;
  int slot;
  std::int64_t user_id;
  std::string_view user_name;
};
[[nodiscard]] std::optional<ReentryRequest> parse_reentry(std::string_view after_keyword);

// "/W", target slot, then the variable text.
struct Whisper {
  int target;
};
[[nodiscard]] std::optional<Whisper> parse_whisper(std::string_view payload);

// The value of a variable as the client's variable reader would leave it in
// its table: the last pair of that name wins, the value ends at the next "=".
[[nodiscard]] std::optional<std::string_view> last_variable(std::string_view variables, std::string_view name);

// The d2playerlimit of creation arguments when it lies in 1..highest, else 0.
[[nodiscard]] int player_limit_of(std::string_view arguments, int highest);

// True when the variable text names `slot` as its sender in every "thispl"
// pair and has at least one; receivers would otherwise credit the line to
// another player.
[[nodiscard]] bool sent_by_slot(std::string_view variables, int slot);

// True when a client reading this line would take it for one of the server's
// own replies ("R?", "RI", "RR", "OK", "ER", "P ", "J "). Such a line from a
// player could fake an entry, a leave or an error for everybody else.
[[nodiscard]] bool reads_as_server_line(std::string_view payload);

}  // namespace boomgrid::room
