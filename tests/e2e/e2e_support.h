#pragma once
// What the end-to-end tests share: a fresh folder per test, reading a file
// whole, and running the game through the shell with its output collected.
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

namespace boomgrid::e2e {

[[nodiscard]] inline std::string slurp(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// A new folder under the system's temporary folder; the test removes it.
[[nodiscard]] inline std::filesystem::path fresh_folder(const std::string& prefix) {
  std::random_device seed;
  std::filesystem::path folder =
      std::filesystem::temp_directory_path() / (prefix + std::to_string(seed()) + std::to_string(seed()));
  std::filesystem::create_directories(folder);
  return folder;
}

struct Played {
  int exit_code = -1;
  std::string out;
  std::string err;
};

// Runs a shell command whose stderr goes to `err`: its exit status, what it
// wrote to standard output and what the file holds afterwards.
[[nodiscard]] inline Played run_command(const std::string& command, const std::filesystem::path& err) {
  Played played;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return played;
  std::array<char, 4096> buffer{};
  size_t got = 0;
  while ((got = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) played.out.append(buffer.data(), got);
  const int status = ::pclose(pipe);
  played.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  played.err = slurp(err);
  return played;
}

}  // namespace boomgrid::e2e
