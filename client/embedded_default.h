#pragma once
// The embedded default: `boomgrid` started without a web root runs its own
// web service and room server inside the process, on loopback, on threads of
// their own, with their data under the user's data folder, and plays against
// them. Whatever runs stays up while the returned handle lives.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "client/platform/trace.h"

namespace boomgrid {

struct EmbeddedServices {
  std::string web_root;             // e.g. "http://127.0.0.1:41234/", ending in a slash
  std::shared_ptr<void> keep_alive;  // stops the services when released
};

// Starts the embedded services, or gives nullopt (traced) when they cannot run.
[[nodiscard]] std::optional<EmbeddedServices> start_embedded_default(const std::filesystem::path& data_dir,
                                                                     const Trace& trace);

}  // namespace boomgrid
