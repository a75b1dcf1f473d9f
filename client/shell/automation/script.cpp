/*
 * Turns script text into a list of commands, or into the first error with its line number. Each
 * line is trimmed, its first word is looked up in a table of verbs, and the argument shape stored
 * there decides how the rest is checked and which command fields are filled. Only the form is
 * judged here: whether a screen, field or object of that name exists is found out when the command
 * runs.
 */
#include "client/shell/automation/script.h"

#include <array>
#include <cctype>
#include <charconv>
#include <sstream>
#include <string_view>
#include <utility>

#include "client/platform/display/stage.h"

namespace boomgrid::automation {
namespace {

// Verbs that take the same arguments share a shape, so a new verb often needs just a table row and
// no new parsing. With name_rest the text after the name may be empty.
enum class Shape { none, name, name_opt_ms, opt_ms, ms, name_rest, code };

struct VerbInfo {
  std::string_view word;
  Verb verb;
  Shape shape;
};

// Whole words are compared, so "wait" doesn't catch "wait_exit" and the row order is free. Keep
// the array size equal to the number of rows: too small doesn't compile, while too large silently
// adds rows with an empty word.
constexpr std::array<VerbInfo, 27> kVerbs{{
    {"wait_screen", Verb::wait_screen, Shape::name_opt_ms},
    {"wait_visible", Verb::wait_visible, Shape::name_opt_ms},
    {"wait_hidden", Verb::wait_hidden, Shape::name_opt_ms},
    {"wait_exit", Verb::wait_exit, Shape::opt_ms},
    {"wait", Verb::wait, Shape::ms},
    {"tap", Verb::tap, Shape::name},
    {"press", Verb::press, Shape::name},
    {"release", Verb::release, Shape::name},
    {"type", Verb::type, Shape::name_rest},
    {"key", Verb::key, Shape::code},
    {"key_down", Verb::key_down, Shape::code},
    {"key_up", Verb::key_up, Shape::code},
    {"back", Verb::back, Shape::none},
    {"background", Verb::background, Shape::none},
    {"foreground", Verb::foreground, Shape::none},
    {"screenshot", Verb::screenshot, Shape::name},
    {"text", Verb::text, Shape::name},
    {"get", Verb::get, Shape::name},
    {"table", Verb::table, Shape::name},
    {"expect_text", Verb::expect_text, Shape::name_rest},
    {"expect", Verb::expect, Shape::name_rest},
    {"expect_table", Verb::expect_table, Shape::name_rest},
    {"expect_hidden", Verb::expect_hidden, Shape::name},
    {"wait_field", Verb::wait_field, Shape::name_rest},
    {"wait_table", Verb::wait_table, Shape::name_rest},
    {"match_digest", Verb::match_digest, Shape::none},
    {"change_grid_behind_its_back", Verb::change_grid_behind_its_back, Shape::none},
}};

// The carriage return is dropped at the end only, for scripts with Windows line ends. The result
// is a view into the caller's text and is valid only as long as that text.
std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// Splits off the first word; the rest keeps its inner blanks.
std::pair<std::string_view, std::string_view> first_word(std::string_view s) {
  // For "type box  hi" the first call gives "type" and "box  hi"; a second call on that rest gives
  // "box" and " hi", with the second blank kept as text.
  s = trim(s);
  const size_t end = s.find_first_of(" \t");
  if (end == std::string_view::npos) return {s, {}};
  std::string_view rest = s.substr(end + 1);
  // One separating blank belongs to the syntax; further ones to the text.
  return {s.substr(0, end), rest};
}

// The number must fill the whole word: "5s" stops early, "-1" is negative, and an empty or
// overflowing word sets an error, so all of these give nullopt. A leading plus sign is refused
// too.
std::optional<int64_t> parse_ms(std::string_view word) {
  int64_t value = 0;
  auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
  if (error != std::errc{} || end != word.data() + word.size() || value < 0) return std::nullopt;
  return value;
}

const VerbInfo* find_verb(std::string_view word) {
  for (const auto& info : kVerbs)
    if (info.word == word) return &info;
  return nullptr;
}

std::optional<std::string> fill(Command& command, Shape shape, std::string_view args) {
  auto [first, rest] = first_word(args);
  // The trimmed tail only answers whether more arguments follow and what they are; free text is
  // taken from the untrimmed rest.
  const std::string_view tail = trim(rest);
  switch (shape) {
    case Shape::none:
      if (!first.empty()) return "takes no argument";
      return std::nullopt;
    case Shape::name:
      if (first.empty() || !tail.empty()) return "takes exactly one argument";
      command.name = first;
      return std::nullopt;
    case Shape::name_opt_ms: {
      if (first.empty()) return "needs a name";
      command.name = first;
      command.ms = default_wait_limit_ms;
      if (tail.empty()) return std::nullopt;
      // Extra words are caught here as well: for "wait_hidden box 5 6" the tail is "5 6", which
      // isn't one whole number.
      auto ms = parse_ms(tail);
      if (!ms) return "time limit must be a whole number of milliseconds";
      command.ms = *ms;
      return std::nullopt;
    }
    case Shape::opt_ms: {
      command.ms = default_wait_limit_ms;
      if (first.empty()) return std::nullopt;
      auto ms = parse_ms(first);
      if (!ms || !tail.empty()) return "time limit must be a whole number of milliseconds";
      command.ms = *ms;
      return std::nullopt;
    }
    case Shape::ms: {
      // There is no default duration, so a bare "wait" fails because the empty word doesn't parse.
      auto ms = parse_ms(first);
      if (!ms || !tail.empty()) return "needs a whole number of milliseconds";
      command.ms = *ms;
      return std::nullopt;
    }
    case Shape::name_rest:
      if (first.empty()) return "needs a name";
      command.name = first;
      // The text is the rest of the line after one blank, so leading blanks
      // of the text itself survive; the line end's blanks do not.
      command.text = std::string(rest);
      while (!command.text.empty() && (command.text.back() == '\r')) command.text.pop_back();
      return std::nullopt;
    case Shape::code: {
      if (first.empty() || !tail.empty()) return "needs one key code";
      // Names go first, so "a" becomes 65, while "5" is no letter and falls through to key code 5.
      if (auto named = key_code_named(std::string(first))) {
        command.key_code = *named;
        return std::nullopt;
      }
      // Reuses the millisecond parser for a non-negative decimal, so "0x41" is refused. The upper
      // bound keeps the cast to int from losing bits.
      auto code = parse_ms(first);
      if (!code || *code > 0x7fffffff) return "key code must be a number or a key name";
      command.key_code = static_cast<int>(*code);
      return std::nullopt;
    }
  }
  return "unknown argument shape";
}

}  // namespace

// Named keys are case-sensitive, so "Enter" isn't found, but "a" and "A" give the same code. The
// casts to unsigned char matter because the cctype functions are undefined for negative char
// values.
std::optional<int> key_code_named(const std::string& name) {
  // A single letter is its upper-case code, as the keyboard reports it.
  if (name.size() == 1 && std::isalpha(static_cast<unsigned char>(name[0])))
    return std::toupper(static_cast<unsigned char>(name[0]));
  static constexpr std::array<std::pair<std::string_view, int>, 11> kKeys{{
      {"enter", keycode::enter},
      {"tab", keycode::tab},
      {"shift", keycode::shift},
      {"back", keycode::back},
      {"escape", keycode::escape},
      {"space", keycode::space},
      {"left", keycode::left},
      {"up", keycode::up},
      {"right", keycode::right},
      {"down", keycode::down},
      {"backspace", keycode::backspace},
  }};
  for (const auto& [key, code] : kKeys)
    if (key == name) return code;
  return std::nullopt;
}

std::variant<std::vector<Command>, ParseError> parse_script(const std::string& text) {
  std::vector<Command> commands;
  std::istringstream lines(text);
  std::string line;
  int number = 0;
  while (std::getline(lines, line)) {
    // Counted before blank and comment lines are skipped, so the number matches what an editor
    // shows.
    ++number;
    const std::string_view content = trim(line);
    // A "#" starts a comment only as the first character after blanks. Further along it is an
    // ordinary argument, so "tap box # note" fails for too many arguments.
    if (content.empty() || content.front() == '#') continue;
    // Both views point into the line buffer that the next getline overwrites, so whatever the
    // command keeps is copied into strings.
    auto [word, args] = first_word(content);
    const VerbInfo* info = find_verb(word);
    if (info == nullptr) return ParseError{number, "unknown command \"" + std::string(word) + "\""};
    Command command;
    command.verb = info->verb;
    command.line = number;
    command.source = std::string(content);
    if (auto problem = fill(command, info->shape, args))
      return ParseError{number, std::string(word) + " " + *problem};
    commands.push_back(std::move(command));
  }
  return commands;
}

}  // namespace boomgrid::automation
