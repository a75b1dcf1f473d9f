#pragma once
// Reading and writing the text fields of the meta screens' panels by name.
#include <string>
#include <string_view>

#include "client/platform/display/text_field.h"

namespace boomgrid {

// Sets the first text field of that name inside `scope`; nothing when none.
inline void set_label(DisplayObject& scope, std::string_view name, std::string text) {
  if (auto* field = scope.find_as<TextField>(name)) field->set_text(std::move(text));
}

// The text of the first text field of that name inside `scope`; "" when none.
[[nodiscard]] inline std::string label_of(const DisplayObject& scope, std::string_view name) {
  auto* field = scope.find_as<TextField>(name);
  return field != nullptr ? field->text() : std::string();
}

}  // namespace boomgrid
