#pragma once
// The room protocol, defined once for the game client, the room server and the
// web service's status probe: the table of every line each side sends, the
// "ER" texts, the reader and writer of name=value pairs, the sender rule of
// "thispl", the builders of whispers and room-wide lines, the room arguments
// of a creation and the "ST" status exchange.
//
// Lines are text ended by one line feed, fields separated by single blanks.
// The builders and readers here work on lines without their line feed and
// outside the hash envelope (common/hash_envelope.h).
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace boomgrid::room_protocol {

enum class Line {
  // Sent by the game client before it is seated in a room.
  version,            // "V", client version
  room_list_request,  // "RI" alone
  room_check,         // "RI", room id
  room_entry,         // room id, user id, user name
  reentry,            // "J", room id, player id, user id, user name
  create,             // "C", room arguments, user id, user name
  quit,               // "Q" alone, also from a seated client
  // Sent by a seated game client.
  room_wide,          // the variables, "&thispl=", own player id, "&"
  whisper,            // "/W", target player id, then a room-wide text
  heartbeat,          // "/HB" alone
  dynamic_arguments,  // "/DRA", arguments followed by "&"
  // Sent by the web service's status probe.
  status_request,  // "ST" alone
  // Sent by the room server, in the order the game client tests them.
  ready,           // "R?"
  room_list,       // "RI D2", room entries joined by "|"; or "RI", a number, the player limit, counts
  room_situation,  // "RR", room id, players
  entered,         // "OK", own player id
  error,           // "ER" and the error text, which begins with its blank
  player_left,     // "P", player id
  player_entered,  // "J", player id, user id, user name
  status,          // "ST", players, rooms (read by the status probe only)
};

enum class Sender { client, server };

// Where the hash envelope goes once a connection has a salt.
enum class Envelope {
  never,    // sent bare and read without a test
  sealed,   // sealed by its sender and tested by its reader
  relayed,  // sealed by the client; the server relays the line exactly as it came
};

struct LineRule {
  Line line;
  Sender sender;
  std::string_view keyword;  // what the line begins with; "" when it begins with data
  std::string_view fields;   // what follows the keyword
  Envelope envelope;
  bool game_reads;  // a line of the server that the game client's dispatcher acts on
};

// Requests are told apart by their first field; replies of the server by the
// first characters of the line, in the order of this table (so "P" and "J"
// carry their blank: a variable message may begin with "P" or "J" too).
inline constexpr LineRule line_rules[] = {
    {Line::version, Sender::client, "V", "client version", Envelope::never, false},
    {Line::room_list_request, Sender::client, "RI", "", Envelope::never, false},
    {Line::room_check, Sender::client, "RI", "room id", Envelope::never, false},
    {Line::room_entry, Sender::client, "", "room id, user id, user name", Envelope::never, false},
    {Line::reentry, Sender::client, "J", "room id, player id, user id, user name", Envelope::never, false},
    {Line::create, Sender::client, "C", "room arguments, user id, user name", Envelope::never, false},
    {Line::quit, Sender::client, "Q", "", Envelope::never, false},
    {Line::room_wide, Sender::client, "", "variables&thispl=player id&", Envelope::relayed, false},
    {Line::whisper, Sender::client, "/W ", "target player id, variables&thispl=player id&", Envelope::relayed,
     false},
    {Line::heartbeat, Sender::client, "/HB", "", Envelope::sealed, false},
    {Line::dynamic_arguments, Sender::client, "/DRA ", "arguments&", Envelope::sealed, false},
    {Line::status_request, Sender::client, "ST", "", Envelope::never, false},
    {Line::ready, Sender::server, "R?", "", Envelope::never, true},
    {Line::room_list, Sender::server, "RI", "D2 room entries joined by |, or a number, limit, counts",
     Envelope::never, true},
    {Line::room_situation, Sender::server, "RR", "room id, players", Envelope::sealed, true},
    {Line::entered, Sender::server, "OK", "own player id", Envelope::sealed, true},
    {Line::error, Sender::server, "ER", "error text, beginning with its blank", Envelope::never, true},
    {Line::player_left, Sender::server, "P ", "player id", Envelope::sealed, true},
    {Line::player_entered, Sender::server, "J ", "player id, user id, user name", Envelope::sealed, true},
    {Line::status, Sender::server, "ST", "players, rooms", Envelope::never, false},
};

[[nodiscard]] constexpr const LineRule& rule_of(Line line) {
  for (const LineRule& rule : line_rules)
    if (rule.line == line) return rule;
  throw "every Line has its row in line_rules";
}

// The keyword without the blank that the table matches on.
[[nodiscard]] constexpr std::string_view keyword_of(Line line) {
  std::string_view keyword = rule_of(line).keyword;
  while (!keyword.empty() && keyword.back() == ' ') keyword.remove_suffix(1);
  return keyword;
}

// The texts of "ER" lines. Each begins with its blank: the client takes
// everything after "ER" as the text and acts on three of them by exact match
// (no such room, room full, too many rooms). The rest are shown to the player.
namespace errors {
inline constexpr std::string_view no_such_room = " No such room";
inline constexpr std::string_view room_full = " Room full";
inline constexpr std::string_view too_many_rooms = " Too many rooms. Please join an existing room.";

inline constexpr std::string_view update_game = " Your game is out of date. Please update it to play.";
inline constexpr std::string_view line_too_long = " Line too long.";
inline constexpr std::string_view too_many_lines = " Too many lines. Please slow down.";
inline constexpr std::string_view timed_out = " Connection timed out.";
inline constexpr std::string_view server_full = " This server is full. Please try again later.";
inline constexpr std::string_view too_many_from_address = " Too many connections from your address.";
inline constexpr std::string_view unknown_request = " Unknown request.";
inline constexpr std::string_view bad_request = " Bad request.";
inline constexpr std::string_view bad_room_arguments = " Bad room arguments.";
inline constexpr std::string_view too_many_room_lists = " Too many room list requests. Please slow down.";
inline constexpr std::string_view shutting_down = " This server is shutting down. Please try another one.";
}  // namespace errors

// ---- Reading lines -------------------------------------------------------

// The server line the game client takes this line for, tested in table order;
// nullopt for a variable message. The room server refuses to relay a
// player's line that reads as one of these: it could fake an entry, a leave
// or an error for everybody else.
[[nodiscard]] std::optional<Line> game_reply_of(std::string_view line);

// "RI D2 ...", this server's dynamic room list; other "RI" replies give the
// player counts of static rooms.
inline constexpr std::string_view dynamic_room_list_marker = "D2";
[[nodiscard]] bool is_dynamic_room_list(std::string_view line);

// One room of a dynamic room list: "<room id> <players> <creation>[ <dynamic>]".
struct RoomListEntry {
  std::string_view room_id;
  std::string_view players;
  std::string_view creation_arguments;  // still encoded ("%" for blanks)
  std::string_view dynamic_arguments;   // "" when the room has none
};
// The rooms of a "RI D2 ..." line in reply order; empty pieces are skipped,
// missing fields read as "". Empty for any other line.
[[nodiscard]] std::vector<RoomListEntry> read_room_list(std::string_view line);

// A line of the server that the client reads without testing its envelope
// (and that the server therefore never seals).
[[nodiscard]] bool read_bare(std::string_view line);

// What a client not yet in a room asks for, by the line's first field;
// nullopt for a request the server does not know.
[[nodiscard]] std::optional<Line> request_of(std::string_view line);

// What a seated client's line (envelope opened) is.
[[nodiscard]] Line room_line_of(std::string_view payload);

// The field after the first n blanks, up to the next blank, line feed or the
// end (n = 2 gives the third field); "" when the line has fewer fields.
[[nodiscard]] std::string_view field(std::string_view line, int n);

// Text before the first blank, and everything after it.
[[nodiscard]] std::pair<std::string_view, std::string_view> split_word(std::string_view text);

// The player id of an "OK" line: its fourth and fifth characters.
[[nodiscard]] std::string_view entered_player(std::string_view line);
// The player id of a "P " line: from the third character up to a blank.
[[nodiscard]] std::string_view left_player(std::string_view line);
// "J <player id> <user id> <user name>", the name being the rest of the line.
struct PlayerEntered {
  std::string_view player;
  std::string_view user_id;
  std::string_view user_name;
};
[[nodiscard]] PlayerEntered entered_details(std::string_view line);
// The text of an "ER" line, its leading blank included.
[[nodiscard]] std::string_view error_text(std::string_view line);

// ---- Building lines ------------------------------------------------------

// The keyword of `line` followed by the fields, one blank before each
// (for a room entry, which has no keyword, the fields alone).
[[nodiscard]] std::string line_of(Line line, std::initializer_list<std::string_view> fields);
// "ER" followed by the text (which begins with its blank).
[[nodiscard]] std::string error_line(std::string_view text);

// ---- Variables -----------------------------------------------------------

inline constexpr std::string_view sender_variable = "thispl";

// Visits the pairs of a variable text as the client's table takes them:
// pieces between "&", the name before the first "=", the value up to the
// second "="; a piece without "=" is skipped.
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

struct Pair {
  std::string_view name;
  std::string_view value;
  [[nodiscard]] bool operator==(const Pair&) const = default;
};
[[nodiscard]] std::vector<Pair> read_pairs(std::string_view variables);

// The value the table holds after the text: the last pair of that name wins.
[[nodiscard]] std::optional<std::string_view> last_value(std::string_view variables, std::string_view name);

// "&name=value".
[[nodiscard]] std::string pair_text(std::string_view name, std::string_view value);

// The sender rule. A room-wide text ends with "&thispl=<own player id>&"; a
// receiver credits the message to the last "thispl" of it. The server relays
// a line only when every "thispl" of it names the sender's own slot.
[[nodiscard]] std::string with_sender(std::string_view variables, std::string_view player);
[[nodiscard]] std::optional<std::string_view> sender_of(std::string_view variables);
[[nodiscard]] bool sent_by(std::string_view variables, int slot);

// "/W <target> <variables>&thispl=<player>&".
[[nodiscard]] std::string whisper_line(std::string_view target, std::string_view variables, std::string_view player);
// "/DRA <arguments>&".
[[nodiscard]] std::string dynamic_arguments_line(std::string_view arguments);

// ---- Room arguments ------------------------------------------------------

// The arguments a room is created with, shown with it in room lists.
namespace room_argument {
inline constexpr std::string_view map_id = "d2mapid";
inline constexpr std::string_view map_name = "d2mapname";
inline constexpr std::string_view player_limit = "d2playerlimit";
inline constexpr std::string_view room_name = "d2roomname";
inline constexpr std::string_view game_type = "d2gametype";
inline constexpr std::string_view game_type_name = "d2gametype_name";
}  // namespace room_argument

struct RoomArguments {
  int map_id = 1;
  int player_limit = 4;
  std::string room_name;
  int game_type = 1;
  std::string game_type_name;
};

// "d2mapid=..&d2mapname=Map_..&d2playerlimit=..&d2roomname=..&d2gametype=..
// &d2gametype_name=..", without a leading "&", every "|" removed and every
// blank encoded as "%" (the arguments travel as one field). "&" and "=" are
// taken out of the two texts as well: they would cut the name short when the
// list reads the pairs back.
[[nodiscard]] std::string room_arguments_text(const RoomArguments& arguments);
[[nodiscard]] std::string encode_room_arguments(std::string_view text);
[[nodiscard]] std::string decode_room_arguments(std::string_view text);

// The player limit of creation arguments when it lies in 1..highest, else 0.
[[nodiscard]] int player_limit_of(std::string_view arguments, int highest);

// ---- Status exchange -----------------------------------------------------

// After the server's "R?" the web service sends "ST", reads
// "ST <players> <rooms>" and leaves with "Q".
struct StatusCounts {
  std::int64_t players = 0;
  std::int64_t rooms = 0;
  [[nodiscard]] bool operator==(const StatusCounts&) const = default;
};
[[nodiscard]] std::string status_line(std::int64_t players, std::int64_t rooms);
// The counts of a status reply (without its line feed); nullopt for any other line.
[[nodiscard]] std::optional<StatusCounts> read_status(std::string_view line);

}  // namespace boomgrid::room_protocol
