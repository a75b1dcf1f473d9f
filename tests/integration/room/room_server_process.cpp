/*
 * Runs the room server as a child process and talks to it over loopback sockets. The constructor
 * writes a config file, spawns the server and returns only once its port has appeared in the log;
 * clients then connect to that port. The child's standard error is a pipe read through log_, and
 * pid_ is above 0 while the child has yet to be waited for. Waits on logs and sockets end after
 * wait_time, but the wait for the child's exit has no limit.
 */
#include "room_server_process.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <thread>

namespace boomgrid::room::testing {
namespace {

constexpr std::chrono::milliseconds wait_time{5000};

// The pointers lead into texts, which must outlive the result and stay unchanged; the closing null
// marks the end of argv and envp.
std::vector<char*> c_strings(std::vector<std::string>& texts) {
  std::vector<char*> out;
  for (std::string& text : texts) out.push_back(text.data());
  out.push_back(nullptr);
  return out;
}

// A negative descriptor leaves that stream as the parent has it. The child's environment is PATH
// alone, and arguments[0] must be a path, since posix_spawn does not search PATH.
pid_t spawn(std::vector<std::string> arguments, int out_fd, int err_fd) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (out_fd >= 0) posix_spawn_file_actions_adddup2(&actions, out_fd, STDOUT_FILENO);
  if (err_fd >= 0) posix_spawn_file_actions_adddup2(&actions, err_fd, STDERR_FILENO);
  std::vector<std::string> environment = {"PATH=/usr/bin:/bin"};
  std::vector<char*> argv = c_strings(arguments);
  std::vector<char*> envp = c_strings(environment);
  pid_t pid = -1;
  int error = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0) throw std::runtime_error("cannot start " + arguments[0]);
  return pid;
}

// Blocks until the child ends and reaps it. Death by a signal gives 128 plus its number, as in a
// shell: SIGKILL, 9, gives 137.
int exit_status(pid_t pid) {
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// BOOMGRID_ROOMD_UNDER_TEST runs these tests against another build of the
// program (scripts/check_sanitized_roomd uses it for the sanitizer build).
std::string program_path() {
  const char* other = std::getenv("BOOMGRID_ROOMD_UNDER_TEST");
  return other != nullptr && *other != '\0' ? other : ROOMD_PATH;
}

}  // namespace

