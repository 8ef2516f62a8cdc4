// The composite over a whole 1920x1080 frame, per pass, in each mix mode with and without alpha,
// with the ratio to a plain copy of the frame. Run with --benchmark_counters_tabular=true.
//   arguments: mix mode (0 Add, 1 Subtract, 2 Mix, 3 Replace, 4 Add+alpha), alpha (0/1),
//              threads (1: one core; 0: every hardware thread)
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <random>
#include <thread>

#include "base/bitmap24.h"
#include "bench/frame_bench.h"
#include "render/composite.h"
#include "render/parallel.h"

namespace {

using namespace qvbench;

void BM_Composite(benchmark::State& state) {
  static const qv::Bitmap24 background = Noise(2);
  static const qv::BoxPicture effect{Noise(3), {0, 0}};
  static const qv::BoxPicture alpha{Noise(4), {0, 0}};
  const qv::MixSettings settings{uint16_t(state.range(0)), state.range(1) != 0, false, 0};
  const int threads = ThreadsFromArg(state.range(2));
  qv::SetRenderThreadCount(threads);
  qv::Bitmap24 target(kWidth, kHeight);
  CopyMs();  // the yardstick is measured before the passes, not between them
  double total = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    qv::CompositeEffect(background, target, {&effect, 0}, &alpha,
                        {{0, 0}, {kWidth - 1, kHeight - 1}}, "", settings);
    benchmark::DoNotOptimize(target.data());
    benchmark::ClobberMemory();
    total += MsSince(t0);
  }
  ReportPass(state, total, threads);
}

// The reduction of a 4x supersampled full frame (7680x4320 buffer) to 1920x1080.
void BM_DownsampleFactor4(benchmark::State& state) {
  qv::SetRenderThreadCount(1);
  static const qv::BoxPicture source = [] {
    qv::BoxPicture p{qv::Bitmap24(kWidth * 4, kHeight * 4), {0, 0}};
    std::mt19937 rng(5);
    for (int y = 0; y < p.pixels.height(); ++y)
      for (int x = 0; x < p.pixels.width() * 3; ++x) p.pixels.row(y)[x] = uint8_t(rng());
    return p;
  }();
  const double copy = CopyMs();
  double total = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    qv::BoxPicture r =
        qv::DownsampleBox(source, 4, {{0, 0}, {kWidth * 4 - 1, kHeight * 4 - 1}});
    benchmark::DoNotOptimize(r.pixels.data());
    total += MsSince(t0);
  }
  const double ms = total / double(state.iterations());
  state.counters["ms_per_pass"] = ms;
  state.counters["x_frame_copy"] = ms / copy;
}

BENCHMARK(BM_FrameCopy)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Composite)
    ->ArgsProduct({{0, 1, 2, 3, 4}, {0, 1}, {1, 0}})
    ->ArgNames({"mode", "alpha", "threads"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_DownsampleFactor4)->Unit(benchmark::kMillisecond);

}  // namespace
