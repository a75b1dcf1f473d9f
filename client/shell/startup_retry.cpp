// Start-up requests that fail (the language texts on setup, the client
// configuration on the start screen) are sent again after a delay that grows
// with each failure, while a line on the screen says that the game service
// cannot be reached and that the game keeps trying. No screen waits forever
// on an answer that failed.
#include "client/platform/display/text_field.h"
#include "client/shell/game_root.h"

namespace boomgrid {
namespace {

constexpr int64_t first_retry_delay_ms = 250;
constexpr int64_t longest_retry_delay_ms = 8000;
// Before any language has loaded there is no text to look up.
constexpr std::string_view service_unreachable_english = "The game service cannot be reached. Trying again...";

int64_t retry_delay(int failures) {
  int64_t delay = first_retry_delay_ms;
  for (int i = 1; i < failures && delay < longest_retry_delay_ms; ++i) delay *= 2;
  return std::min(delay, longest_retry_delay_ms);
}

}  // namespace

void GameRoot::retry_startup_request(std::string_view what, std::function<void()> again) {
  ++run.startup_failures;
  const int64_t delay = retry_delay(run.startup_failures);
  trace(std::string(what) + " failed; again in " + std::to_string(delay) + " ms");
  show_service_unreachable(true);
  run.startup_retry_timer.cancel();
  run.startup_retry_timer.start(platform_.loop, delay, false, guarded_callback([this, again = std::move(again)] {
                                  run.startup_retry_timer.cancel();
                                  again();
                                }));
}

void GameRoot::startup_request_answered() {
  run.startup_failures = 0;
  run.startup_retry_timer.cancel();
  show_service_unreachable(false);
}

void GameRoot::show_service_unreachable(bool shown) {
  auto* line = dynamic_cast<TextField*>(find_on_screen("gui_service_unreachable"));
  if (line == nullptr) return;
  line->visible = shown;
  if (!shown) return;
  std::string text = languages.lang_tables.empty() ? std::string() : return_lang_txt("service_unreachable");
  line->set_text(text.empty() ? std::string(service_unreachable_english) : text);
}

}  // namespace boomgrid
