// The ceiling for log-ins: how many argon2id verifications per second this
// machine does with the service's parameters, on N threads, with nothing else.
#include <sodium.h>

#include <CLI/CLI.hpp>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

int main(int argc, char** argv) {
  unsigned long long ops = 2;
  // 19 * 1024 * 1024 is 19922944 bytes for one hash. Each thread works on its own hash, so 4
  // threads need about 76 MiB at once.
  size_t mem = 19u * 1024 * 1024;
  int threads = 1;
  double seconds = 5;
  CLI::App app{"argon2_loop: bare argon2id verifications per second"};
  app.add_option("--ops", ops, "argon2id passes (password_ops_limit)");
  app.add_option("--mem", mem, "bytes per hash (password_mem_limit)");
  app.add_option("--threads", threads, "parallel verifications");
  app.add_option("--seconds", seconds, "how long to run");
  CLI11_PARSE(app, argc, argv);
  if (sodium_init() < 0) return 1;
  char stored[crypto_pwhash_STRBYTES];
  const char password[] = "bench-pass";
  // The salt, ops and mem are written into the stored string, and verification reads them back
  // from there. This one call is therefore how the options reach the timed loop.
  if (crypto_pwhash_str(stored, password, sizeof password - 1, ops, mem) != 0) return 1;

  std::atomic<long> done{0};
  std::vector<std::thread> pool;
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  const auto started = std::chrono::steady_clock::now();
  for (int t = 0; t < threads; ++t) {
    pool.emplace_back([&] {
      // The deadline is checked only between verifications, so one begun just before it still
      // finishes and counts.
      while (std::chrono::steady_clock::now() < end) {
        if (crypto_pwhash_str_verify(stored, password, sizeof password - 1) == 0) ++done;
      }
    });
  }
  for (auto& t : pool) t.join();
  // Taken after the joins to include that overrun: 100 verifications in 5.2 s print as 19.2, not
  // 20.0.
  const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  std::printf("argon2id ops=%llu mem=%zu threads=%d verifications_per_s=%.1f\n", ops, mem, threads, done / elapsed);
  return 0;
}
