// Time from process start to the set-up screen, and the resident memory of
// the client, measured on the real boomgrid binary, headless. Three ways in:
//   manual   the intro runs on the manual clock: the cost of starting up and
//            of playing 175 ticks, without the intro's own 8.75 seconds;
//   skipped  the real clock, and a player who taps the skip control as soon
//            as it works (tick 5) and again at once;
//   full     the real clock and the whole intro (only with --full).
// Each run ends as soon as setup is on screen; the time is to the process's
// end, so it also holds the teardown. Memory is the peak resident set.
//   bench_startup [--runs N] [--full]
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

struct Sample {
  double seconds = 0;
  long peak_rss_kb = 0;
  int exit_code = -1;
};

Sample run_once(const fs::path& script, const fs::path& data_dir, bool manual_clock) {
  std::vector<std::string> args{BOOMGRID_BINARY, "--headless", "--script", script.string(), "--web-root",
                                "http://127.0.0.1:9/", "--data-dir", data_dir.string()};
  if (manual_clock) args.emplace_back("--manual-clock");
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  Sample sample;
  const auto start = std::chrono::steady_clock::now();
  pid_t child = 0;
  if (posix_spawn(&child, BOOMGRID_BINARY, nullptr, nullptr, argv.data(), environ) != 0) return sample;
  int status = 0;
  rusage usage{};
  if (wait4(child, &status, 0, &usage) < 0) return sample;
  sample.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  sample.peak_rss_kb = usage.ru_maxrss;
  sample.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return sample;
}

void write_script(const fs::path& file, const std::string& text) { std::ofstream(file) << text; }

bool report(const char* name, std::vector<Sample> samples) {
  if (samples.empty()) return true;
  for (const Sample& s : samples) {
    if (s.exit_code != 0) {
      std::printf("%-8s a run failed (exit %d)\n", name, s.exit_code);
      return false;
    }
  }
  std::sort(samples.begin(), samples.end(), [](const Sample& a, const Sample& b) { return a.seconds < b.seconds; });
  const Sample& median = samples[samples.size() / 2];
  long peak = 0;
  for (const Sample& s : samples) peak = std::max(peak, s.peak_rss_kb);
  std::printf("%-8s runs %2zu  to setup: median %.3f s  min %.3f s  max %.3f s  peak RSS %.1f MB\n", name,
              samples.size(), median.seconds, samples.front().seconds, samples.back().seconds, peak / 1024.0);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  int runs = 10;
  bool full = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--runs" && i + 1 < argc) runs = std::max(1, std::atoi(argv[++i]));
    if (arg == "--full") full = true;
  }
  const fs::path dir = fs::temp_directory_path() / ("boomgrid-startup-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  write_script(dir / "setup.script", "wait_screen setup 20000\n");
  write_script(dir / "skipped.script",
               "wait 200\nexpect current_tick 5\ntap button_skip_intro\ntap button_skip_intro\n"
               "wait_screen setup 2000\n");

  std::vector<Sample> manual, skipped, whole;
  for (int i = 0; i < runs; ++i) {
    // A fresh data folder each time: a first start, the slowest one.
    const fs::path data = dir / ("data" + std::to_string(i));
    manual.push_back(run_once(dir / "setup.script", data / "m", true));
    skipped.push_back(run_once(dir / "skipped.script", data / "s", false));
    if (full) whole.push_back(run_once(dir / "setup.script", data / "f", false));
  }
  bool ok = report("manual", manual);
  ok = report("skipped", skipped) && ok;
  ok = report("full", whole) && ok;
  std::error_code ignored;
  fs::remove_all(dir, ignored);
  return ok ? 0 : 1;
}
