// Render Frame and Preview of one 1920x1080 frame through the real drivers, with a window that
// does nothing, and what the commands spend outside RenderBladeEffect. Run with
// --benchmark_counters_tabular=true --benchmark_repetitions=N (take the medians: other work on
// the machine makes single runs noisy).
//   RenderFrame:   three blade layers, each a glow colour pass (Blur 30) and a 300 x 400 blade
//                  picture pass ("Mix"), anti-aliasing factor 2; the frame is a BMP file read
//                  again every time, as every render does
//   Preview:       the first of these layers
//   PassesAlone:   the six passes of RenderFrame straight through RenderBladeEffect, on the
//                  frame as loaded (checked to draw the same picture)
//   WithoutPasses: RenderFrame with every pass on "Don't render": the frame's loading and the
//                  drivers' own work
//   FrameLoad, BladeLoad: the frame's loading alone, one blade pass's pictures alone
// Outside RenderBladeEffect = WithoutPasses + 3 x BladeLoad, its share = that / RenderFrame.
// The argument is the thread count (0: every hardware thread).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "base/bitmap24.h"
#include "base/bmp_file.h"
#include "bench/frame_bench.h"
#include "editor/current_frame.h"
#include "editor/layer_drivers.h"
#include "editor/render_commands.h"
#include "editor/render_host.h"
#include "editor/session.h"
#include "effectimages/effect_sources.h"
#include "effectimages/generator.h"
#include "render/effect_pass.h"
#include "render/parallel.h"

namespace {

using namespace qvbench;

constexpr int kLayers = 3;

// A window whose controls hold the benchmark's settings.
class QuietHost final : public qv::RenderHost {
 public:
  int32_t CurrentFrame() const override { return 0; }
  std::string LayerText() const override { return "0"; }
  bool KeyframeEditing() const override { return false; }
  bool AntiAliasing() const override { return true; }
  std::string AAFactorText() const override { return "2"; }
  bool UseTransparentColor() const override { return false; }
  qv::Color TransparentColor() const override { return 0; }
  void ShowRenderTime(const std::string&) override {}
  void ProcessMessages() override {}
  void FocusFrameSlider() override {}
  void SetFrameRateText(const std::string&) override {}
  void PictureChanged() override {}
};

// A program folder with the frame and the blade picture, and a session over them.
struct Scene {
  std::string folder;
  std::unique_ptr<qv::EditorSession> session;

