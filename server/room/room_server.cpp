#include "server/room/room_server.h"

#include <future>
#include <stdexcept>

#include "server/room/listen_address.h"

namespace boomgrid::room {

RoomServer::RoomServer(const ServerConfig& config, LogSink log)
    : config_(config), log_(std::move(log)), front_(io_, config.front, log_), core_(config.room, front_, log_) {
  front_.attach(core_);
}

RoomServer::~RoomServer() {
  stop();
  if (thread_.joinable()) thread_.join();
}

asio::ip::tcp::endpoint RoomServer::listen() {
  std::optional<ListenAddress> address = parse_listen_address(config_.listen);
  if (!address) throw std::runtime_error("bad listen address '" + config_.listen + "' (expected HOST:PORT)");
  asio::error_code error;
  asio::ip::address host = asio::ip::make_address(address->host, error);
  if (error) throw std::runtime_error("bad listen host '" + address->host + "'");
  try {
    return front_.listen({host, address->port});
  } catch (const std::exception& failure) {
    throw std::runtime_error("cannot listen on " + config_.listen + ": " + failure.what());
  }
}

void RoomServer::run() {
  auto guard = asio::make_work_guard(io_);
  running_ = true;
  io_.run();
  running_ = false;
}

void RoomServer::start_thread() {
  thread_ = std::thread([this] { run(); });
}

void RoomServer::stop() {
  asio::post(io_, [this] {
    front_.stop();
    io_.stop();
  });
  if (!thread_.joinable() || thread_.get_id() == std::this_thread::get_id()) return;
  thread_.join();
}

RoomStatus RoomServer::status() {
  if (!running_ || io_.get_executor().running_in_this_thread()) return core_.status();
  auto answer = std::make_shared<std::promise<RoomStatus>>();
  std::future<RoomStatus> result = answer->get_future();
  asio::post(io_, [this, answer] { answer->set_value(core_.status()); });
  // A loop that stops meanwhile never answers; that reads as an empty server.
  if (result.wait_for(std::chrono::seconds(2)) != std::future_status::ready) return {};
  return result.get();
}

}  // namespace boomgrid::room
