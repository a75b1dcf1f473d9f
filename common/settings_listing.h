#pragma once
// The settings of a reader as --help lists them: each name with its default
// (the value the reader's object holds; secrets never shown) and its
// environment variable.
#include <string>

#include "common/settings_reader.h"

namespace boomgrid {

[[nodiscard]] std::string settings_listing(const SettingsReader& reader);

}  // namespace boomgrid
