#include "client/embedded_default.h"

namespace boomgrid {

// The web service and the room server join here once they can be embedded;
// until then the client plays against the web root of its settings.
std::optional<EmbeddedServices> start_embedded_default(const std::filesystem::path& /*data_dir*/,
                                                       const Trace& trace) {
  trace_line(trace, "Embedded services are not available in this build");
  return std::nullopt;
}

}  // namespace boomgrid
