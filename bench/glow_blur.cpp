// The glow path on a 1920x1080 frame: shape, blur and the effect buffer's fill, per pass, with
// the ratio to a plain copy of one frame buffer. Run with --benchmark_counters_tabular=true.
//   typical:    a blade whose shape box is about 600x600, Blur 30
//   worst:      a shape covering the whole frame, Blur 99
//   typical_aa4: the typical blade at anti-aliasing factor 4 (buffers 7680x4320)
// The argument is the thread count (0: every hardware thread).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

#include "base/bitmap24.h"
#include "bench/frame_bench.h"
#include "render/glow_shape.h"
#include "render/grey_plane.h"
#include "render/parallel.h"

namespace {

using namespace qvbench;

using qv::TPoint;

struct Scene {
  TPoint c1, c2, c3, c4;
  int blur, roundness;
  bool quadMode;
};

// A two-point blade from (700, 240) to (1160, 700), half width 50, rounded ends.
constexpr Scene kTypical{{665, 275}, {735, 205}, {1195, 665}, {1125, 735}, 30, 4, false};
constexpr Scene kWorst{{-10, -10}, {kWidth + 10, -10}, {kWidth + 10, kHeight + 10}, {-10, kHeight + 10}, 99, 0, true};

qv::Point64 Scale(TPoint p, int f) { return {int64_t(p.x) * f, int64_t(p.y) * f}; }

template <typename Alpha>
void RunGlow(benchmark::State& state, const Scene& s, int factor) {
  const int threads = ThreadsFromArg(state.range(0));
  qv::SetRenderThreadCount(threads);
  qv::Bitmap24 effect(kWidth * factor, kHeight * factor);
  Alpha alpha(kWidth * factor, kHeight * factor);
  CopyMs();  // the yardstick is measured before the passes, not between them
  double total = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    const qv::EffectBox box =
        qv::DrawGlowShape(effect, alpha, Scale(s.c1, factor), Scale(s.c2, factor), Scale(s.c3, factor),
                          Scale(s.c4, factor), 0x3080FF, s.blur, s.roundness, s.quadMode);
    benchmark::DoNotOptimize(box);
    total += MsSince(t0);
  }
  ReportPass(state, total, threads);
}

void BM_GlowTypical(benchmark::State& state) { RunGlow<qv::Bitmap24>(state, kTypical, 1); }
void BM_GlowWorst(benchmark::State& state) { RunGlow<qv::Bitmap24>(state, kWorst, 1); }
void BM_GlowTypicalAA4(benchmark::State& state) { RunGlow<qv::Bitmap24>(state, kTypical, 4); }
// The same with the alpha buffer held as a grey plane.
void BM_GlowTypicalGrey(benchmark::State& state) { RunGlow<qv::GreyPlane>(state, kTypical, 1); }
void BM_GlowWorstGrey(benchmark::State& state) { RunGlow<qv::GreyPlane>(state, kWorst, 1); }

BENCHMARK(BM_FrameCopy)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GlowTypical)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_GlowWorst)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_GlowTypicalAA4)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_GlowTypicalGrey)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_GlowWorstGrey)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
