#pragma once
// The labels of the login menu's four panels, by dotted path inside
// `gui_login_menu`, with the language key each shows. The menu fills them on
// entering a panel; the layout test measures every language's text in them.
#include <vector>

namespace boomgrid {

struct LoginLabel {
  const char* path;
  const char* key;
};

// Panel 1..4; empty for any other number.
[[nodiscard]] const std::vector<LoginLabel>& login_panel_labels(int panel);

}  // namespace boomgrid
