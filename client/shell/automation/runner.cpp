/*
 * Carries out parsed script commands one at a time against a running game and stops at the first
 * that fails. Each step reports through a string: empty means success, anything else is the
 * reason, to which run adds the line number and the command as written. Commands that feed touches
 * or keys to the stage then run the loop's ready work, so the next command sees their effect,
 * while conditional waits share wait_for. Values that a script asks for go to the output stream as
 * name=value lines. A touch held between a press and a later release is the state that one command
 * leaves for another.
 */
#include "client/shell/automation/runner.h"

#include <ostream>
#include <variant>

#include "client/platform/display/controls.h"
#include "client/platform/display/stage.h"
#include "client/platform/display/text_field.h"
#include "client/platform/event_loop.h"
#include "client/shell/game_root.h"

namespace boomgrid::automation {
namespace {

std::string in_quotes(const std::string& text) { return "\"" + text + "\""; }

}  // namespace

Runner::Runner(GameRoot& game, EventLoop& loop, std::ostream& out, RunnerHooks hooks)
    : game_(game), loop_(loop), out_(out), hooks_(std::move(hooks)) {}

// The whole text is parsed before the first command runs, so a typo on the last line fails with
// the game untouched.
RunResult Runner::run_text(const std::string& script) {
  auto parsed = parse_script(script);
  if (auto* error = std::get_if<ParseError>(&parsed))
    return {false, "line " + std::to_string(error->line) + ": " + error->message};
  return run(std::get<std::vector<Command>>(parsed));
}

RunResult Runner::run(const std::vector<Command>& commands) {
  for (const Command& command : commands) {
    // wait_exit is let through after the end so that a script can confirm an exit that an earlier
    // command caused.
    if (game_.has_ended() && command.verb != Verb::wait_exit)
      return {false, "line " + std::to_string(command.line) + ": " + command.source +
                         ": the application has already ended"};
    const std::string problem = execute(command);
    if (!problem.empty()) return {false, "line " + std::to_string(command.line) + ": " + command.source + ": " + problem};
    // Flushed after each successful command, so whoever follows the output sees a value before a
    // later, possibly long, wait begins.
    out_.flush();
  }
  return {};
}

// Tests the condition before anything else, so one that already holds succeeds without running the
// loop, even with a limit of 0. A game that has ended can't fulfil a pending condition, so its end
// cuts the wait short instead of using up the limit.
std::string Runner::wait_for(const std::function<bool()>& done, int64_t limit_ms) {
  if (done()) return {};
  if (game_.has_ended()) return "the application ended";
  // The loop stops for either reason, so its result alone doesn't tell which one it was and done()
  // has to be asked again. If both hold, the condition wins over the end of the game.
  if (loop_.run_until([&] { return done() || game_.has_ended(); }, limit_ms) && done()) return {};
  if (done()) return {};
  if (game_.has_ended()) return "the application ended";
  return "timed out after " + std::to_string(limit_ms) + " ms";
}

// Waits call this anew on each poll instead of keeping the pointer, because the display tree can
// change while the loop runs.
DisplayObject* Runner::find_visible(const std::string& path) const {
  DisplayObject* found = game_.stage().root().find_path(path, true);
  return found != nullptr && found->shown() ? found : nullptr;
}

// The return value is the failure reason and the text goes out through the parameter, which is
// left as it was on failure. This keeps an empty text distinct from an error.
std::string Runner::shown_text(const std::string& path, std::string& text) const {
  DisplayObject* object = find_visible(path);
  if (object == nullptr) return "no visible " + path;
  if (auto* field = dynamic_cast<TextField*>(object)) {
    text = field->text();
    return {};
  }
  // A button is read through its label. One without a label falls through to the failure below.
  if (auto* button = dynamic_cast<Button*>(object); button != nullptr && button->label() != nullptr) {
    text = button->label()->text();
    return {};
  }
  return path + " is not a text field";
}

// A tap is a press and a release in one call; the separate commands leave the touch open in
// between, so a script can wait while it is held.
std::string Runner::touch(const Command& command, bool press, bool release) {
  DisplayObject* object = find_visible(command.name);
  if (object == nullptr) return "no visible " + command.name;
  // The position is worked out for each command, so a release may name another control than the
  // press and then ends the touch there. With x 100 and width 40 the touch lands at x 120.
  const Rect bounds = object->bounds_in_stage();
  const Point centre{bounds.x + bounds.w / 2, bounds.y + bounds.h / 2};
  Stage& stage = game_.stage();
  if (press) {
    // Ids count up from 1, which leaves 0 free to mean that nothing is held.
    held_touch_id_ = next_touch_id_++;
    stage.touch_begin(held_touch_id_, centre);
  }
  if (release) {
    if (held_touch_id_ == 0) return "nothing is pressed";
    stage.touch_end(held_touch_id_, centre);
    held_touch_id_ = 0;
  }
  loop_.run_ready();
  return {};
}

std::string Runner::execute(const Command& c) {
  switch (c.verb) {
    case Verb::wait_screen: {
      // A misspelt screen name fails at once instead of looking like a timeout.
      if (!screen_named(c.name)) return "unknown screen " + c.name;
      const std::string problem =
          wait_for([&] { return screen_name(game_.current_screen()) == c.name; }, c.ms);
      if (problem.empty()) return {};
      return problem + " (the screen is " + std::string(screen_name(game_.current_screen())) + ")";
    }
    case Verb::wait_visible: {
      const std::string problem = wait_for([&] { return find_visible(c.name) != nullptr; }, c.ms);
      return problem.empty() ? problem : problem + " waiting for " + c.name;
    }
    case Verb::wait_hidden: {
      const std::string problem = wait_for([&] { return find_visible(c.name) == nullptr; }, c.ms);
      return problem.empty() ? problem : problem + " waiting for " + c.name + " to hide";
    }
    case Verb::wait_exit: {
      const std::string problem = wait_for([&] { return game_.has_ended(); }, c.ms);
      // The end of the application is a failure for other waits but the goal of this one, so that
      // message is turned into success.
      return problem == "the application ended" ? std::string() : problem;
    }
    case Verb::wait:
      // No condition is watched here, so a game that ends meanwhile is noticed only when run takes
      // the next command.
      loop_.run_for(c.ms);
      return {};
    case Verb::tap: return touch(c, true, true);
    case Verb::press: return touch(c, true, false);
    case Verb::release: return touch(c, false, true);
    case Verb::type: {
      // The cast of a null pointer gives null, so a missing object and one that isn't a text field
      // share one message.
      auto* field = dynamic_cast<TextField*>(find_visible(c.name));
      if (field == nullptr) return "no visible text field " + c.name;
      // Focus is set directly, not by a tap, so typing doesn't depend on the hit test. The whole
      // text then arrives as one key event with code 0.
      game_.stage().set_focus(field);
      game_.stage().key_down(KeyEvent{0, c.text});
      loop_.run_ready();
      return {};
    }
    case Verb::key:
      game_.stage().key_down(KeyEvent{c.key_code, ""});
      game_.stage().key_up(KeyEvent{c.key_code, ""});
      loop_.run_ready();
      return {};
    case Verb::key_down:
      game_.stage().key_down(KeyEvent{c.key_code, ""});
      loop_.run_ready();
      return {};
    case Verb::key_up:
      game_.stage().key_up(KeyEvent{c.key_code, ""});
      loop_.run_ready();
      return {};
    case Verb::back:
      game_.stage().key_down(KeyEvent{keycode::back, ""});
      game_.stage().key_up(KeyEvent{keycode::back, ""});
      loop_.run_ready();
      return {};
    case Verb::background:
      game_.application_deactivate_handler();
      return {};
    case Verb::foreground:
      game_.application_activate_handler();
      return {};
    case Verb::screenshot: {
      // Calling an empty std::function would throw, so a missing hook becomes an ordinary failure.
      // The hook's own result already follows the empty-or-reason rule.
      if (!hooks_.screenshot) return "screenshots need the headless display";
      return hooks_.screenshot(c.name);
    }
    case Verb::text: {
      std::string text;
      if (std::string problem = shown_text(c.name, text); !problem.empty()) return problem;
      out_ << c.name << "=" << text << "\n";
      return {};
    }
    case Verb::get: {
      auto value = game_.fields().print(c.name);
      if (!value) return "no field " + c.name;
      out_ << c.name << "=" << *value << "\n";
      return {};
    }
    case Verb::table: {
      const auto& table = game_.kit.shared_table;
      auto entry = table.find(c.name);
      // A missing entry prints a marker and still succeeds, unlike a missing field in get.
      out_ << c.name << "=" << (entry == table.end() ? std::string("<absent>") : entry->second) << "\n";
      return {};
    }
    case Verb::expect_text: {
      std::string text;
      if (std::string problem = shown_text(c.name, text); !problem.empty()) return problem;
      if (text != c.text) return "expected " + in_quotes(c.text) + ", shows " + in_quotes(text);
      return {};
    }
    case Verb::expect: {
      auto value = game_.fields().print(c.name);
      if (!value) return "no field " + c.name;
      if (*value != c.text) return "expected " + in_quotes(c.text) + ", is " + in_quotes(*value);
      return {};
    }
    case Verb::expect_table: {
      const auto& table = game_.kit.shared_table;
      auto entry = table.find(c.name);
      // The same marker makes absence something a script can expect.
      const std::string value = entry == table.end() ? std::string("<absent>") : entry->second;
      if (value != c.text) return "expected " + in_quotes(c.text) + ", is " + in_quotes(value);
      return {};
    }
    case Verb::expect_hidden:
      return find_visible(c.name) == nullptr ? std::string() : c.name + " is visible";
    case Verb::wait_field: {
      // Checked before waiting, since an unknown field would otherwise run out the full limit.
      if (!game_.fields().print(c.name)) return "no field " + c.name;
      const std::string problem =
          wait_for([&] { return game_.fields().print(c.name).value_or("") == c.text; }, default_wait_limit_ms);
      return problem.empty() ? problem
                             : problem + " waiting for " + c.name + " to be " + in_quotes(c.text) + ", is " +
                                   in_quotes(game_.fields().print(c.name).value_or(""));
    }
    case Verb::wait_table: {
      // Read afresh for each poll and once more for the message, which therefore shows the value
      // left at the end of the wait.
      const auto value = [&] {
        const auto& table = game_.kit.shared_table;
        auto entry = table.find(c.name);
        return entry == table.end() ? std::string("<absent>") : entry->second;
      };
      const std::string problem = wait_for([&] { return value() == c.text; }, default_wait_limit_ms);
      return problem.empty() ? problem
                             : problem + " waiting for " + c.name + " to be " + in_quotes(c.text) + ", is " +
                                   in_quotes(value());
    }
    case Verb::match_digest:
      out_ << "match_digest=" << game_.match.last_match_digest() << "\n";
      return {};
    case Verb::change_grid_behind_its_back:
      if (!hooks_.test_hooks) return "change_grid_behind_its_back needs --test-hooks";
      game_.match.change_grid_behind_its_back();
      return {};
  }
  return "unknown command";
}

}  // namespace boomgrid::automation
