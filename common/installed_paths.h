#pragma once
// Where a program finds the files it ships with, from where it runs rather
// than from a path compiled in: share/boomgrid beside the program's bin/
// folder. That is the installed layout (PREFIX/bin/boomgrid-webd,
// PREFIX/share/boomgrid/) and the build tree's too (build/bin/, and
// build/share/boomgrid, a link to the source's assets/ made at configure time).
#include <string>

namespace boomgrid {

[[nodiscard]] std::string installed_assets_dir();

}  // namespace boomgrid
