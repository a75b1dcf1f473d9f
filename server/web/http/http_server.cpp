#include "server/web/http/http_server.h"

#include "server/web/http/request_target.h"

#include <utility>  // Boost 1.74 Asio uses std::exchange without including it
#include <boost/asio.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <algorithm>
#include <array>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

namespace boomgrid::web {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;


// What a drain asks of every connection, from any thread.
class Drainable {
 public:
  virtual ~Drainable() = default;
  virtual void begin_drain() = 0;
};

std::shared_ptr<asio::ssl::context> make_tls_context(const std::string& cert_file, const std::string& key_file) {
  auto context = std::make_shared<asio::ssl::context>(asio::ssl::context::tls_server);
  context->set_options(asio::ssl::context::default_workarounds | asio::ssl::context::no_sslv2 |
                       asio::ssl::context::no_sslv3 | asio::ssl::context::no_tlsv1 | asio::ssl::context::no_tlsv1_1);
  context->use_certificate_chain_file(cert_file);
  context->use_private_key_file(key_file, asio::ssl::context::pem);
  return context;
}

}  // namespace

struct HttpServer::State {
  State(std::shared_ptr<WebApp> a, const WebSettings& s, RequestLog& l)
      : app(std::move(a)), settings(s), log(l), io(s.io_threads), workers(static_cast<size_t>(s.worker_threads)),
        acceptor(asio::make_strand(io)), accept_pause(acceptor.get_executor()) {}

  // Destroyed in reverse: queued work (holding connections) goes before the
  // event loop, the loop before the TLS context its streams use, and the
  // connection count last, since every connection lowers it as it goes.
  std::mutex app_mutex;
  std::shared_ptr<WebApp> app;  // under app_mutex
  const WebSettings& settings;
  RequestLog& log;
  std::atomic<int> connections{0};
  std::atomic<int> requests_in_hand{0};
  std::atomic<bool> stopped{false};
  std::atomic<bool> draining{false};
  std::mutex tls_mutex;
  std::shared_ptr<asio::ssl::context> tls;  // under tls_mutex; each connection holds the one it began with
  std::mutex registry_mutex;
  std::unordered_map<std::uint64_t, std::weak_ptr<Drainable>> registry;  // every open connection
  std::uint64_t next_connection = 1;  // under registry_mutex
  asio::io_context io;
  asio::thread_pool workers;
  tcp::acceptor acceptor;
  asio::steady_timer accept_pause;  // on the acceptor's strand: the wait after a failed accept
  std::vector<std::thread> threads;
  std::mutex addresses_mutex;
  std::unordered_map<std::string, int> per_address;  // open connections by peer address

  void accept();
  void accept_after_pause(const beast::error_code& failure);
  // Counts a connection from `peer`; false when that address has its fill
  // (balancers named in trusted_proxies carry everyone and are not counted).
  [[nodiscard]] bool admit(const std::string& peer);
  void release(const std::string& peer);
  [[nodiscard]] bool counted(const std::string& peer) const;

  std::shared_ptr<WebApp> current_app() {
    std::lock_guard lock(app_mutex);
    return app;
  }
  std::shared_ptr<asio::ssl::context> current_tls() {
    std::lock_guard lock(tls_mutex);
    return tls;
  }
  std::uint64_t enrol(std::weak_ptr<Drainable> connection) {
    std::lock_guard lock(registry_mutex);
    const std::uint64_t id = next_connection++;
    registry.emplace(id, std::move(connection));
    return id;
  }
  void leave(std::uint64_t id) {
    std::lock_guard lock(registry_mutex);
    registry.erase(id);
  }
};

namespace {

// One client connection; keeps itself alive through the handlers it has queued.
//
// Each connection has one deadline, watched by one lazy timer that looks at it
// when it fires, instead of a deadline re-armed around every read and write
// (that would cost two timer updates per request). A new connection must send
// its first bytes within request_start_ms; a request's head and body must be
// complete within request_header_ms of its first bytes; between requests a
// kept-alive connection may wait idle_connection_ms. A peer that opens
// connections and sends nothing, or a byte now and then, holds them briefly.
// The first read of a request takes up to this much; Beast reads the rest.
constexpr size_t first_read_bytes = 4096;

template <class Stream>
class Connection : public Drainable, public std::enable_shared_from_this<Connection<Stream>> {
 public:
  static constexpr bool plain = std::is_same_v<Stream, tcp::socket>;

