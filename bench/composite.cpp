// The composite over a whole 1920x1080 frame in each mix mode with and without alpha, and the
// reduction of a 4x supersampled frame, each with the time of a plain frame copy from the same
// run.
//   BM_Composite arguments: mix mode (0 Add, 1 Subtract, 2 Mix, 3 Replace, 4 Add+alpha),
//                           alpha (0/1), threads (1: one core; 0: every hardware thread)
//   BM_DownsampleFactor4:   7680x4320 to 1920x1080; argument: threads
#include "render/composite.h"

#include <benchmark/benchmark.h>

#include "base/bitmap24.h"
#include "bench/frame_bench.h"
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
  TimePasses(state, threads, [&] {
    qv::CompositeEffect(background, target, {&effect, 0}, &alpha,
                        {{0, 0}, {kWidth - 1, kHeight - 1}}, "", settings);
    benchmark::DoNotOptimize(target.data());
  });
}

void BM_DownsampleFactor4(benchmark::State& state) {
  const int threads = ThreadsFromArg(state.range(0));
  qv::SetRenderThreadCount(threads);
  static const qv::BoxPicture source{Noise(5, kWidth * 4, kHeight * 4), {0, 0}};
  TimePasses(state, threads, [&] {
    qv::BoxPicture r = qv::DownsampleBox(source, 4, {{0, 0}, {kWidth * 4 - 1, kHeight * 4 - 1}});
    benchmark::DoNotOptimize(r.pixels.data());
  });
}

BENCHMARK(BM_Composite)
    ->ArgsProduct({{0, 1, 2, 3, 4}, {0, 1}, {1, 0}})
    ->ArgNames({"mode", "alpha", "threads"})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();
BENCHMARK(BM_DownsampleFactor4)
    ->Arg(1)
    ->Arg(0)
    ->ArgName("threads")
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();

}  // namespace

QV_BENCHMARK_MAIN();
