/*
 * Holds one table of the variables that clients exchange and derives from it the name lookup, the
 * value and sender checks and a Markdown description. A received pair goes through
 * accept_received_pair, which finds the row for the name, then checks who sent it and whether the
 * value fits. The small builders further down write names, numbers and pairs in the form the
 * lookup and the number reader take back. A changed row therefore alters what is accepted and what
 * is documented together.
 */
#include "match_variables.h"

#include "common/digest_point.h"

#include <array>
#include <charconv>
#include <cmath>

namespace boomgrid::rules {
namespace {

using enum VariableSender;
using enum VariableType;

// Clock times and other counters that only need to stay exact in a double.
constexpr double largest_exact = 9007199254740992.0;  // 2^53

// Each row gives the name pattern, the sender, the type, the smallest and largest value, the
// longest length in bytes, what it carries and when it is sent. The bounds are inclusive and count
// only for the numeric types, where the length stays 0; the text types use the length alone. A
// flag with bounds 1 and 1 accepts 1 but not 0, which suits variables that only announce an event.
constexpr MatchVariable table[] = {
    {"pl<N>xtg", owner, number, 0, 680, 0, "target: x of the centre of the tile player N walks to, arena pixels",
     "when the target changed since N's last message; again after another player logged in"},
    {"pl<N>ytg", owner, number, 0, 360, 0, "target: y of that tile centre", "with `pl<N>xtg`"},
    {"pl<N>xtgb", owner, number, -100, 680, 0, "waypoint: x of the previous target, -100 for none", "with the target"},
    {"pl<N>ytgb", owner, number, -100, 360, 0, "waypoint: y of the previous target, -100 for none", "with the target"},
    {"pl<N>flag", owner, text, 0, 0, 16, "country code for the flag on the name tag; empty or \"0\" for none",
     "details: at match entry and after another player logged in"},
    {"pl<N>kind", owner, whole_number, 1, 10, 0, "character kind (the figure's picture)", "details"},
    {"pl<N>level_cip", owner, number, 4, largest_exact, 0, "level x 3 + 4", "details"},
    {"pl<N>beginning_tms", owner, whole_number, 0, largest_exact, 0, "tms of N's match entry (creator rule)",
     "details"},
    {"pl<N>dead", owner, flag, 0, 1, 0, "1 after N's death in this match", "when changed (a death at once, in the step of the death); again with the details while 1"},
    {"pl<N>spectator", owner, flag, 0, 1, 0, "1 while N only watches", "when changed; again with the details while 1"},
    {"pl<N>invisibility", owner, flag, 0, 1, 0, "1 while N is invisible",
     "when changed; again with the details while 1"},
    {"pl<N>shld", owner, flag, 0, 1, 0, "1 while N has a shield", "when changed; again with the details while 1"},
    {"pl<N>bombx", owner, whole_number, 0, 16, 0, "tile column of N's new bomb or trap", "once per bomb, at once"},
    {"pl<N>bomby", owner, whole_number, 0, 8, 0, "tile row of the bomb", "with `pl<N>bombx`"},
    {"pl<N>bombexpsize", owner, whole_number, 1, 16, 0, "reach of its flames in tiles", "with `pl<N>bombx`"},
    {"pl<N>bombtype", owner, whole_number, 1, 2, 0, "1 bomb, 2 trap", "with `pl<N>bombx`"},
    {"pl<N>bombexptms", owner, tms_or_trap_id, 0, largest_exact, 0,
     "a bomb's explosion time (tms), or a trap's id: \"-\" and digits", "with `pl<N>bombx`"},
    {"pl<N>killedby", owner, whole_number, -1, 9, 0, "id of the player whose bomb killed N (N itself for its own), -1 for sudden death",
     "once, at N's death"},
    {"pl<N>speed", owner, number, 0, 14, 0, "N's walking speed, pixels per 50 ms step", "when N's speed changed"},
    {"pl<N>sprint_start", owner, flag, 1, 1, 0, "N's sprint trail starts", "with `pl<N>speed`, when above normal"},
    {"pl<N>sprint_end", owner, flag, 1, 1, 0, "N's sprint trail ends", "with `pl<N>speed`, when back to normal"},
    {"pl<N>digest", owner, text, 0, 0, digest_value_max_length,
     "the digest of N's match at a point of the shared clock: \"<point tms>:<16 hex>\" (docs/PROTOCOL.md, Match digest); readers without it store it and act on nothing",
     "once per point, 1500 ms after it"},
    {"pl<N>alivetms", owner, whole_number, 0, largest_exact, 0, "tms + 30000; less 30000, in the message that first carries `pl<N>dead`=1, the stamp of N's death, on which the match's end is decided (docs/PROTOCOL.md, Match end)",
     "last pair of every message"},
    {"trap<id>triggered", any_player, flag, 1, 1, 0, "the trap of that id was stepped on: it explodes 1200 ms later",
     "by the client whose player heads for the trap's tile; by the trap's owner when a flame triggered it"},
    {"maparr", creator, map_text, 0, 0, 2048, "the map: 9 rows of 17 block codes in the nested list text",
     "whenever the creator's grid changed, or a whole map is due"},
    {"overwrite_map", creator, flag, 1, 1, 0, "the map in this message replaces the grid whole",
     "with a new map and when a player joined or left"},
    {"convert_map_info_trigger", creator, flag, 1, 1, 0, "a map waits to be applied", "with every maparr"},
    {"match_start_timer", creator, whole_number, 0, largest_exact, 0, "tms of the match start",
     "at each match start, when a match ends with enough players, when a player joins or leaves"},
    {"new_game_timer", creator, whole_number, 0, largest_exact, 0, "tms of the next match start",
     "with `match_start_timer` while one is pending"},
    {"sudden_death_running", creator, flag, 0, 1, 0, "1 while blocks are to fall", "when the sudden-death state changed"},
    {"sudden_death_next_trigger_ms", creator, whole_number, 0, largest_exact, 0,
     "match time after the onset (ms) of the next falling block", "with `sudden_death_running`"},
    {"sudden_death_current_location_x", creator, whole_number, 0, 16, 0, "column of the next falling block",
     "with `sudden_death_running`"},
    {"sudden_death_current_location_y", creator, whole_number, 0, 8, 0, "row of the next falling block",
     "with `sudden_death_running`"},
    {"sudden_death_direction_index", creator, whole_number, 0, 3, 0,
     "direction of the spiral: 0 right, 1 down, 2 left, 3 up", "with `sudden_death_running`"},
    {"sudden_death_block_count", creator, whole_number, 0, 153, 0, "blocks fallen in this match",
     "with `sudden_death_running`"},
    {"player_slots_updated", room_creator, flag, 1, 1, 0, "a new slot list follows", "room wait announcements; joins and leaves during a match"},
    {"transfer_player_slot_<k>", room_creator, whole_number, 0, 9, 0, "player id seated in slot k, 0 when empty",
     "with `player_slots_updated`"},
    {"start_the_game", room_creator, flag, 1, 1, 0, "enter the match", "after the slot list, when the match starts; to a latecomer when it joins a running match"},
    {"room_creator_kick", room_creator, flag, 1, 1, 0, "the receiver leaves the room", "a whisper to the kicked player"},
};

// Empty text is refused explicitly, because the loop would otherwise pass it as having no wrong
// character.
bool all_digits(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

// Takes the text only if the number fills all of it, so "12a" and " 12" are refused while "1e3"
// reads as 1000. The finite check is needed because from_chars also reads "inf" and "nan", and a
// NaN would slip through the later range comparisons, which are all false for it.
std::optional<double> read_number(std::string_view text) {
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc{} || end != text.data() + text.size() || !std::isfinite(value))
    return std::nullopt;
  return value;
}

bool is_trap_id(std::string_view text) {
  // A minus sign and 1 to 30 digits. The size test comes first, so front and substr never meet an
  // empty text.
  return text.size() >= 2 && text.size() <= 31 && text.front() == '-' && all_digits(text.substr(1));
}

// Reads the placeholder part of `name` for `pattern`; fills `out` on a match.
bool match_pattern(std::string_view pattern, std::string_view name, VariableName& out) {
  const size_t open = pattern.find('<');
  // A pattern without a placeholder must equal the name exactly; index and trap_id are then left
  // as they were.
  if (open == std::string_view::npos) return pattern == name;
  const size_t close = pattern.find('>', open);
  const std::string_view prefix = pattern.substr(0, open);
  const std::string_view placeholder = pattern.substr(open, close - open + 1);
  const std::string_view suffix = pattern.substr(close + 1);
  // The name must be longer than prefix and suffix together. That leaves at least one character
  // for the placeholder and keeps the two from overlapping in a short name.
  if (name.size() <= prefix.size() + suffix.size() || !name.starts_with(prefix) || !name.ends_with(suffix)) return false;
  const std::string_view middle = name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
  // For "trap<id>triggered", the name "trap-12triggered" leaves "-12" in the middle, which becomes
  // the trap id with its minus sign.
  if (placeholder == "<id>") {
    if (!is_trap_id(middle)) return false;
    out.trap_id = middle;
    return true;
  }
  // Any other placeholder stands for a single digit from 1 to 9. "pl3dead" against "pl<N>dead"
  // gives index 3, while "pl0dead" and "pl10dead" do not match.
  if (middle.size() != 1 || middle[0] < '1' || middle[0] > '9') return false;
  out.index = middle[0] - '0';
  return true;
}

std::string_view sender_text(VariableSender sender) {
  switch (sender) {
    case owner: return "player N";
    case creator: return "creator";
    case room_creator: return "room's creator";
    case any_player: return "any player";
  }
  return "";
}

std::string bounds_text(std::string_view kind, const MatchVariable& v) {
  std::string text(kind);
  text += ' ';
  text += wire_number(v.min);
  // A maximum of largest_exact is only the limit of exact whole numbers in a double, so it is
  // shown as open-ended: a row from 4 up to it reads "number 4 or more".
  if (v.max == largest_exact) {
    text += " or more";
  } else {
    text += " to ";
    text += wire_number(v.max);
  }
  return text;
}

std::string range_text(const MatchVariable& v) {
  switch (v.type) {
    case whole_number: return bounds_text("whole", v);
    case number: return bounds_text("number", v);
    case flag: return v.min == v.max ? std::string("\"").append(wire_number(v.min)).append("\"") : "\"0\" or \"1\"";
    case text: return std::string("text, at most ").append(std::to_string(v.max_length)).append(" bytes");
    case map_text: return std::string("map text, at most ").append(std::to_string(v.max_length)).append(" bytes");
    case tms_or_trap_id: return "whole 0 or more, or \"-\" and digits";
  }
  return "";
}

}  // namespace

std::span<const MatchVariable> match_variables() { return table; }

// Goes through the rows in order and returns the first match, with a fresh result for each row so
// that nothing carries over from a failed one. The variable pointer refers to the static table and
// stays valid.
std::optional<VariableName> find_match_variable(std::string_view name) {
  for (const MatchVariable& variable : table) {
    VariableName found;
    found.variable = &variable;
    if (match_pattern(variable.pattern, name, found)) return found;
  }
  return std::nullopt;
}

// Plain text may be empty, a map may not. Lengths are counted in bytes, not characters.
bool match_value_ok(const MatchVariable& variable, std::string_view value) {
  switch (variable.type) {
    case text: return value.size() <= variable.max_length;
    case map_text: return !value.empty() && value.size() <= variable.max_length;
    case tms_or_trap_id:
      // Trap ids have to be tried first: "-12" would otherwise be read as the number -12 and fail
      // the minimum of 0. Anything else falls through to the numeric check as an explosion time.
      if (is_trap_id(value)) return true;
      [[fallthrough]];
    case whole_number:
    case number:
    case flag: {
      const std::optional<double> number_value = read_number(value);
      if (!number_value || *number_value < variable.min || *number_value > variable.max) return false;
      // Only the number type may have a fraction. For the others the value counts, not the
      // spelling: "3.0" passes as whole and "3.5" does not.
      return variable.type == number || std::floor(*number_value) == *number_value;
    }
  }
  return false;
}

// The two creator roles treat an id of 0 differently. While the match creator is 0, any sender may
// set the creator's variables; while the room's creator is 0, nobody may set the room creator's.
// An owner variable must carry the sender's own id in its name, so player 3 may send "pl3dead" but
// not "pl4dead".
bool sender_may_send(const VariableName& name, int sender_id, Creators creators) {
  switch (name.variable->sender) {
    case owner: return name.index == sender_id;
    case creator: return creators.match == 0 || sender_id == creators.match;
    case room_creator: return creators.room != 0 && sender_id == creators.room;
    case any_player: return true;
  }
  return false;
}

bool accept_received_pair(std::string_view name, std::string_view value, int sender_id, Creators creators) {
  const std::optional<VariableName> found = find_match_variable(name);
  // A name that matches no row is accepted, so true does not mean that the variable is known.
  // Callers that need the row have to look it up themselves.
  if (!found) return true;
  return sender_may_send(*found, sender_id, creators) && match_value_ok(*found->variable, value);
}

// Builds the name that the "pl<N>" patterns take apart: id 3 and "dead" give "pl3dead". Only ids 1
// to 9 are matched again by the lookup.
std::string player_variable(int id, std::string_view suffix) {
  std::string name = "pl" + std::to_string(id);
  name += suffix;
  return name;
}

// Every pair brings its own leading "&", so pairs can be appended one after another without a
// separator. Name and value go in exactly as given.
std::string wire_pair(std::string_view name, std::string_view value) {
  std::string pair = "&";
  pair += name;
  pair += '=';
  pair += value;
  return pair;
}

// Fixed notation: clock times stay whole numbers ("1766624000000"), never
// "1.766624e+12", which a reader of whole numbers would refuse.
std::string wire_number(double value) {
  // Without this, negative zero would be written as "-0", which is_trap_id takes for a trap id.
  if (value == 0) return "0";  // also for -0
  std::array<char, 32> buffer{};
  // With no precision given, to_chars writes the fewest digits that read back as the same double.
  // The buffer holds the 16 digits of 2^53 with room to spare; a value needing more than 32
  // characters, such as 1e40, comes out as "0".
  const auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed);
  return error == std::errc{} ? std::string(buffer.data(), end) : std::string("0");
}

// Writes one row per variable in table order, with the value column derived from the same bounds
// that match_value_ok checks. The texts are inserted unescaped, so a "|" in a table entry would
// split its cell.
std::string match_variables_markdown() {
  std::string text = "| variable | sent by | value | carries | sent |\n|---|---|---|---|---|\n";
  for (const MatchVariable& v : table) {
    text += "| `";
    text += v.pattern;
    text += "` | ";
    text += sender_text(v.sender);
    text += " | ";
    text += range_text(v);
    text += " | ";
    text += v.carries;
    text += " | ";
    text += v.sent_when;
    text += " |\n";
  }
  return text;
}

}  // namespace boomgrid::rules