  // `tls` is the context the stream was made with; held so that a reload of
  // the certificate leaves this connection's context alive.
  Connection(HttpServer::State& server, Stream stream, std::string peer, std::shared_ptr<void> tls = {})
      : server_(server),
        tls_(std::move(tls)),
        stream_(std::move(stream)),
        idle_timer_(socket().get_executor()),
        peer_(std::move(peer)) {
    ++server_.connections;
  }
  ~Connection() override {
    if (enrolled_) server_.leave(enrolment_);
    server_.release(peer_);
    --server_.connections;
  }

  void begin_drain() override {
    asio::post(socket().get_executor(), [self = this->shared_from_this()] {
      // Waiting for a request that has not begun: nothing is lost by closing.
      if (self->reading_ && !self->working_ && self->buffer_.size() == 0 &&
          !(self->parser_ && self->parser_->got_some())) {
        beast::error_code ignored;
        self->socket().close(ignored);
      }
    });
  }

  void start() {
    enrolment_ = server_.enrol(this->weak_from_this());
    enrolled_ = true;
    if (server_.draining) return;  // the drain began between accept and here
    set_deadline(after(server_.settings.request_start_ms));
    watch(deadline_);
    if constexpr (plain) {
      read();
    } else {
      stream_.async_handshake(asio::ssl::stream_base::server, [self = this->shared_from_this()](beast::error_code ec) {
        if (!ec) self->read();
      });
    }
  }

 private:
  using Steady = std::chrono::steady_clock;

  tcp::socket& socket() {
    if constexpr (plain) {
      return stream_;
    } else {
      return stream_.next_layer();
    }
  }

  static Steady::time_point after(int ms) { return Steady::now() + std::chrono::milliseconds(ms); }
  void touch() { set_deadline(after(server_.settings.idle_connection_ms)); }

  // A deadline earlier than the one the timer waits for re-arms it.
  void set_deadline(Steady::time_point when) {
    const bool sooner = when < deadline_;
    deadline_ = when;
    if (sooner && watching_) watch(when);
  }

  void watch(Steady::time_point when) {
    watching_ = true;
    idle_timer_.expires_at(when);
    idle_timer_.async_wait([weak = this->weak_from_this()](beast::error_code ec) {
      auto self = weak.lock();
      if (ec || !self) return;
      const auto now = Steady::now();
      if (self->working_) return self->watch(now + std::chrono::milliseconds(self->server_.settings.idle_connection_ms));
      if (now < self->deadline_) return self->watch(self->deadline_);
      beast::error_code ignored;
      self->socket().close(ignored);  // ends the pending read; the handlers let go of the connection
    });
  }

  void read() {
    reading_ = true;
    parser_.emplace();
    parser_->body_limit(server_.settings.max_body_bytes);
    parser_->header_limit(request_header_limit);
    if constexpr (plain) {
      if (buffer_.size() == 0) {
        // The request's clock starts with its first bytes. They are read
        // here rather than waited for: a wait for readiness costs the event
        // loop a change of its interest set on every request.
        socket().async_read_some(buffer_.prepare(first_read_bytes),
                                 [self = this->shared_from_this()](beast::error_code ec, size_t got) {
                                   if (ec) return self->on_read(ec);
                                   self->buffer_.commit(got);
                                   self->set_deadline(after(self->server_.settings.request_header_ms));
                                   self->read_head();
                                 });
        return;
      }
      set_deadline(after(server_.settings.request_header_ms));  // pipelined: its bytes are here
    }
    // Over TLS the first request shares the connection's start deadline and
    // later ones the idle deadline: decrypted bytes may already wait inside
    // the stream, where the socket cannot show them.
    read_head();
  }

  void read_head() {
    // Head and body in one operation: the parser holds both limits.
    http::async_read(stream_, buffer_, *parser_,
                     [self = this->shared_from_this()](beast::error_code ec, size_t) { self->on_read(ec); });
  }

