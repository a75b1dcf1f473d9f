// The one room-server connection: connecting, the ways of closing it and the
// socket's events. The socket object lives for the whole run; each connect
// drops the previous connection and starts a fresh line buffer and envelope.
#include <charconv>

#include "client/lobbex/kit.h"
#include "common/room_protocol.h"

namespace boomgrid {
namespace {

constexpr std::string_view security_error_text =
    "ERROR #335: This is a rare error we are trying to fix. Try refreshing the page, if it does not work, "
    "sometimes restarting your computer solves the problem.";

// A port text as the server list file or the settings give it.
std::optional<uint16_t> port_number(std::string_view text) {
  unsigned value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value == 0 || value > 65535) return std::nullopt;
  return static_cast<uint16_t>(value);
}

}  // namespace

bool Kit::lx_socket_is_open() const { return sock && sock->is_connected(); }

void Kit::lx_socket_connect(std::string_view host, std::string_view port) {
  lx_stop_room_heartbeat();
  lx_client_version_toggle = false;
  lx_line_framer.clear();
  lx_encryption_flag = false;
  lx_current_host = host;
  lx_current_port = port;
  lx_server_type = ServerKind::static_rooms;
  if (!sock) return;
  // A desktop platform asks no socket policy (port 843) before connecting;
  // a platform that does answers through the socket's host check, which
  // raises the security error.
  lx_attach_socket_handlers();
  const std::optional<uint16_t> number = port_number(port);
  if (!number) {
    sock->close();
    trace("Kit: not a port: \"" + std::string(port) + "\" for " + std::string(host));
    return;
  }
  trace("Kit: connecting to " + std::string(host) + ":" + std::string(port));
  sock->connect(std::string(host), *number);
}

void Kit::lx_socket_connect_dynamic(std::string_view host, std::string_view port, int64_t room) {
  lx_socket_connect(host, port);
  lx_current_room = room;
  lx_server_type = ServerKind::dynamic_rooms;
}

void Kit::lx_attach_socket_handlers() {
  TcpSocket& socket = *sock;
  socket.on_data = guarded_callback([this](std::string_view bytes) { dataincome(bytes); });
  socket.on_io_error = guarded_callback([this](std::string error) { lx_socket_io_error_handler(error); });
  socket.on_close = guarded_callback([this] { lx_socket_close_handler(); });
  socket.on_security_error = guarded_callback([this](std::string error) { lx_socket_security_error_handler(error); });
}

// Every close on purpose ends the heartbeat; a close by the server does not,
// so the next heartbeat notices it.
void Kit::lx_socket_close() {
  lx_stop_room_heartbeat();
  if (sock) sock->close();
  lx_encryption_flag = false;
}

namespace {

std::string quit_line() { return room_protocol::line_of(room_protocol::Line::quit, {}) + "\n"; }

}  // namespace

void Kit::lx_socket_q_close() {
  lx_stop_room_heartbeat();
  (void)lx_write_line(quit_line());
  lx_encryption_flag = false;
}

void Kit::lx_socket_close_and_delete() {
  lx_stop_room_heartbeat();
  if (sock) {
    sock->on_data = nullptr;
    sock->on_io_error = nullptr;
    sock->close();
  }
  lx_encryption_flag = false;
}

void Kit::lx_socket_q_close_and_delete() {
  (void)lx_write_line(quit_line());
  lx_socket_close_and_delete();
}

// The fatal popup and leaving the lobby drop the connection without "Q".
void Kit::lobbex_close_socket() { lx_socket_close_and_delete(); }

bool Kit::lx_write_line(std::string_view line) { return sock && sock->write(line); }

void Kit::lx_socket_io_error_handler(std::string_view error) {
  trace("Kit: socket I/O error: " + std::string(error));
  rooms_->lobbex_room_list_io_error(error);
}

// The server ended the connection: the handler takes itself off and the
// envelope goes off; the next variable send counts the failure.
void Kit::lx_socket_close_handler() {
  trace("Kit: the server closed the connection");
  if (sock) sock->on_close = nullptr;
  lx_encryption_flag = false;
  rooms_->lobbex_room_list_io_error("closed by the server");
}

void Kit::lx_socket_security_error_handler(std::string_view error) {
  trace("Kit: socket security error: " + std::string(error));
  lobbex_error_popup(security_error_text);
}

}  // namespace boomgrid
