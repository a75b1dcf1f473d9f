/*
 * Opens web links by starting a launcher program as a child process, without waiting for it. open
 * checks the address, finds the launcher, spawns it and records its pid in children_; a repeating
 * loop timer then polls those pids and stops once the list is empty. A true result means only that
 * the launcher started: a non-zero exit is traced later.
 */
#include "client/platform/xdg_link_opener.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <optional>

extern char** environ;

namespace boomgrid {

namespace {

// How often a launched child is checked for its exit, on the loop's clock.
constexpr int64_t kReapIntervalMs = 250;

std::optional<std::string> find_in_path(const std::string& program) {
  // A name with a slash is taken as a path and not searched for.
  if (program.find('/') != std::string::npos) {
    if (::access(program.c_str(), X_OK) == 0) return program;
    return std::nullopt;
  }
  const char* path = std::getenv("PATH");
  std::string_view rest = path ? path : "/usr/bin:/bin";
  while (!rest.empty()) {
    const size_t colon = rest.find(':');
    const std::string_view folder = rest.substr(0, colon);
    rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
    // An empty PATH entry traditionally means the current folder; here it is passed over.
    if (folder.empty()) continue;
    const std::string candidate = std::string(folder) + "/" + program;
    if (::access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return std::nullopt;
}

}  // namespace

bool is_openable_link(std::string_view url) {
  auto starts_with_nocase = [&](std::string_view prefix) {
    if (url.size() <= prefix.size()) return false;
    return std::equal(prefix.begin(), prefix.end(), url.begin(), [](char lower, char c) {
      return std::tolower(static_cast<unsigned char>(c)) == lower;
    });
  };
  if (!starts_with_nocase("http://") && !starts_with_nocase("https://")) return false;
  return std::none_of(url.begin(), url.end(), [](char c) {
    // Without the cast, bytes from 0x80 up could be negative and count as control characters.
    const auto u = static_cast<unsigned char>(c);
    return u <= 0x20 || u == 0x7f;
  });
}

XdgLinkOpener::XdgLinkOpener(EventLoop& loop, Trace trace, std::string launcher)
    : loop_(loop), trace_(std::move(trace)), launcher_(std::move(launcher)) {}

XdgLinkOpener::~XdgLinkOpener() {
  // After the timer stops, one last check collects children that have exited, without waiting for
  // those still running.
  reap_timer_.cancel();
  reap_children();
}

bool XdgLinkOpener::open(std::string_view url) {
  if (!is_openable_link(url)) {
    trace_line(trace_, "Link not opened (only http and https addresses are): " + std::string(url));
    return false;
  }
  const auto program = find_in_path(launcher_);
  if (!program) {
    trace_line(trace_, "no browser: " + launcher_ + " not found, link not opened: " + std::string(url));
    return false;
  }

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The launcher gets no terminal input, and its chatter stays out of our trace.
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  std::string program_arg = launcher_;
  std::string url_arg(url);
  // The address goes straight to the program as one argument, with no shell to interpret
  // characters such as & in it. The copies supply the writable, null-terminated strings argv
  // needs.
  char* argv[] = {program_arg.data(), url_arg.data(), nullptr};
  pid_t pid = 0;
  const int failed = ::posix_spawn(&pid, program->c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  // posix_spawn returns the error number itself.
  if (failed != 0) {
    trace_line(trace_, "no browser: cannot start " + *program);
    return false;
  }
  children_.push_back(pid);
  // The id stays non-zero while the repeating timer is held, so later launches share it.
  if (reap_timer_.id() == 0) {
    reap_timer_.start(loop_, kReapIntervalMs, true, [this] { reap_children(); });
  }
  return true;
}

void XdgLinkOpener::reap_children() {
  std::erase_if(children_, [this](pid_t pid) {
    int status = 0;
    const pid_t done = ::waitpid(pid, &status, WNOHANG);
    // 0 means still running. Any other result drops the pid, including -1, which would otherwise
    // be polled forever.
    if (done == 0) return false;
    if (done == pid && WIFEXITED(status) && WEXITSTATUS(status) != 0) {
      // xdg-open exits 3 when no tool or browser for the address exists.
      trace_line(trace_, "no browser: " + launcher_ + " exited with status " +
                             std::to_string(WEXITSTATUS(status)));
    }
    return true;
  });
  // Cancelling sets the id back to 0, so the next open() starts a new timer.
  if (children_.empty() && reap_timer_.id() != 0) {
    reap_timer_.cancel();
  }
}

}  // namespace boomgrid
