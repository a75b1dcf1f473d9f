#pragma once
// GameRoots on one loop and one manual clock, for the kit's tests: the
// clock moves only when a test moves it, sockets are real loopback TCP.
// A ScriptedPeer stands in for a room server where a test must send lines a
// real server never sends (a wrong digest, an error in the middle of a room
// list); the loopback tests talk to the real room server instead.
#include <asio/ip/tcp.hpp>
#include <asio/write.hpp>

#include <array>
#include <chrono>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "client/platform/clock.h"
#include "client/platform/display/renderer.h"
#include "client/platform/display/stage.h"
#include "client/platform/display/symbol_library.h"
#include "client/platform/event_loop.h"
#include "client/platform/http_client.h"
#include "client/platform/link_opener.h"
#include "client/platform/silent_audio.h"
#include "client/shell/game_root.h"

namespace boomgrid::kit_testing {

// Pictures have no size here: nothing the kit does depends on them.
class NoImages final : public ImageCatalog {
 public:
  ImageInfo info(const std::string&) override { return {}; }
  bool add_encoded(const std::string&, const std::string&) override { return false; }
};

inline const SymbolLibrary& kit_symbols() {
  static const SymbolLibrary library = [] {
    SymbolLibrary loaded;
    if (auto error = loaded.load_folder(std::string(BOOMGRID_ASSETS_DIR) + "/layouts")) throw std::runtime_error(*error);
    return loaded;
  }();
  return library;
}

// One loop, one clock and the services every client shares; each client has
// its own stage, trace and GameRoot.
class KitRig {
 public:
  struct Client {
    std::unique_ptr<Stage> stage;
    std::vector<std::string> trace;
    std::unique_ptr<GameRoot> root;
  };

  KitRig() : loop(clock), http(loop), ads({}), analytics({}) {}
  ~KitRig() {
    for (auto& client : clients_) client->root.reset();
  }
  KitRig(const KitRig&) = delete;
  KitRig& operator=(const KitRig&) = delete;

  // A client with the kit's defaults written, as the set-up pass leaves it.
  GameRoot& add_client(std::string user_name = "Player7", double user_id = 7) {
    auto client = std::make_unique<Client>();
    client->stage = std::make_unique<Stage>(images, nullptr);
    Client* raw = client.get();
    Platform platform{loop, clock, audio, http, links, ads, analytics,
                      [raw](std::string_view line) { raw->trace.emplace_back(line); }, client->stage.get(), false,
                      std::string(), {}};
    client->root = std::make_unique<GameRoot>(std::move(platform), kit_symbols(), GameSettings{});
    GameRoot& root = *client->root;
    root.kit.write_lobbex_defaults();
    root.account.my_user_name = std::move(user_name);
    root.account.user_id = user_id;
    clients_.push_back(std::move(client));
    return root;
  }

  [[nodiscard]] const std::vector<std::string>& trace_of(const GameRoot& root) const {
    for (const auto& client : clients_)
      if (client->root.get() == &root) return client->trace;
    throw std::logic_error("not a client of this rig");
  }
  [[nodiscard]] bool traced(const GameRoot& root, std::string_view line) const {
    for (const std::string& entry : trace_of(root))
      if (entry == line) return true;
    return false;
  }

  // Handles socket events until `done` holds or `real_ms` of real time have
  // passed; the manual clock does not move. Waiting blocks in asio for the
  // next event, it does not poll.
  bool settle(const std::function<bool()>& done, int real_ms = 3000) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(real_ms);
    while (true) {
      loop.run_ready();
      if (done()) return true;
      if (std::chrono::steady_clock::now() >= deadline) return false;
      loop.io().run_one_for(std::chrono::milliseconds(5));
    }
  }

  ManualClock clock{1'000'000};
  EventLoop loop;
  HttpClient http;
  SilentAudio audio;
  RecordingLinkOpener links;
  TraceAds ads;
  TraceAnalytics analytics;
  NoImages images;

 private:
  std::vector<std::unique_ptr<Client>> clients_;
};

// A room server stand-in on the rig's io_context: accepts connections (a new
// one replaces the last), collects what the client writes and sends whatever
// the test asks, byte for byte.
class ScriptedPeer {
 public:
  explicit ScriptedPeer(asio::io_context& io)
      : acceptor_(io, asio::ip::tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0)) {
    accept();
  }
  ~ScriptedPeer() {
    asio::error_code ignored;
    acceptor_.close(ignored);
    if (socket_) socket_->close(ignored);
  }
  ScriptedPeer(const ScriptedPeer&) = delete;
  ScriptedPeer& operator=(const ScriptedPeer&) = delete;

  [[nodiscard]] std::string port() const { return std::to_string(acceptor_.local_endpoint().port()); }
  [[nodiscard]] int connections() const { return connections_; }
  [[nodiscard]] bool peer_closed() const { return peer_closed_; }

  void send(std::string_view bytes) {
    if (socket_) asio::write(*socket_, asio::buffer(bytes.data(), bytes.size()));
  }
  void close() {
    asio::error_code ignored;
    if (socket_) socket_->close(ignored);
  }

  // Complete lines the client wrote since the last take, without line feeds.
  [[nodiscard]] std::vector<std::string> take_lines() {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t lf = received_.find('\n'); lf != std::string::npos; lf = received_.find('\n', start)) {
      lines.push_back(received_.substr(start, lf - start));
      start = lf + 1;
    }
    received_.erase(0, start);
    return lines;
  }
  [[nodiscard]] bool has_line() const { return received_.find('\n') != std::string::npos; }

 private:
  void accept() {
    acceptor_.async_accept([this, alive = std::weak_ptr<int>(alive_)](const asio::error_code& ec,
                                                                       asio::ip::tcp::socket socket) {
      if (alive.expired() || ec) return;
      if (socket_) {
        asio::error_code ignored;
        socket_->close(ignored);
      }
      socket_ = std::make_unique<asio::ip::tcp::socket>(std::move(socket));
      received_.clear();
      peer_closed_ = false;
      ++connections_;
      read(++generation_);
      accept();
    });
  }
  void read(int generation) {
    socket_->async_read_some(asio::buffer(buffer_), [this, generation, alive = std::weak_ptr<int>(alive_)](
                                                        const asio::error_code& ec, size_t bytes) {
      if (alive.expired() || generation != generation_) return;
      if (ec) {
        peer_closed_ = true;
        return;
      }
      received_.append(buffer_.data(), bytes);
      read(generation);
    });
  }

  asio::ip::tcp::acceptor acceptor_;
  std::unique_ptr<asio::ip::tcp::socket> socket_;
  std::array<char, 4096> buffer_{};
  std::string received_;
  int connections_ = 0;
  int generation_ = 0;
  bool peer_closed_ = false;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

// A client connected to a peer, the connection open.
inline bool connect_to(KitRig& rig, GameRoot& game, ScriptedPeer& peer) {
  const int before = peer.connections();
  game.kit.lx_socket_connect("127.0.0.1", peer.port());
  return rig.settle([&] { return game.kit.lx_socket_is_open() && peer.connections() > before; });
}

}  // namespace boomgrid::kit_testing
