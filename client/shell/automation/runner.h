#pragma once
// Runs an automation script against one GameRoot, the way a player would
// play it: taps land on the centre of the named control through the stage's
// hit test, so a control covered by a popup or the tap-to-resume overlay is
// not reached. Waits run the event loop; on a manual clock they move time
// at once, on the real clock they take real time.
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

#include "client/shell/automation/script.h"

namespace boomgrid {
class GameRoot;
class EventLoop;
class DisplayObject;
}  // namespace boomgrid

namespace boomgrid::automation {

struct RunnerHooks {
  // Saves the current stage as a PNG; returns "" or the reason it failed.
  std::function<std::string(const std::string& file)> screenshot;
  // Commands that change the game behind the player's back, for tests of
  // what the servers do about a faulty client; off unless asked for.
  bool test_hooks = false;
};

struct RunResult {
  bool ok = true;
  std::string failure;  // one line: where and why
};

class Runner {
 public:
  Runner(GameRoot& game, EventLoop& loop, std::ostream& out, RunnerHooks hooks = {});

  [[nodiscard]] RunResult run(const std::vector<Command>& commands);
  // Parses and runs a whole script text.
  [[nodiscard]] RunResult run_text(const std::string& script);

 private:
  // "" when the command succeeded, else the reason.
  [[nodiscard]] std::string execute(const Command& command);
  [[nodiscard]] std::string wait_for(const std::function<bool()>& done, int64_t limit_ms);
  [[nodiscard]] DisplayObject* find_visible(const std::string& path) const;
  [[nodiscard]] std::string shown_text(const std::string& path, std::string& text) const;
  [[nodiscard]] std::string touch(const Command& command, bool press, bool release);

  GameRoot& game_;
  EventLoop& loop_;
  std::ostream& out_;
  RunnerHooks hooks_;
  int next_touch_id_ = 1;
  int held_touch_id_ = 0;
};

}  // namespace boomgrid::automation
