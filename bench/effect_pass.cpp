// Image-path passes through RenderBladeEffect on a 1920x1080 frame, in place on the frame
// picture as the layer drivers run them, each with the time of a plain frame copy from the same
// run.
//   scene 0, trapezoid: a 1024x256 picture mapped into a trapezoid that fills the frame,
//                       "Replace", no alpha
//   scene 1, blade:     the same picture with an alpha picture mapped into the quad of a
//                       two-point blade from (700, 240) to (1160, 700), half width 20, "Add"
// Arguments: scene, anti-aliasing factor (1: off), threads (1: one core; 0: every hardware
// thread).
#include "render/effect_pass.h"

#include <benchmark/benchmark.h>

#include "base/bitmap24.h"
#include "bench/frame_bench.h"
#include "model/geometry.h"
#include "render/parallel.h"

namespace {

using namespace qvbench;

struct Scene {
  qv::Quad corners;
  uint16_t mode;
  bool useAlpha;
};

const Scene kScenes[] = {
    {{{{{0, 0}, {kWidth - 1, 0}, {kWidth - 241, kHeight - 1}, {240, kHeight - 1}}}}, 3, false},
    {qv::SegmentToQuad({700, 240}, {1160, 700}, 20, 20), 0, true},
};

void BM_ImagePass(benchmark::State& state) {
  const Scene& s = kScenes[state.range(0)];
  const int factor = int(state.range(1));
  const int threads = ThreadsFromArg(state.range(2));
  qv::SetRenderThreadCount(threads);
  static const qv::Bitmap24 picture = Noise(3, 1024, 256);
  static const qv::Bitmap24 alpha = Noise(4, 1024, 256);
  // In place, as the layer drivers call it: the target is the frame picture itself.
  qv::Bitmap24 frame = Noise(2);
  qv::PassSettings settings;
  settings.PassMixMode = s.mode;
  settings.AntiAlias = factor > 1;
  settings.AAFactor = factor;
  settings.UseAlpha = s.useAlpha;
  TimePasses(state, threads, [&] {
    qv::RenderBladeEffect(frame, picture, alpha, frame, s.corners, settings);
    benchmark::DoNotOptimize(frame.data());
  });
}

BENCHMARK(BM_ImagePass)
    ->ArgsProduct({{0, 1}, {1, 4}, {1, 0}})
    ->ArgNames({"scene", "factor", "threads"})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();

}  // namespace

QV_BENCHMARK_MAIN();
