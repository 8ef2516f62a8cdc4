#pragma once
// What the frame benchmarks share: the frame size, noise pictures, the time of one plain copy of
// a frame (the yardstick every figure is compared with) and the counters each pass reports.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <random>
#include <thread>

#include "base/bitmap24.h"

namespace qvbench {

constexpr int kWidth = 1920, kHeight = 1080;

inline qv::Bitmap24 Noise(uint32_t seed, int w = kWidth, int h = kHeight) {
  qv::Bitmap24 p(w, h);
  std::mt19937 rng(seed);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w * 3; ++x) p.row(y)[x] = uint8_t(rng());
  return p;
}

// Milliseconds for one plain copy of a frame (best of several).
inline double CopyMs() {
  static const double ms = [] {
    qv::Bitmap24 a = Noise(1), b(kWidth, kHeight);
    double best = 1e9;
    for (int i = 0; i < 50; ++i) {
      const auto t0 = std::chrono::steady_clock::now();
      std::memcpy(b.data(), a.data(), a.byteSize());
      benchmark::DoNotOptimize(b.data());
      benchmark::ClobberMemory();
      best = std::min(best, std::chrono::duration<double, std::milli>(
                                std::chrono::steady_clock::now() - t0).count());
    }
    return best;
  }();
  return ms;
}

inline void BM_FrameCopy(benchmark::State& state) {
  qv::Bitmap24 a = Noise(1), b(kWidth, kHeight);
  for (auto _ : state) {
    std::memcpy(b.data(), a.data(), a.byteSize());
    benchmark::DoNotOptimize(b.data());
    benchmark::ClobberMemory();
  }
  state.counters["ms_best"] = CopyMs();
}

// A thread-count argument: 0 stands for every hardware thread.
inline int ThreadsFromArg(int64_t arg) {
  return arg == 0 ? int(std::thread::hardware_concurrency()) : int(arg);
}

inline double MsSince(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

// Milliseconds per pass, the ratio to a frame copy and the thread count.
inline void ReportPass(benchmark::State& state, double totalMs, int threads) {
  const double ms = totalMs / double(state.iterations());
  state.counters["ms_per_pass"] = ms;
  state.counters["x_frame_copy"] = ms / CopyMs();
  state.counters["threads"] = threads;
}

}  // namespace qvbench
