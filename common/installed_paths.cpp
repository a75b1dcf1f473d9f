#include "common/installed_paths.h"

#include <filesystem>
#include <system_error>

namespace boomgrid {

std::string installed_assets_dir() {
  std::error_code error;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return "assets";  // no /proc: the working folder's assets/
  return (program.parent_path().parent_path() / "share" / "boomgrid").string();
}

}  // namespace boomgrid
