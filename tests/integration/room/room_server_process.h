#pragma once
// Test helpers: a boomgrid-roomd child process on a free loopback port, and a
// raw TCP line client that talks to it as a game client would.
#include <sys/types.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tests/integration/child_log/child_log.h"

namespace boomgrid::room::testing {

class RoomServerProcess {
 public:
  // A program and its arguments that run the server, such as prlimit.
  struct Launcher {
    explicit Launcher(std::vector<std::string> words) : command(std::move(words)) {}
    std::vector<std::string> command;
  };
  // Starts the program with these settings (written to a config file) and
  // waits until it listens. Environment: only what is given here.
  explicit RoomServerProcess(const std::map<std::string, std::string>& settings = {})
      : RoomServerProcess(Launcher({}), settings) {}
  RoomServerProcess(const Launcher& launcher, const std::map<std::string, std::string>& settings);
  ~RoomServerProcess();
  RoomServerProcess(const RoomServerProcess&) = delete;
  RoomServerProcess& operator=(const RoomServerProcess&) = delete;

  [[nodiscard]] std::uint16_t port() const { return port_; }
  // Sends SIGTERM and returns the exit status.
  int stop();
  void send_signal(int number);
  // Waits for the program to end by itself; its exit status.
  int wait_for_exit();
  // The port of the admin listener (the "admin listening on" log line); 0 when off.
  [[nodiscard]] std::uint16_t admin_port();
  // True once a log line containing `text` has appeared (waits up to 5 s).
  [[nodiscard]] bool wait_for_log(const std::string& text);
  [[nodiscard]] std::string log_text() { return log_.text(); }

 private:
  process_testing::ChildLog log_;  // first: destroyed last, after the program has been stopped
  pid_t pid_ = -1;
  std::uint16_t port_ = 0;
  std::string config_path_;
};

// Runs a program to its end and returns its exit status and standard output.
struct ProgramResult {
  int status = -1;
  std::string output;
};
[[nodiscard]] ProgramResult run_program(const std::vector<std::string>& arguments);

// One HTTP/1.1 GET on loopback; status 0 when nothing came back.
struct HttpAnswer {
  int status = 0;
  std::string body;
};
[[nodiscard]] HttpAnswer http_get(std::uint16_t port, const std::string& path);

// True when a program of this name is on /usr/bin or /bin.
[[nodiscard]] bool program_installed(const std::string& name);

class LineClient {
 public:
  // receive_buffer > 0 pins the socket's receive buffer (a slow reader).
  explicit LineClient(std::uint16_t port, int receive_buffer = 0);
  ~LineClient();
  LineClient(const LineClient&) = delete;
  LineClient& operator=(const LineClient&) = delete;

  void send(const std::string& bytes);
  void send_line(const std::string& line) { send(line + "\n"); }
  // The next line without its line feed; nullopt on close or after 5 s.
  [[nodiscard]] std::optional<std::string> read_line();
  // True when the server closes the connection (within 5 s).
  [[nodiscard]] bool closed_by_server();
  // What came after the last complete line.
  [[nodiscard]] const std::string& rest() const { return buffer_; }
  [[nodiscard]] std::uint64_t bytes_received() const { return received_; }

 private:
  int fd_ = -1;
  std::string buffer_;
  std::uint64_t received_ = 0;
};

}  // namespace boomgrid::room::testing
