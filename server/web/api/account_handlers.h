#pragma once
// Registration, log-in, opening a session and changing the password.
#include "common/form_fields.h"
#include "server/web/api/api_services.h"

namespace boomgrid::web {

[[nodiscard]] FormFields handle_register(ApiServices& s, const ApiCall& call);
[[nodiscard]] FormFields handle_login(ApiServices& s, const ApiCall& call);
[[nodiscard]] FormFields handle_get_session(ApiServices& s, const ApiCall& call);
[[nodiscard]] FormFields handle_change_password(ApiServices& s, const ApiCall& call);

}  // namespace boomgrid::web
