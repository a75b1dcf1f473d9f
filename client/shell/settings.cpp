// The settings store "quaxel_shared_obj", opened on preload. Every write is
// on disk before it returns; a failed write is traced and not reported.
#include "client/shell/game_root.h"

namespace boomgrid {

void GameRoot::write_quaxel_shared(std::string_view key, std::string_view value) {
  if (!run.quaxel_shared) {
    trace("Settings store not open; not saved: " + std::string(key));
    return;
  }
  if (!run.quaxel_shared->write(key, value)) {
    trace("Shared value not saved: " + std::string(key));
    return;
  }
  trace("Shared value saved: " + std::string(key));
}

std::optional<std::string> GameRoot::read_quaxel_shared(std::string_view key) const {
  if (!run.quaxel_shared) return std::string();
  return run.quaxel_shared->read(key);
}

}  // namespace boomgrid
