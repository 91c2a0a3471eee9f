/*
 * Times five copies between two buffers of the same size and returns the shortest, so that a run
 * slowed by other work does not raise the baseline.
 */
#include "support/Baseline.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <vector>

namespace vpbench {

double MemcpySeconds(std::size_t Bytes) {
  using Clock = std::chrono::steady_clock;
  // Filling both vectors touches their pages before the clock starts.
  std::vector<char> from(Bytes, 'x'), to(Bytes);
  double best = 1e9;
  for (int run = 0; run < 5; ++run) {
    const auto start = Clock::now();
    std::memcpy(to.data(), from.data(), Bytes);
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
    best = std::min(best, std::chrono::duration<double>(Clock::now() - start).count());
  }
  return best;
}

}  // namespace vpbench