  Scene() {
    char pattern[] = "/tmp/qv_bench_render_XXXXXX";
    folder = std::string(::mkdtemp(pattern)) + "/";
    std::filesystem::create_directories(folder + "picts");
    qv::WriteBmpFile(folder + "frame.bmp", Noise(2));
    qv::GeneratorState generator;
    qv::Bitmap24 blade;
    qv::GenerateImageFromPreset(generator, blade, "<00FF00#300#400#5#2#0#0");
    qv::WriteBmpFile(folder + "picts/blade.bmp", blade);

    session = std::make_unique<qv::EditorSession>(folder);
    qv::Project& p = session->Model;
    p.FrameList = {folder + "frame.bmp"};
    p.SetFrameCount(1);
    qv::SetLayerCount(p, kLayers);
    for (int k = 0; k < kLayers; ++k) {
      qv::tframe& r = *p.Record(0, k);
      r.Point1 = {500 + 300 * k, 250};
      r.Point2 = {800 + 300 * k, 750};
      r.Width1 = 12;
      r.Width2 = 18;
      r.Lightness = 24;
      r.BladeSource = "blade.bmp";
      r.MixModes = 0x00020000;  // glow "Add", blade "Mix"
      r.RenderMode1 = qv::kRenderUsingColor;
      r.Color1 = qv::MakeColor(255, 140, 30);
      r.Blur1 = 30;
      r.Roundness1 = 5;
      r.Blur2 = 4;
      r.Roundness2 = 2;
    }
  }
  ~Scene() {
    session.reset();
    std::filesystem::remove_all(folder);
  }
};

Scene& TheScene() {
  static Scene scene;
  return scene;
}

// The six passes of the three layers, straight onto `picture`.
void PassesAlone(qv::Bitmap24& picture, const qv::Bitmap24& blade, const qv::Bitmap24& alpha) {
  const qv::Project& p = TheScene().session->Model;
  for (int k = 0; k < kLayers; ++k) {
    const qv::tframe& r = *p.Record(0, k);
    const qv::LayerValues v = qv::WorkingValues(r, 0, k);
    qv::PassSettings glow;
    glow.AntiAlias = true;
    glow.AAFactor = 2;
    glow.RenderWithColor = true;
    glow.EffectColor = r.Color1;
    glow.Blur = r.Blur1;
    glow.Roundness = r.Roundness1;
    qv::RenderBladeEffect(picture, blade, alpha, picture, qv::GlowQuad(v), glow);
    qv::PassSettings image;
    image.PassMixMode = 2;
    image.AntiAlias = true;
    image.AAFactor = 2;
    qv::RenderBladeEffect(picture, blade, alpha, picture, qv::BladeQuad(v), image);
  }
}

// Milliseconds per iteration of `body` (`prepare` runs untimed before each), with the ratio to a
// frame copy.
template <typename Body, typename Prepare>
void Measure(benchmark::State& state, int threads, Body body, Prepare prepare) {
  CopyMs();
  double total = 0;
  for (auto _ : state) {
    prepare();
    const auto t0 = std::chrono::steady_clock::now();
    body();
    total += MsSince(t0);
  }
  const double ms = total / double(state.iterations());
  state.counters["ms"] = ms;
  state.counters["x_frame_copy"] = ms / CopyMs();
  state.counters["threads"] = threads;
}
template <typename Body>
void Measure(benchmark::State& state, int threads, Body body) {
  Measure(state, threads, body, [] {});
}

// Every pass of the scene on `mode1` and `mode2`.
void SetRenderModes(int32_t mode1, int32_t mode2) {
  for (int k = 0; k < kLayers; ++k) {
    qv::tframe& r = *TheScene().session->Model.Record(0, k);
    r.RenderMode1 = mode1;
    r.RenderMode2 = mode2;
  }
}

// Render Frame or Preview of the scene on `threads` threads (0: all).
void RunCommand(benchmark::State& state, bool (*command)(qv::EditorSession&, qv::RenderHost&)) {
  const int threads = ThreadsFromArg(state.range(0));
  qv::SetRenderThreadCount(threads);
  qv::EditorSession& s = *TheScene().session;
  QuietHost host;
  Measure(state, threads, [&] {
    command(s, host);
    benchmark::DoNotOptimize(s.ShownPicture.data());
  });
}

void BM_RenderFrame(benchmark::State& state) { RunCommand(state, qv::RenderFrame); }
void BM_Preview(benchmark::State& state) { RunCommand(state, qv::Preview); }

void BM_PassesAlone(benchmark::State& state) {
  const int threads = ThreadsFromArg(state.range(0));
  qv::SetRenderThreadCount(threads);
  Scene& scene = TheScene();
  qv::EditorSession& s = *scene.session;
  QuietHost host;
  const qv::Bitmap24 blade = qv::ReadBmpFile(scene.folder + "picts/blade.bmp");
  qv::LoadCurrentFrameImage(s, 0, host);
  const qv::Bitmap24 frame = s.ShownPicture;
  qv::RenderFrame(s, host);
  qv::Bitmap24 picture = frame;
  PassesAlone(picture, blade, s.AlphaImage);
  if (!(picture == s.ShownPicture)) state.SkipWithError("the passes alone draw another picture");
  Measure(
      state, threads,
      [&] {
        PassesAlone(picture, blade, s.AlphaImage);
        benchmark::DoNotOptimize(picture.data());
      },
      [&] { picture = frame; });
}

void BM_WithoutPasses(benchmark::State& state) {
  qv::EditorSession& s = *TheScene().session;
  QuietHost host;
  SetRenderModes(qv::kDontRender, qv::kDontRender);
  Measure(state, 1, [&] {
    qv::RenderFrame(s, host);
    benchmark::DoNotOptimize(s.ShownPicture.data());
  });
  SetRenderModes(qv::kRenderUsingColor, qv::kRenderUsingImage);
}

void BM_FrameLoad(benchmark::State& state) {
  qv::EditorSession& s = *TheScene().session;
  QuietHost host;
  Measure(state, 1, [&] {
    qv::LoadCurrentFrameImage(s, 0, host);
    benchmark::DoNotOptimize(s.ShownPicture.data());
  });
}

void BM_BladeLoad(benchmark::State& state) {
  qv::EditorSession& s = *TheScene().session;
  Measure(state, 1, [&] {
    qv::EffectSourceContext ctx = s.SourceContext(0);
    const qv::PassPictures pictures = qv::LoadPassPictures(ctx, qv::EffectPass::Blade, "blade.bmp", 0);
    benchmark::DoNotOptimize(pictures.Picture.data());
  });
}

BENCHMARK(BM_FrameCopy)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderFrame)->Arg(0)->Arg(1)->ArgName("threads")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Preview)->Arg(0)->Arg(1)->ArgName("threads")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PassesAlone)->Arg(0)->Arg(1)->ArgName("threads")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_WithoutPasses)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FrameLoad)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BladeLoad)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
