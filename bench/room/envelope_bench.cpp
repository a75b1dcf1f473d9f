// CPU of checking the envelopes of a loop round's lines: one by one (OpenSSL's
// MD5 per line, as a server without batches does) beside all of them at once
// in the vector lanes (EnvelopeOpener::check_many). The lines are the load
// generator's: 150 bytes, the development salt.
//
//   build/bin/room_envelope_bench --benchmark_repetitions=7 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "common/dev_defaults.h"
#include "common/hash_envelope.h"

namespace {

using namespace boomgrid;

std::vector<std::string> round_lines(std::size_t count) {
  std::vector<std::string> lines;
  for (std::size_t i = 0; i < count; ++i) {
    std::string payload = "&ts=17666240050" + std::to_string(100000 + i) + "&src=" + std::to_string(i) + "&pad=";
    payload.append(150 - envelope_suffix_length - payload.size() - 11, 'x');
    payload += "&thispl=" + std::to_string(i % 4 + 1) + "&";
    lines.push_back(seal_envelope(dev_hash_salt, payload));
  }
  return lines;
}

void OneByOne(benchmark::State& state) {
  const std::vector<std::string> lines = round_lines(static_cast<std::size_t>(state.range(0)));
  const EnvelopeOpener opener(dev_hash_salt);
  for (auto _ : state) {
    for (const std::string& line : lines) benchmark::DoNotOptimize(opener.open(line));
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void AllAtOnce(benchmark::State& state) {
  const std::vector<std::string> lines = round_lines(static_cast<std::size_t>(state.range(0)));
  const std::vector<std::string_view> views(lines.begin(), lines.end());
  std::unique_ptr<bool[]> sealed(new bool[views.size()]);
  const EnvelopeOpener opener(dev_hash_salt);
  for (auto _ : state) {
    opener.check_many(views, std::span<bool>(sealed.get(), views.size()));
    benchmark::DoNotOptimize(sealed.get());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// A quiet round reads a handful of lines, a busy one a hundred or more.
BENCHMARK(OneByOne)->Arg(1)->Arg(4)->Arg(32)->Arg(128);
BENCHMARK(AllAtOnce)->Arg(1)->Arg(4)->Arg(32)->Arg(128);

}  // namespace

BENCHMARK_MAIN();
