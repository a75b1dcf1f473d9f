/*
 * Cuts request lines into words and checks the numbers in them, returning nullopt for the whole
 * request when one field is bad. The entry, create and re-entry readers peel off one word at a
 * time and keep what remains as the user name. Names and arguments in the results are views into
 * the caller's text, so that text must outlive them. Lines from seated players take another path:
 * read_seated_line gathers facts in one pass, and relayable_from judges by them.
 */
#include "server/room/request_parsing.h"

#include <array>
#include <charconv>
#include <limits>

#include "common/digest_point.h"

namespace boomgrid::room {

// The number must fill the whole text: "12a", "+5", " 5" and the empty text are refused, and so is
// a value beyond 64 bits. A minus sign is accepted, so callers check the range themselves.
std::optional<std::int64_t> parse_integer(std::string_view text) {
  std::int64_t value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || ec != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::optional<RoomId> parse_room_id(std::string_view text) {
  std::optional<std::int64_t> value = parse_integer(text);
  // Compared while still 64 bits wide; casting first would turn 4294967297 into room 1.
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
  // The arguments are passed on undecoded, and the name may be empty; a missing argument word or a
  // bad user id refuses the request.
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
  const std::string_view keyword = room_protocol::rule_of(room_protocol::Line::whisper).keyword;
  if (!payload.starts_with(keyword)) return std::nullopt;
  auto [target_text, rest] = split_word(payload.substr(keyword.size()));
  std::optional<std::int64_t> target = parse_integer(target_text);
  // Unlike a re-entry slot, target 0 is let through here.
  if (!target || *target < 0 || *target > 99) return std::nullopt;
  return Whisper{static_cast<int>(*target)};
}

SeatedLineFacts read_seated_line(std::string_view payload, int slot) {
  static constexpr std::string_view clock = "tms";
  std::array<char, 12> digits{};
  auto [end, ec] = std::to_chars(digits.data(), digits.data() + digits.size(), slot);
  const std::string_view own(digits.data(), ec == std::errc{} ? static_cast<size_t>(end - digits.data()) : 0);
  // (An int always fits; an empty `own` would only make every sender foreign.)
  SeatedLineFacts facts;
  bool named = false;
  bool foreign = false;
  room_protocol::for_each_pair(payload, [&](std::string_view key, std::string_view value) {
    if (key == room_protocol::sender_variable) {
      named = true;
      // Compared as text, so for slot 3 a value of "03" is foreign. One foreign value spoils the
      // line, even if another pair names the right slot.
      if (value != own || own.empty()) foreign = true;
    } else if (key == clock) {
      facts.sets_clock = true;
    } else if (key.ends_with(digest_variable_suffix)) {
      facts.names_digest = true;
    }
  });
  facts.sent_by = named && !foreign;
  return facts;
}

// A line that names no sender fails here as well, because sent_by needs at least one matching
// pair.
bool relayable_from(std::string_view payload, const SeatedLineFacts& facts) {
  return facts.sent_by && !room_protocol::game_reply_of(payload);
}

bool relayable_from(std::string_view payload, int slot) {
  return relayable_from(payload, read_seated_line(payload, slot));
}

}  // namespace boomgrid::room
