/*
 * Classifies, takes apart and builds the text lines of the room protocol, with the keywords taken
 * from line_rules so that readers and writers agree. Server lines are recognised by prefix, while
 * requests before seating are recognised by their whole first word. Variable texts go through
 * for_each_pair, on which the sender check and the room argument reader both rest. Most readers
 * return views into the line they are given, so the caller must keep that text alive while using
 * the result.
 */
#include "common/room_protocol.h"

#include <algorithm>
#include <array>
#include <charconv>

namespace boomgrid::room_protocol {
namespace {

std::string without(std::string_view text, std::string_view characters) {
  std::string out;
  out.reserve(text.size());
  for (char c : text)
    if (characters.find(c) == std::string_view::npos) out.push_back(c);
  return out;
}

std::string replaced(std::string_view text, char from, char to) {
  std::string out(text);
  std::replace(out.begin(), out.end(), from, to);
  return out;
}

// from_chars stops quietly at the first character that is no digit, so the end is compared too:
// "12a" is refused, as are "", "-1" and a number too large for 64 bits.
std::optional<std::int64_t> read_count(std::string_view text) {
  std::int64_t value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size() || value < 0) return std::nullopt;
  return value;
}

}  // namespace

std::optional<Line> game_reply_of(std::string_view line) {
  for (const LineRule& rule : line_rules) {
    // A bare prefix is enough: "OKx=1" counts as an entered line, since "OK" carries no blank in
    // the table. "ST" is passed over because its row has game_reads false.
    if (rule.sender == Sender::server && rule.game_reads && line.starts_with(rule.keyword)) return rule.line;
  }
  return std::nullopt;
}

bool is_dynamic_room_list(std::string_view line) {
  return line.starts_with(line_of(Line::room_list, {dynamic_room_list_marker}));
}

// "RI D2 7 2 a=1 b=2|9 0 c=3" gives {7, 2, a=1, b=2} and {9, 0, c=3, ""}. The views point into
// `line`, not into a copy.
std::vector<RoomListEntry> read_room_list(std::string_view line) {
  std::vector<RoomListEntry> rooms;
  const std::string prefix = line_of(Line::room_list, {dynamic_room_list_marker});
  if (!line.starts_with(prefix)) return rooms;
  std::string_view body = line.substr(prefix.size());
  if (!body.empty() && body.front() == ' ') body.remove_prefix(1);
  while (!body.empty() && (body.back() == '\n' || body.back() == '\r')) body.remove_suffix(1);
  while (true) {
    const size_t bar = body.find('|');
    const std::string_view piece = body.substr(0, bar);
    if (!piece.empty()) {
      auto [room_id, after_id] = split_word(piece);
      auto [players, arguments] = split_word(after_id);
      auto [creation, dynamic] = split_word(arguments);
      rooms.push_back({room_id, players, creation, dynamic.substr(0, dynamic.find(' '))});
    }
    // No further bar means the last piece has just been handled. Leaving only here lets a list
    // without bars still yield its one room.
    if (bar == std::string_view::npos) return rooms;
    body.remove_prefix(bar + 1);
  }
}

// A variable message matches no reply and so gives false, which means its envelope does get
// tested.
bool read_bare(std::string_view line) {
  std::optional<Line> reply = game_reply_of(line);
  return reply && rule_of(*reply).envelope == Envelope::never;
}

