#pragma once
// The automation script: one command per line, read the way a player's
// session reads ("wait_screen start_screen", "tap button_start_game").
// Blank lines and lines starting with "#" are skipped. Parsing checks the
// command names and argument counts up front, so a typo fails before the
// game has run for a minute.
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace boomgrid::automation {

enum class Verb {
  wait_screen,   // NAME [MS]
  wait_visible,  // NAME [MS]
  wait_hidden,   // NAME [MS]: no visible object of that path
  wait_exit,     // [MS]: the application ends within MS
  wait,          // MS
  tap,           // NAME
  press,         // NAME
  release,       // NAME
  type,          // NAME TEXT...
  key,           // CODE (a number, or enter/tab/back/escape/space/shift/left/up/right/down/backspace, or a letter)
  key_down,      // CODE: the key goes down and stays held (walking by script)
  key_up,        // CODE: a held key comes up
  back,
  background,
  foreground,
  screenshot,    // FILE
  text,          // NAME
  get,           // FIELD
  table,         // NAME
  expect_text,   // NAME TEXT...
  expect,        // FIELD VALUE...
  expect_table,  // NAME VALUE... ("<absent>" for an absent entry)
  expect_hidden, // NAME: no visible object of that path
  wait_field,    // FIELD VALUE...: until `get FIELD` prints VALUE (limit 10000 ms)
  wait_table,    // NAME VALUE...: until the shared table's entry holds VALUE (limit 10000 ms)
  match_digest,  // prints match_digest=<the last point's digest>
  change_grid_behind_its_back,  // test hook only (--test-hooks): one grid cell changes unseen
};

inline constexpr int64_t default_wait_limit_ms = 10000;

struct Command {
  Verb verb = Verb::wait;
  std::string name;  // object path, field, screen, table entry or file
  std::string text;  // the rest of the line for type/expect_text/expect
  int64_t ms = 0;    // time limit of wait_*, duration of wait
  int key_code = 0;
  int line = 0;      // line number in the script, from 1
  std::string source;  // the line as written, for failure messages
};

struct ParseError {
  int line = 0;
  std::string message;
};

[[nodiscard]] std::variant<std::vector<Command>, ParseError> parse_script(const std::string& text);

// Key names the scripts may use instead of numbers.
[[nodiscard]] std::optional<int> key_code_named(const std::string& name);

}  // namespace boomgrid::automation
