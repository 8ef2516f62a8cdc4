// The glow path on a 1920x1080 frame, as the user waits for it: the whole colour pass through
// RenderBladeEffect (shape, blur, reduction and composite), and beside it the glow shape alone
// (outline and blur on the pass's grey alpha plane). Each figure comes with the time of a plain
// frame copy from the same run. Passes run in place on the frame picture, as the layer drivers
// run them.
//   scene 0, typical:  the colour pass of a two-point blade from (700, 240) to (1160, 700), half
//                      width 50, rounded ends, Blur 30: a box of about 600x600
//   scene 1, full:     a shape covering the whole frame, Blur 99
//   scene 2, typical at anti-aliasing factor 4 (buffers 7680x4320)
// Arguments: scene, threads (1: one core; 0: every hardware thread).
#include <benchmark/benchmark.h>

#include "base/bitmap24.h"
#include "bench/frame_bench.h"
#include "render/effect_pass.h"
#include "render/glow_shape.h"
#include "render/grey_plane.h"
#include "render/parallel.h"

namespace {

using namespace qvbench;

struct Scene {
  qv::Quad corners;
  int factor;
  int blur, roundness;
  bool quadMode;
};

const Scene kScenes[] = {
    {{{{{665, 275}, {735, 205}, {1195, 665}, {1125, 735}}}}, 1, 30, 4, false},
    {{{{{-10, -10}, {kWidth + 10, -10}, {kWidth + 10, kHeight + 10}, {-10, kHeight + 10}}}},
     1,
     99,
     0,
     true},
    {{{{{665, 275}, {735, 205}, {1195, 665}, {1125, 735}}}}, 4, 30, 4, false},
};

void BM_GlowPass(benchmark::State& state) {
  const Scene& s = kScenes[state.range(0)];
  const int threads = ThreadsFromArg(state.range(1));
  qv::SetRenderThreadCount(threads);
  // In place, as the layer drivers call it: the target is the frame picture itself.
  qv::Bitmap24 frame = Noise(2);
  qv::PassSettings settings;
  settings.PassMixMode = 4;  // "Add+alpha", with the glow's alpha
  settings.AntiAlias = s.factor > 1;
  settings.AAFactor = s.factor;
  settings.RenderWithColor = true;
  settings.EffectColor = 0x3080FF;
  settings.Blur = s.blur;
  settings.Roundness = s.roundness;
  settings.QuadMode = s.quadMode;
  TimePasses(state, threads, [&] {
    qv::RenderBladeEffect(frame, qv::Bitmap24(), qv::Bitmap24(), frame, s.corners, settings);
    benchmark::DoNotOptimize(frame.data());
  });
}

// The shape as the pass draws it: a grey plane of the buffer's size, the outline, the blur.
void BM_GlowShape(benchmark::State& state) {
  const Scene& s = kScenes[state.range(0)];
  const int threads = ThreadsFromArg(state.range(1));
  qv::SetRenderThreadCount(threads);
  qv::Point64 c[4];
  for (int i = 0; i < 4; ++i)
    c[i] = {int64_t(s.corners[i].x) * s.factor, int64_t(s.corners[i].y) * s.factor};
  TimePasses(state, threads, [&] {
    qv::GreyPlane shape(kWidth * s.factor, kHeight * s.factor);
    const qv::WrittenBox written = qv::DrawGlowOutline(
        shape, qv::PlanGlowOutline(c[0], c[1], c[2], c[3], s.roundness, s.quadMode));
    const qv::EffectBox box = qv::BlurGlowShape(shape, written, s.blur);
    benchmark::DoNotOptimize(box);
    benchmark::DoNotOptimize(shape.data());
  });
}

BENCHMARK(BM_GlowPass)
    ->ArgsProduct({{0, 1, 2}, {1, 0}})
    ->ArgNames({"scene", "threads"})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();
BENCHMARK(BM_GlowShape)
    ->ArgsProduct({{0, 1, 2}, {1, 0}})
    ->ArgNames({"scene", "threads"})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();

}  // namespace

QV_BENCHMARK_MAIN();
