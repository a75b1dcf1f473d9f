/*
 * Connects to an IPv4 address and exchanges whole lines over it, blocking the caller and throwing
 * when the connection fails. Received bytes collect in buffer_, from which read_line cuts one line
 * at a time. At the end release hands the descriptor and the leftover bytes to the caller, after
 * which the object can neither send nor read.
 */
#include "blocking_line_socket.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace boomgrid::room::bench {

BlockingLineSocket::BlockingLineSocket(const std::string& host, std::uint16_t port, const std::string& from) {
  fd_ = socket(AF_INET, SOCK_STREAM, 0);
  int one = 1;
  setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  // The local address has to be fixed before connect, which would otherwise choose one itself.
  if (!from.empty()) {
    sockaddr_in local{};
    local.sin_family = AF_INET;
    if (inet_pton(AF_INET, from.c_str(), &local.sin_addr) != 1 ||
        bind(fd_, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) {
      close(fd_);
      throw std::runtime_error("cannot bind to " + from);
    }
  }
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  if (inet_pton(AF_INET, host.c_str(), &address.sin_addr) != 1) throw std::runtime_error("bad host " + host);
  if (connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    close(fd_);
    fd_ = -1;
    throw std::runtime_error("connect failed");
  }
}

BlockingLineSocket::~BlockingLineSocket() {
  if (fd_ >= 0) close(fd_);
}

void BlockingLineSocket::send_line(const std::string& line) {
  std::string bytes = line + "\n";
  size_t sent = 0;
  while (sent < bytes.size()) {
    ssize_t n = send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) throw std::runtime_error("send failed");
    sent += static_cast<size_t>(n);
  }
}

std::string BlockingLineSocket::read_line() {
  while (true) {
    // One recv may bring several lines, so the buffer is searched before waiting on the socket.
    size_t lf = buffer_.find('\n');
    if (lf != std::string::npos) {
      std::string line = buffer_.substr(0, lf);
      buffer_.erase(0, lf + 1);
      return line;
    }
    // The 10 s start anew with each wait: they bound the silence between chunks, not the time for
    // a whole line.
    pollfd wait{fd_, POLLIN, 0};
    if (poll(&wait, 1, 10'000) <= 0) throw std::runtime_error("server silent");
    char chunk[4096];
    ssize_t n = recv(fd_, chunk, sizeof chunk, 0);
    if (n <= 0) throw std::runtime_error("server closed the connection");
    buffer_.append(chunk, static_cast<size_t>(n));
  }
}

int BlockingLineSocket::release(std::string& unread) {
  unread.swap(buffer_);
  buffer_.clear();
  int fd = fd_;
  // With -1 here the destructor closes nothing; the caller now owns the descriptor.
  fd_ = -1;
  return fd;
}

}  // namespace boomgrid::room::bench
