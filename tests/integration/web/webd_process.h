#pragma once
// A boomgrid-webd child process for the tests of the program as an operator
// runs it: settings written to a config file, its log read from standard
// error, its port taken from the start-up line.
#include <sys/types.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "tests/integration/child_log/child_log.h"

namespace boomgrid::web::testing {

class WebdProcess {
 public:
  // Starts the program and waits (up to 10 s) until it listens; throws when it does not.
  // A launcher (a program and its arguments, such as prlimit) runs it when given.
  explicit WebdProcess(const std::map<std::string, std::string>& settings,
                       const std::map<std::string, std::string>& environment = {},
                       const std::vector<std::string>& launcher = {});
  ~WebdProcess();
  WebdProcess(const WebdProcess&) = delete;
  WebdProcess& operator=(const WebdProcess&) = delete;

  [[nodiscard]] std::uint16_t port() const { return port_; }
  [[nodiscard]] const std::string& config_path() const { return config_path_; }
  // Rewrites the config file (for a reload).
  void write_config(const std::map<std::string, std::string>& settings);
  void send_signal(int number);
  // Waits for the program to end; its exit status.
  int wait_for_exit();
  // True once the log holds `text` (waits up to 10 s).
  [[nodiscard]] bool wait_for_log(const std::string& text);
  [[nodiscard]] std::string log_text() { return log_.text(); }

 private:
  process_testing::ChildLog log_;  // first: destroyed last, after the program has been stopped
  pid_t pid_ = -1;
  std::uint16_t port_ = 0;
  std::string config_path_;
};

}  // namespace boomgrid::web::testing
