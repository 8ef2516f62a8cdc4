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
#include "render/effect_pass.h"
#include "render/parallel.h"

namespace {

using qv::TPoint;

constexpr int kWidth = 1920, kHeight = 1080;

qv::Bitmap24 Noise(uint32_t seed, int w, int h) {
  qv::Bitmap24 p(w, h);
  std::mt19937 rng(seed);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w * 3; ++x) p.row(y)[x] = uint8_t(rng());
  return p;
}

// Milliseconds for one plain copy of a frame (best of several).
double CopyMs() {
  static const double ms = [] {
    qv::Bitmap24 a = Noise(1, kWidth, kHeight), b(kWidth, kHeight);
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
  const int threads =
      state.range(1) == 0 ? int(std::thread::hardware_concurrency()) : int(state.range(1));
  qv::SetRenderThreadCount(threads);
  static const qv::Bitmap24 background = Noise(2, kWidth, kHeight);
  static const qv::Bitmap24 picture = Noise(3, 1024, 256);
  qv::Bitmap24 target(kWidth, kHeight);
  const double copy = CopyMs();
  double total = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    qv::RenderBladeEffect(background, picture, target, s.c1, s.c2, s.c3, s.c4, s.mode,
                          factor > 1, factor, false, 0, "", false, picture, s.withColor,
                          qv::MakeColor(255, 160, 40), s.blur, s.roundness, s.quadMode);
    benchmark::DoNotOptimize(target.data());
    total += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
  }
  const double ms = total / double(state.iterations());
  state.counters["ms_per_pass"] = ms;
  state.counters["x_frame_copy"] = ms / copy;
  state.counters["threads"] = threads;
}

void BM_FrameCopy(benchmark::State& state) {
  qv::Bitmap24 a = Noise(1, kWidth, kHeight), b(kWidth, kHeight);
  for (auto _ : state) {
    std::memcpy(b.data(), a.data(), a.byteSize());
    benchmark::DoNotOptimize(b.data());
    benchmark::ClobberMemory();
  }
  state.counters["ms_best"] = CopyMs();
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
