#include "server/web/http/http_server.h"

#include <utility>  // Boost 1.74 Asio uses std::exchange without including it
#include <boost/asio.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <array>
#include <thread>
#include <vector>

namespace boomgrid::web {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

constexpr std::uint32_t header_limit = 16 * 1024;
constexpr int max_connections = 20'000;

}  // namespace

struct HttpServer::State {
  State(WebApp& a, const WebSettings& s, RequestLog& l)
      : app(a), settings(s), log(l), io(s.io_threads), workers(static_cast<size_t>(s.worker_threads)),
        acceptor(io) {}

  // Destroyed in reverse: queued work (holding connections) goes before the
  // event loop, the loop before the TLS context its streams use, and the
  // connection count last, since every connection lowers it as it goes.
  WebApp& app;
  const WebSettings& settings;
  RequestLog& log;
  std::atomic<int> connections{0};
  std::atomic<bool> stopped{false};
  std::optional<asio::ssl::context> tls;
  asio::io_context io;
  asio::thread_pool workers;
  tcp::acceptor acceptor;
  std::vector<std::thread> threads;

  void accept();
};

namespace {

// One client connection; keeps itself alive through the handlers it has queued.
template <class Stream>
class Connection : public std::enable_shared_from_this<Connection<Stream>> {
 public:
  Connection(HttpServer::State& server, Stream stream, std::string peer)
      : server_(server), stream_(std::move(stream)), peer_(std::move(peer)) {
    ++server_.connections;
  }
  ~Connection() { --server_.connections; }

  void start() {
    if constexpr (std::is_same_v<Stream, tcp_stream_type>) {
      read();
    } else {
      beast::get_lowest_layer(stream_).expires_after(idle());
      stream_.async_handshake(asio::ssl::stream_base::server, [self = this->shared_from_this()](beast::error_code ec) {
        if (!ec) self->read();
      });
    }
  }

  using tcp_stream_type = beast::tcp_stream;

 private:
  std::chrono::milliseconds idle() const { return std::chrono::milliseconds(server_.settings.idle_connection_ms); }

  void read() {
    parser_.emplace();
    parser_->body_limit(server_.settings.max_body_bytes);
    parser_->header_limit(header_limit);
    beast::get_lowest_layer(stream_).expires_after(idle());
    http::async_read(stream_, buffer_, *parser_,
                     [self = this->shared_from_this()](beast::error_code ec, size_t) { self->on_read(ec); });
  }

