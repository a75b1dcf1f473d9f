// CPU time an idle client loop uses: the real clock, the 20 fps frame tick
// with an empty handler, a pump handler as the window has, and an HTTP
// client with nothing in flight. Prints the share of one core used.
// Usage: idle_loop_cpu [milliseconds, default 3000]
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>

#include "client/platform/event_loop.h"
#include "client/platform/http_client.h"

namespace {

double cpu_seconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

}  // namespace

int main(int argc, char** argv) {
  const int64_t run_ms = argc > 1 ? std::atoll(argv[1]) : 3000;
  boomgrid::RealClock clock;
  boomgrid::EventLoop loop(clock);
  boomgrid::HttpClient http(loop);
  uint64_t pumps = 0;
  loop.set_frame_handler([] {});
  loop.set_pump_handler([&] { ++pumps; });

  const double cpu_before = cpu_seconds();
  const int64_t start = clock.now_ms();
  loop.run_for(run_ms);
  const double wall = static_cast<double>(clock.now_ms() - start) / 1000.0;
  const double cpu = cpu_seconds() - cpu_before;
  std::printf("idle loop: %.2f s wall, %.4f s CPU (%.2f%% of one core), %llu frames, %llu pumps\n",
              wall, cpu, 100.0 * cpu / wall, static_cast<unsigned long long>(loop.frame_count()),
              static_cast<unsigned long long>(pumps));
  return loop.frame_count() > 0 ? 0 : 1;
}
