#include "client/platform/data_dir.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <string_view>

namespace boomgrid {

namespace {

std::optional<std::filesystem::path> absolute_from_env(const char* name) {
  const char* value = std::getenv(name);
  if (!value || !*value) return std::nullopt;
  std::filesystem::path path(value);
  if (!path.is_absolute()) return std::nullopt;  // relative XDG paths are to be ignored
  return path;
}

}  // namespace

std::optional<std::filesystem::path> default_data_dir() {
  if (auto xdg = absolute_from_env("XDG_DATA_HOME")) return *xdg / "boomgrid";
  if (auto home = absolute_from_env("HOME")) return *home / ".local" / "share" / "boomgrid";
  return std::nullopt;
}

bool ensure_data_dir(const std::filesystem::path& folder) {
  std::error_code ec;
  if (std::filesystem::is_directory(folder, ec)) return true;
  // Parents may be shared folders (~/.local/share); only our own is private.
  std::filesystem::create_directories(folder.parent_path(), ec);
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return false;
  return std::filesystem::is_directory(folder, ec);
}

}  // namespace boomgrid