  void on_read(beast::error_code ec) {
    reading_ = false;
    touch();
    if (ec == http::error::body_limit) return refuse(413, "request body too large\n");
    if (ec == http::error::header_limit) return refuse(431, "request header too large\n");
    if (ec == http::error::end_of_stream || ec == asio::error::operation_aborted ||
        ec == asio::error::connection_reset || ec == asio::error::eof || ec == asio::error::bad_descriptor)
      return close();
    if (ec) return refuse(400, "bad request\n");

    auto& message = parser_->get();
    keep_alive_ = message.keep_alive();
    head_ = message.method() == http::verb::head;
    HttpRequest request;
    request.method = std::string(message.method_string());
    const std::string_view target(message.target().data(), message.target().size());
    if (!read_target(target, request)) return refuse(414, "request target too long\n");
    request.body = std::move(message.body());
    request.peer_address = peer_;
    if (auto it = message.find("X-Forwarded-For"); it != message.end())
      request.forwarded_for = std::string(it->value());

    in_hand_ = true;
    ++server_.requests_in_hand;
    auto app = server_.current_app();
    if (app->answers_at_once(request)) return respond(app->handle(request));
    working_ = true;
    asio::post(server_.workers, [self = this->shared_from_this(), app, request = std::move(request)] {
      HttpResponse response = app->handle(request);
      asio::post(self->socket().get_executor(), [self, response = std::move(response)]() mutable {
        self->working_ = false;
        self->respond(std::move(response));
      });
    });
  }

  void refuse(int status, std::string text) {
    keep_alive_ = false;
    head_ = false;
    drain_ = true;
    HttpResponse response;
    response.status = status;
    response.body = std::move(text);
    respond(std::move(response));
  }

  // The head is written here rather than by Beast's serializer: its few
  // fields are known, and the serializer's allocations and buffer sequences
  // cost about as much as answering the request.
  void respond(HttpResponse answer) {
    keep_open_ = keep_alive_ && !server_.stopped && !server_.draining;
    const auto status = static_cast<http::status>(answer.status);
    head_out_.clear();
    head_out_.append("HTTP/1.1 ").append(std::to_string(answer.status)).push_back(' ');
    const auto reason = http::obsolete_reason(status);
    head_out_.append(reason.data(), reason.size()).append("\r\nContent-Type: ").append(answer.content_type);
    head_out_.append("\r\nCache-Control: no-store");
    if (!answer.request_id.empty()) head_out_.append("\r\nX-Request-Id: ").append(answer.request_id);
    if (!keep_open_) head_out_.append("\r\nConnection: close");
    head_out_.append("\r\nContent-Length: ").append(std::to_string(answer.body.size())).append("\r\n\r\n");
    body_out_ = head_ ? std::string() : std::move(answer.body);
    const std::array<asio::const_buffer, 2> out = {asio::buffer(head_out_), asio::buffer(body_out_)};
    asio::async_write(stream_, out, [self = this->shared_from_this()](beast::error_code ec, size_t) {
      self->touch();
      if (self->in_hand_) {
        self->in_hand_ = false;
        --self->server_.requests_in_hand;
      }
      if (ec || !self->keep_open_) return self->close();
      self->read();
    });
  }

  void close() {
    beast::error_code ignored;
    idle_timer_.cancel();
    if constexpr (plain) {
      socket().shutdown(tcp::socket::shutdown_send, ignored);
      if (drain_) return drain();
      socket().close(ignored);
    } else {
      // A peer that never answers the TLS close gets two seconds.
      idle_timer_.expires_after(std::chrono::seconds(2));
      idle_timer_.async_wait([weak = this->weak_from_this()](beast::error_code ec) {
        if (auto self = weak.lock(); self && !ec) {
          beast::error_code unused;
          self->socket().close(unused);
        }
      });
      stream_.async_shutdown([self = this->shared_from_this()](beast::error_code) {
        beast::error_code unused;
        self->idle_timer_.cancel();
        self->socket().close(unused);
      });
    }
  }

