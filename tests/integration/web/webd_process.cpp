/*
 * Runs the server as a child whose standard error feeds `log_` through a pipe. `pid_` is the state
 * the methods share: it is positive from the spawn until `wait_for_exit` reaps the child, and once
 * it is -1 signals and the destructor's kill are skipped.
 */
#include "webd_process.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <vector>

namespace boomgrid::web::testing {
namespace {

constexpr auto wait_time = std::chrono::seconds(10);

}  // namespace

WebdProcess::WebdProcess(const std::map<std::string, std::string>& settings,
                         const std::map<std::string, std::string>& environment,
                         const std::vector<std::string>& launcher) {
  char path[] = "/tmp/webd-test-XXXXXX";
  const int config_fd = mkstemp(path);
  if (config_fd < 0) throw std::runtime_error("cannot make a config file");
  close(config_fd);
  config_path_ = path;
  write_config(settings);

  int pipe_fds[2];
  if (pipe(pipe_fds) != 0) throw std::runtime_error("pipe failed");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], STDERR_FILENO);
  posix_spawn_file_actions_addclose(&actions, pipe_fds[0]);
  std::vector<std::string> arguments = launcher;
  // Port 0 makes the kernel pick a free port, so the real one has to come from the log.
  arguments.insert(arguments.end(), {WEBD_PATH, "--listen", "127.0.0.1:0", "--config", config_path_});
  // The child gets just this PATH and the given variables, not the test's own environment.
  std::vector<std::string> variables = {"PATH=/usr/bin:/bin"};
  for (const auto& [name, value] : environment) variables.push_back(name + "=" + value);
  // These pointers lead into the strings above, so neither vector may change before the spawn.
  std::vector<char*> argv;
  for (auto& text : arguments) argv.push_back(text.data());
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (auto& text : variables) envp.push_back(text.data());
  envp.push_back(nullptr);
  // `posix_spawn` does not search PATH, so a launcher needs its path as first element.
  const int error = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  // While the parent held this write end, the pipe would never report its end.
  close(pipe_fds[1]);
  if (error != 0) {
    close(pipe_fds[0]);
    throw std::runtime_error("cannot start boomgrid-webd");
  }
  log_.start(pipe_fds[0]);

  const std::optional<long> port = log_.wait_for_number_after("listening on 127.0.0.1:", wait_time);
  if (!port) {
    // A throwing constructor runs no destructor, so the child and file are cleaned up here.
    kill(pid_, SIGKILL);
    (void)wait_for_exit();
    unlink(config_path_.c_str());
    throw std::runtime_error("boomgrid-webd did not start: " + log_.text());
  }
  port_ = static_cast<std::uint16_t>(*port);
}

WebdProcess::~WebdProcess() {
  if (pid_ > 0) {
    kill(pid_, SIGKILL);
    (void)wait_for_exit();
  }
  unlink(config_path_.c_str());
}

void WebdProcess::write_config(const std::map<std::string, std::string>& settings) {
  std::ofstream config(config_path_, std::ios::trunc);
  for (const auto& [name, value] : settings) config << name << " = " << value << "\n";
}

void WebdProcess::send_signal(int number) {
  if (pid_ > 0) kill(pid_, number);
}

int WebdProcess::wait_for_exit() {
  if (pid_ <= 0) return -1;
  int status = 0;
  waitpid(pid_, &status, 0);
  // The system may reuse a reaped pid, so it is forgotten at once.
  pid_ = -1;
  // The last lines may still be in the pipe: read them before anyone looks.
  log_.wait_for_end(wait_time);
  // Death by SIGKILL (9) gives 137, as in a shell.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

bool WebdProcess::wait_for_log(const std::string& text) { return log_.wait_for(text, wait_time); }

}  // namespace boomgrid::web::testing