  void on_read(beast::error_code ec) {
    if (ec == http::error::body_limit) return refuse(413, "request body too large\n");
    if (ec == http::error::header_limit) return refuse(431, "request header too large\n");
    if (ec == http::error::end_of_stream || ec == beast::error::timeout || ec == asio::error::operation_aborted ||
        ec == asio::error::connection_reset || ec == asio::error::eof)
      return close();
    if (ec) return refuse(400, "bad request\n");

    auto& message = parser_->get();
    keep_alive_ = message.keep_alive();
    head_ = message.method() == http::verb::head;
    HttpRequest request;
    request.method = std::string(message.method_string());
    const std::string_view target(message.target().data(), message.target().size());
    const size_t question = target.find('?');
    request.path = std::string(target.substr(0, question));
    if (question != std::string_view::npos) request.query = std::string(target.substr(question + 1));
    request.body = std::move(message.body());
    request.peer_address = peer_;
    if (auto it = message.find("X-Forwarded-For"); it != message.end())
      request.forwarded_for = std::string(it->value());

    if (server_.app.answers_at_once(request)) return respond(server_.app.handle(request));
    beast::get_lowest_layer(stream_).expires_never();
    asio::post(server_.workers, [self = this->shared_from_this(), request = std::move(request)] {
      HttpResponse response = self->server_.app.handle(request);
      asio::post(self->stream_.get_executor(),
                 [self, response = std::move(response)]() mutable { self->respond(std::move(response)); });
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

  void respond(HttpResponse answer) {
    response_ = {};
    response_.version(11);
    response_.result(static_cast<http::status>(answer.status));
    response_.set(http::field::server, "boomgrid-webd");
    response_.set(http::field::content_type, answer.content_type);
    response_.set(http::field::cache_control, "no-store");
    response_.keep_alive(keep_alive_ && !server_.stopped);
    const size_t length = answer.body.size();
    response_.body() = head_ ? std::string() : std::move(answer.body);
    response_.prepare_payload();
    if (head_) response_.content_length(length);
    beast::get_lowest_layer(stream_).expires_after(idle());
    http::async_write(stream_, response_, [self = this->shared_from_this()](beast::error_code ec, size_t) {
      if (ec || !self->response_.keep_alive()) return self->close();
      self->read();
    });
  }

  void close() {
    beast::error_code ignored;
    if constexpr (std::is_same_v<Stream, tcp_stream_type>) {
      stream_.socket().shutdown(tcp::socket::shutdown_send, ignored);
      if (drain_) return drain();
      stream_.socket().close(ignored);
    } else {
      beast::get_lowest_layer(stream_).expires_after(std::chrono::seconds(2));
      stream_.async_shutdown([self = this->shared_from_this()](beast::error_code) {
        beast::error_code unused;
        beast::get_lowest_layer(self->stream_).socket().close(unused);
      });
    }
  }

  // After refusing a request whose body was not read (too large), the unread
  // bytes are read and dropped for a moment: closing with unread input would
  // reset the connection and the client could lose the refusal.
  void drain() {
    stream_.expires_after(std::chrono::seconds(1));  // one deadline for the whole drain
    drain_more();
  }
  void drain_more() {
    stream_.async_read_some(asio::buffer(scratch_), [self = this->shared_from_this()](beast::error_code ec, size_t) {
      if (!ec) return self->drain_more();
      beast::error_code ignored;
      self->stream_.socket().close(ignored);
    });
  }

  HttpServer::State& server_;
  Stream stream_;
  std::array<char, 4096> scratch_{};
  bool drain_ = false;
  std::string peer_;
  beast::flat_buffer buffer_;
  std::optional<http::request_parser<http::string_body>> parser_;
  http::response<http::string_body> response_;
  bool keep_alive_ = false;
  bool head_ = false;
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
  acceptor.async_accept(asio::make_strand(io), [this](beast::error_code ec, tcp::socket socket) {
    if (ec == asio::error::operation_aborted || stopped) return;
    if (!ec && connections < max_connections) {
      socket.set_option(tcp::no_delay(true), ec);
      std::string peer = address_text(socket);
      if (tls) {
        using TlsStream = beast::ssl_stream<beast::tcp_stream>;
        std::make_shared<Connection<TlsStream>>(*this, TlsStream(beast::tcp_stream(std::move(socket)), *tls),
                                                std::move(peer))
            ->start();
      } else {
        std::make_shared<Connection<beast::tcp_stream>>(*this, beast::tcp_stream(std::move(socket)), std::move(peer))
            ->start();
      }
    }
    accept();
  });
}

HttpServer::HttpServer(WebApp& app, const WebSettings& settings, RequestLog& log)
    : state_(std::make_unique<State>(app, settings, log)) {}

HttpServer::~HttpServer() { stop(); }

std::optional<std::string> HttpServer::start() {
  State& s = *state_;
  try {
    if (!s.settings.tls_cert_file.empty()) {
      s.tls.emplace(asio::ssl::context::tls_server);
      s.tls->set_options(asio::ssl::context::default_workarounds | asio::ssl::context::no_sslv2 |
                         asio::ssl::context::no_sslv3 | asio::ssl::context::no_tlsv1 |
                         asio::ssl::context::no_tlsv1_1);
      s.tls->use_certificate_chain_file(s.settings.tls_cert_file);
      s.tls->use_private_key_file(s.settings.tls_key_file, asio::ssl::context::pem);
    }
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