  // After refusing a request whose body was not read (too large), the unread
  // bytes are read and dropped for a moment: closing with unread input would
  // reset the connection and the client could lose the refusal.
  void drain() {
    idle_timer_.expires_after(std::chrono::seconds(1));  // one deadline for the whole drain
    idle_timer_.async_wait([weak = this->weak_from_this()](beast::error_code ec) {
      if (auto self = weak.lock(); self && !ec) {
        beast::error_code ignored;
        self->socket().close(ignored);
      }
    });
    drain_more();
  }
  void drain_more() {
    socket().async_read_some(asio::buffer(scratch_), [self = this->shared_from_this()](beast::error_code ec, size_t) {
      if (!ec) return self->drain_more();
      beast::error_code ignored;
      self->idle_timer_.cancel();
      self->socket().close(ignored);
    });
  }

  HttpServer::State& server_;
  std::shared_ptr<void> tls_;
  Stream stream_;
  asio::steady_timer idle_timer_;
  std::string peer_;
  Steady::time_point deadline_ = Steady::time_point::max();
  bool watching_ = false;
  beast::flat_buffer buffer_;
  std::optional<http::request_parser<http::string_body>> parser_;
  std::string head_out_;  // the answer being written: its head, then its body
  std::string body_out_;
  bool keep_open_ = false;  // the connection stays open after the answer being written
  std::array<char, 4096> scratch_{};
  bool keep_alive_ = false;
  bool head_ = false;
  bool working_ = false;  // a worker holds the request; the idle timer waits
  bool drain_ = false;
  bool reading_ = false;  // waiting for (the rest of) a request
  bool in_hand_ = false;  // a whole request read and not yet answered
  bool enrolled_ = false;
  std::uint64_t enrolment_ = 0;
};

std::string address_text(const tcp::socket& socket) {
  beast::error_code ec;
  const auto endpoint = socket.remote_endpoint(ec);
  if (ec) return "";
  auto address = endpoint.address();
  if (address.is_v6() && address.to_v6().is_v4_mapped())
    return asio::ip::make_address_v4(asio::ip::v4_mapped, address.to_v6()).to_string();
  return address.to_string();
}

}  // namespace

void HttpServer::State::accept() {
  auto on_accept = [this](beast::error_code ec, tcp::socket socket) {
    if (ec == asio::error::operation_aborted || stopped || draining) return;
    if (ec) return accept_after_pause(ec);
    std::string peer = ec ? std::string() : address_text(socket);
    if (!ec && connections < settings.max_connections && admit(peer)) {
      socket.set_option(tcp::no_delay(true), ec);
      if (auto context = current_tls()) {
        using TlsStream = asio::ssl::stream<tcp::socket>;
        std::make_shared<Connection<TlsStream>>(*this, TlsStream(std::move(socket), *context), std::move(peer),
                                                context)
            ->start();
      } else {
        std::make_shared<Connection<tcp::socket>>(*this, std::move(socket), std::move(peer))->start();
      }
    }
    accept();
  };
  // A connection's handlers need a strand of their own only when several
  // threads run the loop; with one they run in turn anyway, and the strand
  // would cost a queue and a lock on every handler.
  if (settings.io_threads > 1) {
    acceptor.async_accept(asio::make_strand(io), std::move(on_accept));
  } else {
    acceptor.async_accept(io.get_executor(), std::move(on_accept));
  }
}

// Out of descriptors (EMFILE, ENFILE) the waiting connection stays in the
// backlog, so accepting again at once fails again and spins a thread. Wait a
// little instead; the log says it once per burst, not at every retry.
void HttpServer::State::accept_after_pause(const beast::error_code& failure) {
  log.write_repeating(LogLevel::warning, "accept failed: " + failure.message() + "; retrying every 100 ms");
  accept_pause.expires_after(std::chrono::milliseconds(100));
  accept_pause.async_wait([this](const beast::error_code& ec) {
    if (!ec && !stopped && !draining) accept();
  });
}

bool HttpServer::State::counted(const std::string& peer) const {
  return std::find(settings.trusted_proxies.begin(), settings.trusted_proxies.end(), peer) ==
         settings.trusted_proxies.end();
}