RoomServerProcess::RoomServerProcess(const Launcher& launcher,
                                     const std::map<std::string, std::string>& settings) {
  char path[] = "/tmp/roomd-test-XXXXXX";
  int config_fd = mkstemp(path);
  if (config_fd < 0) throw std::runtime_error("cannot make a config file");
  close(config_fd);
  config_path_ = path;
  {
    std::ofstream config(config_path_);
    // Rooms left open at the end of a test need not play on after SIGTERM.
    if (!settings.contains("drain_timeout_ms")) config << "drain_timeout_ms=0\n";
    for (const auto& [key, value] : settings) config << key << "=" << value << "\n";
  }
  int pipe_fds[2];
  if (pipe(pipe_fds) != 0) throw std::runtime_error("pipe failed");
  // A test that names the address (to come back on the same port) gets it.
  const std::string listen = settings.contains("listen") ? settings.at("listen") : "127.0.0.1:0";
  // The launcher's words come first, as in prlimit --nofile=64:4096 and then the server's command
  // line; prlimit becomes the program it starts, so pid_ is the server's own and signals reach it.
  std::vector<std::string> command = launcher.command;
  command.insert(command.end(), {program_path(), "--listen", listen, "--config", config_path_});
  pid_ = spawn(command, -1, pipe_fds[1]);
  // If the parent kept this write end, the pipe would never report its end, and waiting for the
  // last log lines would run into wait_time.
  close(pipe_fds[1]);
  log_.start(pipe_fds[0]);

  const std::string marker = "listening on 127.0.0.1:";
  if (auto file = settings.find("log_file"); file != settings.end()) {
    // The log goes to the file: the port is read from there.
    const auto deadline = std::chrono::steady_clock::now() + wait_time;
    while (port_ == 0 && std::chrono::steady_clock::now() < deadline) {
      std::ifstream log(file->second);
      std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
      if (size_t at = text.find(marker); at != std::string::npos)
        port_ = static_cast<std::uint16_t>(std::atoi(text.c_str() + at + marker.size()));
      else
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // A constructor that throws runs no destructor, so the child is ended here. SIGKILL goes first
    // because stop() waits without a limit, and a stuck server might not react to SIGTERM.
    if (port_ == 0) {
      kill(pid_, SIGKILL);
      (void)stop();
      throw std::runtime_error("room server did not start (log file " + file->second + ")");
    }
    return;
  }
  const std::optional<long> port = log_.wait_for_number_after(marker, wait_time);
  if (!port) {
    kill(pid_, SIGKILL);
    (void)stop();
    throw std::runtime_error("room server did not start: " + log_.text());
  }
  port_ = static_cast<std::uint16_t>(*port);
}

RoomServerProcess::~RoomServerProcess() {
  if (pid_ > 0) (void)stop();
  unlink(config_path_.c_str());
}

int RoomServerProcess::stop() {
  if (pid_ <= 0) return -1;
  kill(pid_, SIGTERM);
  return wait_for_exit();
}

// The check matters: after wait_for_exit pid_ is -1, and kill with -1 would signal every process
// this user may signal.
void RoomServerProcess::send_signal(int number) {
  if (pid_ > 0) kill(pid_, number);
}

int RoomServerProcess::wait_for_exit() {
  if (pid_ <= 0) return -1;
  int status = exit_status(pid_);
  pid_ = -1;
  // The last lines may still be in the pipe: read them before anyone looks.
  log_.wait_for_end(wait_time);
  return status;
}

std::uint16_t RoomServerProcess::admin_port() {
  const std::optional<long> port = log_.wait_for_number_after("admin listening on 127.0.0.1:", wait_time);
  return port ? static_cast<std::uint16_t>(*port) : 0;
}

bool RoomServerProcess::wait_for_log(const std::string& text) { return log_.wait_for(text, wait_time); }

// Output is read to its end before the wait: a child with more output than the pipe holds would
// otherwise block on writing and never exit.
ProgramResult run_program(const std::vector<std::string>& arguments) {
  int pipe_fds[2];
  if (pipe(pipe_fds) != 0) throw std::runtime_error("pipe failed");
  int null_fd = ::open("/dev/null", O_WRONLY);
  pid_t pid = spawn(arguments, pipe_fds[1], null_fd);
  close(pipe_fds[1]);
  close(null_fd);
  ProgramResult result;
  char chunk[4096];
  ssize_t n;
  while ((n = read(pipe_fds[0], chunk, sizeof chunk)) > 0) result.output.append(chunk, static_cast<size_t>(n));
  close(pipe_fds[0]);
  result.status = exit_status(pid);
  return result;
}

// read_line strips each LF, so it is put back, and rest() adds the tail without one. Connection:
// close asks the server to hang up, which ends the loop without the full wait. In "HTTP/1.1 200
// OK" the status starts at offset 9.
HttpAnswer http_get(std::uint16_t port, const std::string& path) {
  LineClient connection(port);
  connection.send("GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
  std::string reply;
  while (auto line = connection.read_line()) reply += *line + "\n";
  reply += connection.rest();
  HttpAnswer answer;
  if (reply.size() > 12 && reply.starts_with("HTTP/1.")) answer.status = std::atoi(reply.c_str() + 9);
  const size_t body = reply.find("\r\n\r\n");
  if (body != std::string::npos) answer.body = reply.substr(body + 4);
  return answer;
}

bool program_installed(const std::string& name) {
  return access(("/usr/bin/" + name).c_str(), X_OK) == 0 || access(("/bin/" + name).c_str(), X_OK) == 0;
}

LineClient::LineClient(std::uint16_t port, int receive_buffer) {
  fd_ = socket(AF_INET, SOCK_STREAM, 0);
  // Set before connect, because the window scale is agreed on in the handshake; 0 or less leaves
  // the system's default size.
  if (receive_buffer > 0) setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &receive_buffer, sizeof receive_buffer);
  int one = 1;
  setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    throw std::runtime_error("cannot connect to the room server");
  }
}

LineClient::~LineClient() {
  if (fd_ >= 0) close(fd_);
}

// Loops because send may take only part of the bytes. MSG_NOSIGNAL turns a write to a closed
// connection into an error, and so an exception, where SIGPIPE would end the test program.
void LineClient::send(const std::string& bytes) {
  size_t sent = 0;
  while (sent < bytes.size()) {
    ssize_t n = ::send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) throw std::runtime_error("send failed");
    sent += static_cast<size_t>(n);
  }
}

// Keeps what follows the line: if "R?" and "OK 1" arrive together, the first call gives "R?" and
// the second "OK 1" without touching the socket. On a time-out or close a partial line stays in
// buffer_.
std::optional<std::string> LineClient::read_line() {
  auto deadline = std::chrono::steady_clock::now() + wait_time;
  while (true) {
    size_t lf = buffer_.find('\n');
    if (lf != std::string::npos) {
      std::string line = buffer_.substr(0, lf);
      buffer_.erase(0, lf + 1);
      return line;
    }
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return std::nullopt;
    pollfd wait{fd_, POLLIN, 0};
    if (poll(&wait, 1, static_cast<int>(left.count())) <= 0) return std::nullopt;
    char chunk[65536];
    ssize_t n = recv(fd_, chunk, sizeof chunk, 0);
    if (n <= 0) return std::nullopt;
    received_ += static_cast<std::uint64_t>(n);
    buffer_.append(chunk, static_cast<size_t>(n));
  }
}

// Reads until recv reports the end or an error such as a reset; a time-out gives false. Bytes read
// on the way are kept, so read_line can still return lines sent before the close.
bool LineClient::closed_by_server() {
  auto deadline = std::chrono::steady_clock::now() + wait_time;
  while (true) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd wait{fd_, POLLIN, 0};
    if (poll(&wait, 1, static_cast<int>(left.count())) <= 0) return false;
    char chunk[65536];
    ssize_t n = recv(fd_, chunk, sizeof chunk, 0);
    if (n <= 0) return true;
    received_ += static_cast<std::uint64_t>(n);
    buffer_.append(chunk, static_cast<size_t>(n));
  }
}

}  // namespace boomgrid::room::testing
