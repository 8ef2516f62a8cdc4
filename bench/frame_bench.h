#pragma once
// What the frame benchmarks share: the frame size, noise pictures, the time of one plain copy of
// a frame (the yardstick every figure is compared with), the counters each pass reports, and a
// main that runs the repetitions of all cases interleaved.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <random>
#include <string>
#include <thread>
#include <vector>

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

// One plain copy of a frame, timed on its own. Timed right after every pass, it gives each
// figure a yardstick measured at the same moment of the same run, so machine noise lands on
// both sides of the ratio.
class CopyYardstick {
 public:
  CopyYardstick() : from_(Noise(1)), to_(kWidth, kHeight) {}
  double TimeMs() {
    const auto t0 = std::chrono::steady_clock::now();
    std::memcpy(to_.data(), from_.data(), from_.byteSize());
    benchmark::DoNotOptimize(to_.data());
    benchmark::ClobberMemory();
    return MsSince(t0);
  }

 private:
  qv::Bitmap24 from_, to_;
};

// Runs `pass` once per iteration, timed by hand (register the case with UseManualTime), with a
// frame copy timed after each pass. Reports ms_per_pass, copy_ms, their ratio x_frame_copy and
// the thread count.
template <typename Pass>
void TimePasses(benchmark::State& state, int threads, Pass&& pass) {
  static CopyYardstick copy;
  double passMs = 0, copyMs = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    pass();
    benchmark::ClobberMemory();
    const double ms = MsSince(t0);
    state.SetIterationTime(ms / 1000.0);
    passMs += ms;
    copyMs += copy.TimeMs();
  }
  const double n = double(state.iterations());
  state.counters["ms_per_pass"] = passMs / n;
  state.counters["copy_ms"] = copyMs / n;
  state.counters["x_frame_copy"] = passMs / copyMs;
  state.counters["threads"] = threads;
}

// The benchmark main: unless the command line says otherwise, every case runs 7 repetitions,
// interleaved in random order with those of the other cases, reported as mean, median and
// spread in one table.
inline int RunBenchmarks(int argc, char** argv) {
  std::vector<std::string> defaults = {
      "--benchmark_repetitions=7", "--benchmark_enable_random_interleaving=true",
      "--benchmark_report_aggregates_only=true", "--benchmark_counters_tabular=true",
      "--benchmark_min_time=0.2"};
  std::vector<char*> args(argv, argv + argc);
  for (std::string& d : defaults) {
    const std::string name = d.substr(0, d.find('=') + 1);
    bool given = false;
    for (int i = 1; i < argc; ++i) given = given || std::string(argv[i]).rfind(name, 0) == 0;
    if (!given) args.push_back(d.data());
  }
  int count = int(args.size());
  benchmark::Initialize(&count, args.data());
  if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

}  // namespace qvbench

#define QV_BENCHMARK_MAIN() \
  int main(int argc, char** argv) { return qvbench::RunBenchmarks(argc, argv); }