bool HttpServer::State::admit(const std::string& peer) {
  if (!counted(peer)) return true;
  std::lock_guard lock(addresses_mutex);
  int& open = per_address[peer];
  if (open >= settings.max_connections_per_address) return false;
  ++open;
  return true;
}

void HttpServer::State::release(const std::string& peer) {
  if (!counted(peer)) return;
  std::lock_guard lock(addresses_mutex);
  auto it = per_address.find(peer);
  if (it != per_address.end() && --it->second <= 0) per_address.erase(it);
}

HttpServer::HttpServer(std::shared_ptr<WebApp> app, const WebSettings& settings, RequestLog& log)
    : state_(std::make_unique<State>(std::move(app), settings, log)) {}

HttpServer::~HttpServer() { stop(); }

std::optional<std::string> HttpServer::start() {
  State& s = *state_;
  try {
    if (!s.settings.tls_cert_file.empty()) s.tls = make_tls_context(s.settings.tls_cert_file, s.settings.tls_key_file);
    tcp::resolver resolver(s.io);
    const auto endpoints = resolver.resolve(s.settings.listen_host, std::to_string(s.settings.listen_port),
                                            tcp::resolver::passive | tcp::resolver::numeric_service);
    const tcp::endpoint endpoint = endpoints.begin()->endpoint();
    s.acceptor.open(endpoint.protocol());
    s.acceptor.set_option(tcp::acceptor::reuse_address(true));
    s.acceptor.bind(endpoint);
    s.acceptor.listen(asio::socket_base::max_listen_connections);
  } catch (const std::exception& e) {
    return "cannot listen on " + s.settings.listen_host + ":" + std::to_string(s.settings.listen_port) + ": " +
           e.what();
  }
  s.accept();
  for (int i = 0; i < s.settings.io_threads; ++i) s.threads.emplace_back([&s] { s.io.run(); });
  return std::nullopt;
}

std::uint16_t HttpServer::port() const {
  beast::error_code ec;
  const auto endpoint = state_->acceptor.local_endpoint(ec);
  return ec ? 0 : endpoint.port();
}

void HttpServer::replace_app(std::shared_ptr<WebApp> app) {
  std::lock_guard lock(state_->app_mutex);
  state_->app = std::move(app);
}

bool HttpServer::tls() const {
  std::lock_guard lock(state_->tls_mutex);
  return state_->tls != nullptr;
}

std::optional<std::string> HttpServer::reload_tls(const std::string& cert_file, const std::string& key_file) {
  if (!tls()) return std::nullopt;
  try {
    auto context = make_tls_context(cert_file, key_file);
    std::lock_guard lock(state_->tls_mutex);
    state_->tls = std::move(context);
  } catch (const std::exception& e) {
    return std::string("the certificate or key cannot be used (") + e.what() + ")";
  }
  return std::nullopt;
}

DrainReport HttpServer::drain(std::chrono::milliseconds deadline) {
  State& s = *state_;
  const auto began = std::chrono::steady_clock::now();
  DrainReport report;
  if (s.stopped || s.draining.exchange(true)) return report;
  report.requests_in_hand = s.requests_in_hand;
  asio::post(s.acceptor.get_executor(), [&s] {
    beast::error_code ignored;
    s.acceptor.close(ignored);
    s.accept_pause.cancel();
  });
  std::vector<std::shared_ptr<Drainable>> open;
  {
    std::lock_guard lock(s.registry_mutex);
    for (auto& [id, weak] : s.registry)
      if (auto connection = weak.lock()) open.push_back(std::move(connection));
  }
  for (auto& connection : open) connection->begin_drain();
  open.clear();
  // The main thread has nothing else to do meanwhile; a short poll keeps the
  // connections free of any bookkeeping for it.
  while (s.connections > 0 && std::chrono::steady_clock::now() - began < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  report.connections_left = s.connections;
  report.took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - began);
  return report;
}

void HttpServer::stop() {
  State& s = *state_;
  if (s.stopped.exchange(true)) return;
  s.io.stop();
  for (auto& thread : s.threads) thread.join();
  s.threads.clear();
  beast::error_code ignored;
  s.acceptor.close(ignored);
  s.workers.stop();
  s.workers.join();
}

}  // namespace boomgrid::web
