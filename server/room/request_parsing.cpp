#include "server/room/request_parsing.h"

#include <array>
#include <charconv>
#include <limits>

namespace boomgrid::room {

std::pair<std::string_view, std::string_view> split_word(std::string_view text) {
  size_t blank = text.find(' ');
  if (blank == std::string_view::npos) return {text, {}};
  return {text.substr(0, blank), text.substr(blank + 1)};
}

std::optional<std::int64_t> parse_integer(std::string_view text) {
  std::int64_t value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || ec != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::optional<RoomId> parse_room_id(std::string_view text) {
  std::optional<std::int64_t> value = parse_integer(text);
  if (!value || *value < 1 || *value > std::numeric_limits<RoomId>::max()) return std::nullopt;
  return static_cast<RoomId>(*value);
}

std::optional<EntryRequest> parse_entry(std::string_view line) {
  auto [room_text, rest] = split_word(line);
  auto [user_text, name] = split_word(rest);
  std::optional<RoomId> room = parse_room_id(room_text);
  std::optional<std::int64_t> user = parse_integer(user_text);
  if (!room || !user) return std::nullopt;
  return EntryRequest{*room, *user, name};
}

std::optional<CreateRequest> parse_create(std::string_view after_keyword) {
  auto [arguments, rest] = split_word(after_keyword);
  auto [user_text, name] = split_word(rest);
  std::optional<std::int64_t> user = parse_integer(user_text);
  if (arguments.empty() || !user) return std::nullopt;
  return CreateRequest{arguments, *user, name};
}

std::optional<ReentryRequest> parse_reentry(std::string_view after_keyword) {
  auto [room_text, rest] = split_word(after_keyword);
  auto [slot_text, rest2] = split_word(rest);
  auto [user_text, name] = split_word(rest2);
  std::optional<RoomId> room = parse_room_id(room_text);
  std::optional<std::int64_t> slot = parse_integer(slot_text);
  std::optional<std::int64_t> user = parse_integer(user_text);
  if (!room || !slot || !user || *slot < 1 || *slot > 99) return std::nullopt;
  return ReentryRequest{*room, static_cast<int>(*slot), *user, name};
}

std::optional<Whisper> parse_whisper(std::string_view payload) {
  constexpr std::string_view keyword = "/W ";
  if (!payload.starts_with(keyword)) return std::nullopt;
  auto [target_text, rest] = split_word(payload.substr(keyword.size()));
  std::optional<std::int64_t> target = parse_integer(target_text);
  if (!target || *target < 0 || *target > 99) return std::nullopt;
  return Whisper{static_cast<int>(*target)};
}

namespace {

// Walks the pairs the way the client's variable reader does: pieces between
// "&", name before the first "=", value up to the second "=".
template <typename Visit>
void for_each_pair(std::string_view variables, Visit&& visit) {
  while (true) {
    size_t amp = variables.find('&');
    std::string_view piece = variables.substr(0, amp);
    size_t eq = piece.find('=');
    if (eq != std::string_view::npos) {
      std::string_view value = piece.substr(eq + 1);
      value = value.substr(0, value.find('='));
      visit(piece.substr(0, eq), value);
    }
    if (amp == std::string_view::npos) return;
    variables.remove_prefix(amp + 1);
  }
}

}  // namespace

std::optional<std::string_view> last_variable(std::string_view variables, std::string_view name) {
  std::optional<std::string_view> found;
  for_each_pair(variables, [&](std::string_view key, std::string_view value) {
    if (key == name) found = value;
  });
  return found;
}

int player_limit_of(std::string_view arguments, int highest) {
  std::optional<std::string_view> text = last_variable(arguments, "d2playerlimit");
  if (!text) return 0;
  std::optional<std::int64_t> limit = parse_integer(*text);
  if (!limit || *limit < 1 || *limit > highest) return 0;
  return static_cast<int>(*limit);
}

bool sent_by_slot(std::string_view variables, int slot) {
  std::array<char, 4> digits{};
  auto [end, ec] = std::to_chars(digits.data(), digits.data() + digits.size(), slot);
  if (ec != std::errc{}) return false;
  std::string_view own(digits.data(), static_cast<size_t>(end - digits.data()));
  bool named = false;
  bool foreign = false;
  for_each_pair(variables, [&](std::string_view key, std::string_view value) {
    if (key != "thispl") return;
    named = true;
    if (value != own) foreign = true;
  });
  return named && !foreign;
}

bool reads_as_server_line(std::string_view payload) {
  constexpr std::string_view replies[] = {"R?", "RI", "RR", "OK", "ER", "P ", "J "};
  for (std::string_view reply : replies) {
    if (payload.starts_with(reply)) return true;
  }
  return false;
}

}  // namespace boomgrid::room
