// room_bare_relay --listen HOST:PORT: the benchmark's ceiling (see bare_relay.h).
#include <CLI/CLI.hpp>
#include <csignal>
#include <cstdio>

#include "bare_relay.h"
#include "server/room/asio_front.h"
#include "server/room/listen_address.h"

int main(int argc, char** argv) {
  using namespace boomgrid::room;
  CLI::App app{"room_bare_relay: line fan-out without protocol work, for comparison with boomgrid-roomd"};
  std::string listen = "127.0.0.1:7799";
  // Taken from FrontSettings, so a run without the option keeps the front's own default.
  std::size_t write_queue_limit = FrontSettings{}.write_queue_limit;
  app.add_option("--listen", listen, "HOST:PORT");
  app.add_option("--write-queue-limit", write_queue_limit, "bytes queued per connection before it is dropped");
  CLI11_PARSE(app, argc, argv);
  std::optional<ListenAddress> address = parse_listen_address(listen);
  if (!address) return 2;

  // By default a write to a connection whose peer has gone can end the whole process; ignored, the
  // signal leaves only a failed write.
  std::signal(SIGPIPE, SIG_IGN);
  asio::io_context io(1);
  FrontSettings settings;
  settings.write_queue_limit = write_queue_limit;
  AsioFront front(io, settings, [](std::string_view line) {
    std::fprintf(stderr, "bare relay: %.*s\n", static_cast<int>(line.size()), line.data());
  });
  // The relay takes the front as its outlet, and attach then gives the front its service, before
  // listen opens the port.
  bench::BareRelay relay(front);
  front.attach(relay);
  asio::ip::tcp::endpoint bound = front.listen({asio::ip::make_address(address->host), address->port});
  std::fprintf(stderr, "bare relay: listening on %s:%u\n", bound.address().to_string().c_str(), bound.port());
  asio::signal_set signals(io, SIGINT, SIGTERM);
  // The handler runs inside io.run(), not in signal context, so it may call ordinary code.
  signals.async_wait([&](const asio::error_code&, int) {
    front.stop();
    io.stop();
  });
  io.run();
  return 0;
}
