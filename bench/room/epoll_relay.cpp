// room_epoll_relay --listen HOST:PORT: the ceiling of the room server
// benchmark. A relay with nothing between the kernel and the fan-out: raw
// epoll, one thread, connections in a table indexed by descriptor, one output
// buffer per connection, every buffer written once per loop pass. It shares
// no code with the room server, so it does not inherit the server's costs.
//
// A connection's first line "G <n>" puts it in group n; after that a line
// starting with "/W" comes back to its sender and every other line goes to
// the rest of its group. No envelope, no checks, no clock.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace {

struct Peer {
  bool open = false;
  bool dirty = false;
  bool waiting_writable = false;
  long group = -1;
  std::string in;   // the unfinished line of the last read
  std::string out;  // bytes for this peer, written at the end of the pass
};

class Relay {
 public:
  explicit Relay(int listener) : listener_(listener), epoll_(epoll_create1(0)) {
    add(listener_, EPOLLIN);
  }

  void run() {
    std::vector<epoll_event> events(1024);
    std::vector<char> scratch(64 * 1024);
    for (;;) {
      int ready = epoll_wait(epoll_, events.data(), static_cast<int>(events.size()), -1);
      if (ready < 0 && errno == EINTR) continue;
      for (int i = 0; i < ready; ++i) {
        int fd = events[static_cast<size_t>(i)].data.fd;
        if (fd == listener_) {
          accept_all();
          continue;
        }
        std::uint32_t flags = events[static_cast<size_t>(i)].events;
        if (flags & EPOLLOUT) mark_dirty(fd);
        if (flags & (EPOLLIN | EPOLLHUP | EPOLLERR)) read_from(fd, scratch);
      }
      flush();
    }
  }

 private:
  void add(int fd, std::uint32_t flags) {
    epoll_event event{};
    event.events = flags;
    event.data.fd = fd;
    epoll_ctl(epoll_, EPOLL_CTL_ADD, fd, &event);
  }
  void modify(int fd, std::uint32_t flags) {
    epoll_event event{};
    event.events = flags;
    event.data.fd = fd;
    epoll_ctl(epoll_, EPOLL_CTL_MOD, fd, &event);
  }

  void accept_all() {
    for (;;) {
      int fd = accept4(listener_, nullptr, nullptr, SOCK_NONBLOCK);
      if (fd < 0) return;
      int one = 1;
      setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
      if (static_cast<size_t>(fd) >= peers_.size()) peers_.resize(static_cast<size_t>(fd) + 1024);
      peers_[static_cast<size_t>(fd)] = Peer{};
      peers_[static_cast<size_t>(fd)].open = true;
      add(fd, EPOLLIN);
    }
  }

  void read_from(int fd, std::vector<char>& scratch) {
    Peer& peer = peers_[static_cast<size_t>(fd)];
    ssize_t got = read(fd, scratch.data(), scratch.size());
    if (got == 0 || (got < 0 && errno != EAGAIN && errno != EINTR)) {
      close_peer(fd);
      return;
    }
    if (got < 0) return;
    std::string_view bytes(scratch.data(), static_cast<size_t>(got));
    while (!bytes.empty()) {
      size_t lf = bytes.find('\n');
      if (lf == std::string_view::npos) {
        peer.in.append(bytes);
        return;
      }
      if (peer.in.empty()) {
        handle_line(fd, bytes.substr(0, lf + 1));
      } else {
        peer.in.append(bytes.substr(0, lf + 1));
        std::string line;
        line.swap(peer.in);
        handle_line(fd, line);
      }
      bytes.remove_prefix(lf + 1);
    }
  }

  // `line` ends with its line feed.
  void handle_line(int fd, std::string_view line) {
    Peer& sender = peers_[static_cast<size_t>(fd)];
    if (sender.group < 0) {
      if (line.starts_with("G ")) {
        sender.group = std::strtol(std::string(line.substr(2)).c_str(), nullptr, 10);
        groups_[sender.group].push_back(fd);
      }
      return;
    }
    if (line.starts_with("/W")) {
      queue(fd, line);
      return;
    }
    for (int other : groups_[sender.group]) {
      if (other != fd) queue(other, line);
    }
  }

  void queue(int fd, std::string_view bytes) {
    Peer& peer = peers_[static_cast<size_t>(fd)];
    peer.out.append(bytes);
    mark_dirty(fd);
  }

  void mark_dirty(int fd) {
    Peer& peer = peers_[static_cast<size_t>(fd)];
    if (peer.dirty) return;
    peer.dirty = true;
    dirty_.push_back(fd);
  }

  void flush() {
    for (int fd : dirty_) {
      Peer& peer = peers_[static_cast<size_t>(fd)];
      peer.dirty = false;
      if (!peer.open || peer.out.empty()) continue;
      ssize_t wrote = send(fd, peer.out.data(), peer.out.size(), MSG_NOSIGNAL);
      if (wrote < 0 && errno != EAGAIN) {
        close_peer(fd);
        continue;
      }
      if (wrote > 0) peer.out.erase(0, static_cast<size_t>(wrote));
      bool blocked = !peer.out.empty();
      if (blocked != peer.waiting_writable) {
        peer.waiting_writable = blocked;
        modify(fd, blocked ? EPOLLIN | EPOLLOUT : EPOLLIN);
      }
    }
    dirty_.clear();
  }

  void close_peer(int fd) {
    Peer& peer = peers_[static_cast<size_t>(fd)];
    if (!peer.open) return;
    if (peer.group >= 0) std::erase(groups_[peer.group], fd);
    peer = Peer{};
    epoll_ctl(epoll_, EPOLL_CTL_DEL, fd, nullptr);
    close(fd);
  }

  int listener_;
  int epoll_;
  std::vector<Peer> peers_;
  std::vector<int> dirty_;
  std::unordered_map<long, std::vector<int>> groups_;
};

int open_listener(const std::string& where) {
  size_t colon = where.rfind(':');
  if (colon == std::string::npos) return -1;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(std::atoi(where.c_str() + colon + 1)));
  if (inet_pton(AF_INET, where.substr(0, colon).c_str(), &address.sin_addr) != 1) return -1;
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
  int one = 1;
  setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, SOMAXCONN) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

}  // namespace

int main(int argc, char** argv) {
  std::string listen = "127.0.0.1:7799";
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::string_view(argv[i]) == "--listen") listen = argv[i + 1];
  }
  std::signal(SIGPIPE, SIG_IGN);
  int listener = open_listener(listen);
  if (listener < 0) {
    std::fprintf(stderr, "epoll relay: cannot listen on %s\n", listen.c_str());
    return 2;
  }
  std::fprintf(stderr, "epoll relay: listening on %s\n", listen.c_str());
  Relay(listener).run();
}
