#pragma once
// The start screen's line of how many players and rooms are online.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "common/form_fields.h"

namespace boomgrid {

// A language look-up: the text of a key in the chosen language.
using LanguageLookup = std::function<std::string(std::string_view key)>;

// The line for a get_server_status answer, or nullopt when the answer is not
// a success (the line then stays as it was).
[[nodiscard]] std::optional<std::string> server_status_line(const FormFields& answer,
                                                            const LanguageLookup& return_lang_txt);

}  // namespace boomgrid
