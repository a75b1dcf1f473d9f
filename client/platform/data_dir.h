#pragma once
// The per-user folder for the client's files (settings store, key file):
// $XDG_DATA_HOME/boomgrid, or ~/.local/share/boomgrid. `--data-dir` replaces it.
#include <filesystem>
#include <optional>

namespace boomgrid {

// The default folder from the environment; nullopt when neither
// XDG_DATA_HOME nor HOME gives an absolute path.
[[nodiscard]] std::optional<std::filesystem::path> default_data_dir();

// Creates the folder (and its parents) if missing, new folders readable by
// the user only. False if it does not exist afterwards.
[[nodiscard]] bool ensure_data_dir(const std::filesystem::path& folder);

}  // namespace boomgrid
