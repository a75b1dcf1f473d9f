#pragma once
// Every variable of the match on the wire, defined once: its name pattern,
// who may send it, its type and range, and what it carries. The sender builds
// names from it, the readers check names, senders and values against it, and
// docs/PROTOCOL.md holds the same table (written by match_variables_markdown;
// a test keeps the two equal).
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace boomgrid::rules {

enum class VariableSender {
  owner,         // player N itself: the message's thispl must be N
  creator,       // the match's creator (the creator rule: the earliest entry into the match)
  room_creator,  // the room's creator: the player seated longest, as the room server counts it
  any_player,    // whoever's player heads for a trap
};

enum class VariableType {
  whole_number,    // decimal whole number within [min, max]
  number,          // decimal number within [min, max] (positions, speeds)
  flag,            // "0" or "1" (min and max say which of the two are sent)
  text,            // any text up to max_length bytes
  map_text,        // the nested list text of the grid, up to max_length bytes
  tms_or_trap_id,  // a clock time >= 0, or a trap id: "-" and digits
};

struct MatchVariable {
  std::string_view pattern;  // with one placeholder: <N> a player id, <k> a slot, <id> a trap id
  VariableSender sender;
  VariableType type;
  double min = 0;
  double max = 0;
  size_t max_length = 0;  // text and map_text only
  std::string_view carries;
  std::string_view sent_when;
};

[[nodiscard]] std::span<const MatchVariable> match_variables();

struct VariableName {
  const MatchVariable* variable = nullptr;
  int index = 0;              // N of pl<N>..., k of transfer_player_slot_<k>; 0 otherwise
  std::string_view trap_id;   // <id> of trap<id>triggered
};

// The table entry of a received name, with its placeholder read. Player ids
// <N> are 1..9, slots <k> 1..9, trap ids "-" and 1..30 digits; other names
// (the kit's own, or anything else) are nullopt.
[[nodiscard]] std::optional<VariableName> find_match_variable(std::string_view name);

// Whether `value` is of the variable's type and within its range. The empty
// text is refused for every type but text (a cleared entry is never sent).
[[nodiscard]] bool match_value_ok(const MatchVariable& variable, std::string_view value);

// Who holds the two creator roles on the receiving client; 0 while not known.
struct Creators {
  int match = 0;  // the creator rule's choice in the running match
  int room = 0;   // the player seated longest (RoomSeating)
};

// Whether the player `sender_id` may send this name: its own pl<N> entries,
// the match creator's entries only from `creators.match` (from anyone while
// it is 0, not yet known: right after match entry the first map must not be
// lost), the room creator's only from `creators.room` (from nobody while it
// is 0: the entry's own lines name it before anyone's message arrives), trap
// triggers from anyone.
[[nodiscard]] bool sender_may_send(const VariableName& name, int sender_id, Creators creators);

// Whether a received pair may be written into the shared table: a name that
// is no match variable passes (the kit's own are the kit's to check); a match
// variable passes only from a sender that may send it and with a value of
// its type and range.
[[nodiscard]] bool accept_received_pair(std::string_view name, std::string_view value, int sender_id,
                                        Creators creators);

// The name of player `id`'s entry: player_variable(3, "bombx") is "pl3bombx".
[[nodiscard]] std::string player_variable(int id, std::string_view suffix);
// "&name=value", the form every pair takes in a variable message.
[[nodiscard]] std::string wire_pair(std::string_view name, std::string_view value);
// Numbers as the wire writes them: the shortest decimal that reads back the
// same (60, -100, 6.2).
[[nodiscard]] std::string wire_number(double value);

// The table in Markdown, as docs/PROTOCOL.md shows it.
[[nodiscard]] std::string match_variables_markdown();

}  // namespace boomgrid::rules
