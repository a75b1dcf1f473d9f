/*
 * Accepts a connection, reads one request, records it and writes back what the current script
 * returns. The constructor starts the io thread, and from then on the accept handler and the
 * request handling run there, while the test calls script, answer_signed and received from its own
 * thread. The two sides share the script and the list of received requests, both guarded by one
 * mutex. The destructor stops the loop and joins the thread before the members go away.
 */
#pragma once
// A real HTTP server on loopback, on its own thread, that takes the game's
// signed requests the way the web service does and answers with whatever a
// test scripts; answers are signed with the same secret unless the test
// breaks them on purpose. One connection at a time, closed after each
// answer: enough for a client under test, and no more.
#include <asio/buffer.hpp>
#include <asio/io_context.hpp>
#include <asio/ip/tcp.hpp>
#include <asio/read.hpp>
#include <asio/read_until.hpp>
#include <asio/streambuf.hpp>
#include <asio/write.hpp>

#include <functional>
#include <istream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "common/form_fields.h"
#include "common/request_signature.h"

namespace boomgrid::testing {

// func, hash and rnd come from the query, fields from the body. The raw body is kept as well,
// because the signature covers its exact bytes.
struct ReceivedRequest {
  std::string func;
  std::string hash;
  std::string rnd;
  std::string body;
  FormFields fields;
  bool signature_ok = false;  // hash == SHA-1(secret + body)
};

// The body is sent as it stands. A script does its own signing, which lets a test send an unsigned
// or wrongly signed answer.
struct ScriptedAnswer {
  int status = 200;
  std::string body;
};

class LoopbackWebService {
 public:
  using Script = std::function<ScriptedAnswer(const ReceivedRequest&)>;

  // Port 0 lets the system pick a free port, which is read back for url(). The first accept is
  // queued before the thread starts, because run() returns at once when it has no work.
  explicit LoopbackWebService(std::string secret)
      : secret_(std::move(secret)), acceptor_(io_, {asio::ip::make_address("127.0.0.1"), 0}) {
    port_ = acceptor_.local_endpoint().port();
    accept_next();
    thread_ = std::thread([this] { io_.run(); });
  }

  // A handler already under way finishes before join returns, so the thread no longer uses the
  // members when they are destroyed.
  ~LoopbackWebService() {
    io_.stop();
    thread_.join();
  }

  [[nodiscard]] std::string url() const {
    return "http://127.0.0.1:" + std::to_string(port_) + "/dbfunc2.php";
  }
  [[nodiscard]] const std::string& secret() const { return secret_; }

  void script(Script script) {
    std::lock_guard lock(mutex_);
    script_ = std::move(script);
  }
  // Every answer signed over `body`.
  void answer_signed(std::string body) {
    script([this, body = std::move(body)](const ReceivedRequest&) {
      return ScriptedAnswer{200, sign_answer(secret_, body)};
    });
  }

  [[nodiscard]] std::vector<ReceivedRequest> received() const {
    std::lock_guard lock(mutex_);
    return received_;
  }

 private:
  void accept_next() {
    acceptor_.async_accept([this](std::error_code error, asio::ip::tcp::socket socket) {
      // Returning without a new accept leaves the loop without work, so run() ends.
      if (error) return;
      serve(socket);
      accept_next();
    });
  }

  void serve(asio::ip::tcp::socket& socket) {
    std::error_code error;
    asio::streambuf buffer;
    // read_until may read past the blank line, so the buffer can already hold part of the body.
    // head_size counts up to and including the blank line, and consuming that much leaves body
    // bytes alone.
    const size_t head_size = asio::read_until(socket, buffer, "\r\n\r\n", error);
    if (error) return;
    std::string head(asio::buffers_begin(buffer.data()), asio::buffers_begin(buffer.data()) + head_size);
    buffer.consume(head_size);
    const size_t length = content_length(head);
    // Reads just what is still lacking: with a length of 20 and 5 bytes buffered, 15 more.
    if (buffer.size() < length) asio::read(socket, buffer, asio::transfer_exactly(length - buffer.size()), error);
    if (error) return;
    std::string body(asio::buffers_begin(buffer.data()), asio::buffers_begin(buffer.data()) + length);
    const ScriptedAnswer answer = handle(target_of(head), std::move(body));
    const std::string reply = "HTTP/1.1 " + std::to_string(answer.status) +
                              " Scripted\r\nContent-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
                              std::to_string(answer.body.size()) + "\r\nConnection: close\r\n\r\n" + answer.body;
    asio::write(socket, asio::buffer(reply), error);
    socket.shutdown(asio::ip::tcp::socket::shutdown_both, error);
  }

  ScriptedAnswer handle(const std::string& target, std::string body) {
    ReceivedRequest got;
    const size_t query_start = target.find('?');
    const auto query = parse_form(query_start == std::string::npos ? "" : target.substr(query_start + 1));
    const FormFields params = query.value_or(FormFields{});
    got.func = params.value_or("func");
    got.hash = params.value_or("hash");
    got.rnd = params.value_or("rnd");
    got.fields = parse_form(body).value_or(FormFields{});
    // The check must come before the next line moves the body away.
    got.signature_ok = got.hash == sign_text(secret_, body);
    got.body = std::move(body);
    Script script;
    {
      // The lock covers the record and a copy of the script, not the script's run. A script may
      // therefore call received() or script() itself without a deadlock.
      std::lock_guard lock(mutex_);
      received_.push_back(got);
      script = script_;
    }
    // Until a test sets a script, requests get a correctly signed ok=1.
    return script ? script(got) : ScriptedAnswer{200, sign_answer(secret_, "ok=1")};
  }

  // Takes the text between the first two spaces: "POST /a?func=login HTTP/1.1" gives
  // "/a?func=login".
  static std::string target_of(const std::string& head) {
    const size_t start = head.find(' ') + 1;
    return head.substr(start, head.find(' ', start) - start);
  }

  // Two spellings of the header name are tried. stoul skips the space before the number and stops
  // at the line end; without the header the body counts as empty.
  static size_t content_length(const std::string& head) {
    for (const char* name : {"Content-Length:", "content-length:"}) {
      const size_t at = head.find(name);
      if (at != std::string::npos) return std::stoul(head.substr(at + std::string_view(name).size()));
    }
    return 0;
  }

  std::string secret_;
  // The acceptor is built from io_, so io_ must be declared before it.
  asio::io_context io_;
  asio::ip::tcp::acceptor acceptor_;
  unsigned short port_ = 0;
  std::thread thread_;
  mutable std::mutex mutex_;
  std::vector<ReceivedRequest> received_;
  Script script_;
};

}  // namespace boomgrid::testing