std::optional<Line> request_of(std::string_view line) {
  auto [first, rest] = split_word(line);
  for (const LineRule& rule : line_rules) {
    // Rows without a keyword are skipped, or an empty line would match the first of them. "/W "
    // and "/DRA " cannot match either, because `first` never holds a blank, but "/HB" does and
    // comes back as heartbeat.
    if (rule.sender != Sender::client || rule.keyword.empty() || rule.keyword != first) continue;
    // Two rows share "RI", so the first one reached answers for both, and what follows the keyword
    // decides.
    if (rule.line == Line::room_list_request || rule.line == Line::room_check)
      return rest.empty() ? Line::room_list_request : Line::room_check;
    return rule.line;
  }
  // A room entry begins with the room id.
  if (!first.empty() && std::all_of(first.begin(), first.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return Line::room_entry;
  return std::nullopt;
}

Line room_line_of(std::string_view payload) {
  // Looked up in the table once, at compile time: this runs for every line.
  static constexpr std::string_view quit = keyword_of(Line::quit);
  static constexpr std::string_view whisper = rule_of(Line::whisper).keyword;
  static constexpr std::string_view heartbeat = keyword_of(Line::heartbeat);
  static constexpr std::string_view dynamic_arguments = rule_of(Line::dynamic_arguments).keyword;
  // Quit and heartbeat must be the whole payload, so variables that merely begin with "Q" stay
  // room-wide. The other two are prefixes including their blank; "/W" without one is room-wide as
  // well.
  if (payload == quit) return Line::quit;
  if (payload.starts_with(whisper)) return Line::whisper;
  if (payload == heartbeat) return Line::heartbeat;
  if (payload.starts_with(dynamic_arguments)) return Line::dynamic_arguments;
  return Line::room_wide;
}

// Each single blank counts, so two in a row enclose an empty field. For "RR 12 3" and n = 2 the
// start moves to 3, then 6, and the result is "3".
std::string_view field(std::string_view line, int n) {
  size_t start = 0;
  for (int blank = 0; blank < n; ++blank) {
    const size_t found = line.find(' ', start);
    if (found == std::string_view::npos) return {};
    start = found + 1;
  }
  const size_t end = line.find_first_of(" \n", start);
  return line.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
}

std::pair<std::string_view, std::string_view> split_word(std::string_view text) {
  size_t blank = text.find(' ');
  if (blank == std::string_view::npos) return {text, {}};
  return {text.substr(0, blank), text.substr(blank + 1)};
}

// The position is fixed: "OK 12" gives "12" and "OK 3" gives "3". The min keeps substr from
// throwing on a shorter line.
std::string_view entered_player(std::string_view line) { return line.substr(std::min<size_t>(3, line.size()), 2); }

std::string_view left_player(std::string_view line) {
  const std::string_view rest = line.substr(std::min<size_t>(2, line.size()));
  return rest.substr(0, rest.find(' '));
}

// Only the first two blanks after the keyword separate fields, so "J 3 88 Ann Lee" keeps "Ann Lee"
// whole. Fields that are missing stay empty.
PlayerEntered entered_details(std::string_view line) {
  const std::string_view rest = line.substr(std::min<size_t>(2, line.size()));
  PlayerEntered details;
  const size_t first = rest.find(' ');
  details.player = rest.substr(0, first);
  if (first == std::string_view::npos) return details;
  const std::string_view after = rest.substr(first + 1);
  const size_t second = after.find(' ');
  details.user_id = after.substr(0, second);
  if (second != std::string_view::npos) details.user_name = after.substr(second + 1);
  return details;
}

std::string_view error_text(std::string_view line) { return line.substr(std::min<size_t>(2, line.size())); }

std::string line_of(Line line, std::initializer_list<std::string_view> fields) {
  std::string out(keyword_of(line));
  // With no keyword the first field must not get a blank before it: a room entry becomes "7 88
  // Ann", whereas a status line becomes "ST 12 3".
  bool first = out.empty();
  for (std::string_view f : fields) {
    if (!first) out.push_back(' ');
    first = false;
    out += f;
  }
  return out;
}

std::string error_line(std::string_view text) { return std::string(keyword_of(Line::error)) + std::string(text); }

std::vector<Pair> read_pairs(std::string_view variables) {
  std::vector<Pair> pairs;
  for_each_pair(variables, [&pairs](std::string_view name, std::string_view value) { pairs.push_back({name, value}); });
  return pairs;
}

std::optional<std::string_view> last_value(std::string_view variables, std::string_view name) {
  std::optional<std::string_view> found;
  for_each_pair(variables, [&](std::string_view key, std::string_view value) {
    if (key == name) found = value;
  });
  return found;
}

std::string pair_text(std::string_view name, std::string_view value) {
  std::string out = "&";
  out += name;
  out += '=';
  out += value;
  return out;
}

// "x=1" from player 3 becomes "x=1&thispl=3&". Coming last, this pair is the one sender_of finds,
// even if the variables already named a sender.
std::string with_sender(std::string_view variables, std::string_view player) {
  return std::string(variables) + pair_text(sender_variable, player) + "&";
}

std::optional<std::string_view> sender_of(std::string_view variables) { return last_value(variables, sender_variable); }

bool sent_by(std::string_view variables, int slot) {
  // Twelve characters hold any 32-bit int, sign included. The comparison is between texts, so "03"
  // does not pass for slot 3.
  std::array<char, 12> digits{};
  auto [end, ec] = std::to_chars(digits.data(), digits.data() + digits.size(), slot);
  if (ec != std::errc{}) return false;
  const std::string_view own(digits.data(), static_cast<size_t>(end - digits.data()));
  bool named = false;
  bool foreign = false;
  for_each_pair(variables, [&](std::string_view key, std::string_view value) {
    if (key != sender_variable) return;
    named = true;
    // One foreign name is enough to refuse: "&thispl=2&thispl=3&" fails for slot 3 although the
    // last value is right. A text naming no sender fails too.
    if (value != own) foreign = true;
  });
  return named && !foreign;
}

std::string whisper_line(std::string_view target, std::string_view variables, std::string_view player) {
  // Uses the table's keyword rather than keyword_of, because its trailing blank is wanted here.
  return std::string(rule_of(Line::whisper).keyword) + std::string(target) + " " + with_sender(variables, player);
}

std::string dynamic_arguments_line(std::string_view arguments) {
  return std::string(rule_of(Line::dynamic_arguments).keyword) + std::string(arguments) + "&";
}

std::string room_arguments_text(const RoomArguments& a) {
  const std::string map = std::to_string(a.map_id);
  std::string text = std::string(room_argument::map_id) + "=" + map;
  text += pair_text(room_argument::map_name, "Map_" + map);
  text += pair_text(room_argument::player_limit, std::to_string(a.player_limit));
  text += pair_text(room_argument::room_name, without(a.room_name, "&="));
  text += pair_text(room_argument::game_type, std::to_string(a.game_type));
  text += pair_text(room_argument::game_type_name, without(a.game_type_name, "&="));
  // Bars separate rooms in a list and blanks separate fields, so neither may survive. A room name
  // "A|B = C" loses "=" first, then "|", and ends up as "AB%%C".
  return encode_room_arguments(without(text, "|"));
}

std::string encode_room_arguments(std::string_view text) { return replaced(text, ' ', '%'); }

// Every "%" becomes a blank, including one that was in the text before encoding.
std::string decode_room_arguments(std::string_view text) { return replaced(text, '%', ' '); }

// 0 stands for a limit that is absent, malformed or out of range. With highest 8, "4" gives 4,
// while "9", "0" and "4x" give 0. If the name occurs twice, the last value counts.
int player_limit_of(std::string_view arguments, int highest) {
  std::optional<std::string_view> text = last_value(arguments, room_argument::player_limit);
  if (!text) return 0;
  std::int64_t limit = 0;
  auto [end, ec] = std::from_chars(text->data(), text->data() + text->size(), limit);
  if (text->empty() || ec != std::errc{} || end != text->data() + text->size()) return 0;
  if (limit < 1 || limit > highest) return 0;
  return static_cast<int>(limit);
}

std::string status_line(std::int64_t players, std::int64_t rooms) {
  return line_of(Line::status, {std::to_string(players), std::to_string(rooms)});
}

std::optional<StatusCounts> read_status(std::string_view line) {
  // The added blank keeps a lone "ST", which is the request, from being read as a reply.
  const std::string keyword = std::string(keyword_of(Line::status)) + " ";
  if (!line.starts_with(keyword)) return std::nullopt;
  line.remove_prefix(keyword.size());
  const size_t blank = line.find(' ');
  if (blank == std::string_view::npos) return std::nullopt;
  auto players = read_count(line.substr(0, blank));
  // Everything after the second blank has to be one number, so "ST 12 3" gives 12 and 3 but "ST 12
  // 3 4" is refused.
  auto rooms = read_count(line.substr(blank + 1));
  if (!players || !rooms) return std::nullopt;
  return StatusCounts{*players, *rooms};
}

}  // namespace boomgrid::room_protocol
