#pragma once
// Development defaults shared by the client and the servers, so that a fresh
// checkout plays against its own servers without configuration. Production
// deployments replace each of them through their settings.
#include <string_view>

namespace boomgrid {

// Salt of the room-server hash envelope (32 letters and digits). Client and
// room servers must use the same value; BOOMGRID_HASH_SALT overrides it.
inline constexpr std::string_view dev_hash_salt = "NqVwYS81VP7Hb1DX8pPd5khxE3pyIgKp";

}  // namespace boomgrid
