// Whole effect passes through RenderBladeEffect on a 1920x1080 frame, per pass, with the ratio
// to a plain copy of the frame. Run with --benchmark_counters_tabular=true.
//   ImageTrapezoid: a picture mapped into a trapezoid that fills the frame, "Replace", factor 1
//                   (and factor 4 for comparison)
//   GlowBlade:      the colour pass of a typical two-point blade (glow quad grown around a blade
//                   from (700, 240) to (1160, 700), Blur 30, rounded ends), "Add+alpha", factors
//                   1 and 4
// The last argument is the thread count (0: every hardware thread).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <random>
#include <thread>

#include "base/bitmap24.h"
#include "bench/frame_bench.h"
#include "render/effect_pass.h"
#include "render/parallel.h"

namespace {

using namespace qvbench;

using qv::TPoint;

struct Scene {
  TPoint c1, c2, c3, c4;
  bool withColor;
  uint16_t mode;
  int blur, roundness;
  bool quadMode;
};

constexpr Scene kTrapezoid{{0, 0}, {kWidth - 1, 0}, {kWidth - 241, kHeight - 1}, {240, kHeight - 1},
                           false, 3, 0, 0, true};
constexpr Scene kGlowBlade{{665, 275}, {735, 205}, {1195, 665}, {1125, 735}, true, 4, 30, 4, false};

void RunPass(benchmark::State& state, const Scene& s) {
  const int factor = int(state.range(0));
  const int threads = ThreadsFromArg(state.range(1));
  qv::SetRenderThreadCount(threads);
  static const qv::Bitmap24 background = Noise(2, kWidth, kHeight);
  static const qv::Bitmap24 picture = Noise(3, 1024, 256);
  qv::Bitmap24 target(kWidth, kHeight);
  qv::PassSettings settings;
  settings.PassMixMode = s.mode;
  settings.AntiAlias = factor > 1;
  settings.AAFactor = factor;
  settings.RenderWithColor = s.withColor;
  settings.EffectColor = qv::MakeColor(255, 160, 40);
  settings.Blur = s.blur;
  settings.Roundness = s.roundness;
  settings.QuadMode = s.quadMode;
  CopyMs();  // the yardstick is measured before the passes, not between them
  double total = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    qv::RenderBladeEffect(background, picture, picture, target, {{s.c1, s.c2, s.c3, s.c4}},
                          settings);
    benchmark::DoNotOptimize(target.data());
    total += MsSince(t0);
  }
  ReportPass(state, total, threads);
}

void BM_ImageTrapezoid(benchmark::State& state) { RunPass(state, kTrapezoid); }
void BM_GlowBlade(benchmark::State& state) { RunPass(state, kGlowBlade); }

BENCHMARK(BM_FrameCopy)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImageTrapezoid)
    ->ArgsProduct({{1, 4}, {1, 0}})
    ->ArgNames({"factor", "threads"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_GlowBlade)
    ->ArgsProduct({{1, 4}, {1, 0}})
    ->ArgNames({"factor", "threads"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
