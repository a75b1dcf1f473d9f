// Timer and frame dispatch of the event loop on a manual clock: the cost the
// loop adds per event, apart from any handler's own work.
#include <benchmark/benchmark.h>

#include "client/platform/event_loop.h"

namespace boomgrid {
namespace {

// One virtual second with `timers` repeating timers of 100 ms plus the frame
// tick: 10 * timers + 20 events.
void BM_VirtualSecondWithTimers(benchmark::State& state) {
  ManualClock clock;
  EventLoop loop(clock);
  int64_t fired = 0;
  for (int64_t i = 0; i < state.range(0); ++i) loop.add_timer(100 + i % 7, true, [&] { ++fired; });
  loop.set_frame_handler([&] { ++fired; });
  for (auto _ : state) loop.run_for(1000);
  state.SetItemsProcessed(fired);
}
BENCHMARK(BM_VirtualSecondWithTimers)->Arg(10)->Arg(100)->Arg(1000);

void BM_AddAndCancelTimer(benchmark::State& state) {
  ManualClock clock;
  EventLoop loop(clock);
  for (auto _ : state) {
    const TimerId id = loop.add_timer(5000, false, [] {});
    benchmark::DoNotOptimize(loop.cancel_timer(id));
  }
}
BENCHMARK(BM_AddAndCancelTimer);

void BM_PostedFunctions(benchmark::State& state) {
  ManualClock clock;
  EventLoop loop(clock);
  int64_t ran = 0;
  for (auto _ : state) {
    for (int i = 0; i < 100; ++i) loop.post([&] { ++ran; });
    loop.run_ready();
  }
  state.SetItemsProcessed(ran);
}
BENCHMARK(BM_PostedFunctions);

}  // namespace
}  // namespace boomgrid

BENCHMARK_MAIN();
