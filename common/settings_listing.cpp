/*
 * Builds one line of text for each setting, in the order the reader holds them, padded so that the
 * environment names line up.
 */
#include "common/settings_listing.h"

#include <algorithm>

namespace boomgrid {

std::string settings_listing(const SettingsReader& reader) {
  size_t width = 0;
  for (const auto& setting : reader.settings()) width = std::max(width, setting.name.size());
  std::string text;
  for (const auto& setting : reader.settings()) {
    std::string shown;
    // Checked first, so show() is not even called for a secret.
    if (setting.secret) {
      shown = "(secret, not shown)";
    } else if (setting.show) {
      shown = setting.show();
      if (shown.empty()) shown = "(empty)";
    }
    // With a longest name of 9, a name of 4 gets 9 - 4 + 2 = 7 spaces.
    text += "  " + setting.name + std::string(width - setting.name.size() + 2, ' ') + setting.environment +
            "  default: " + shown + "\n";
  }
  return text;
}

}  // namespace boomgrid
