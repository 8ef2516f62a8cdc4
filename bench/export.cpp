// Exporting frame ranges, per exported frame and as frames per second (items_per_second), at
// 720x576 without layers and with one blade layer and at 1920x1080 without layers: numbered BMP
// and JPG (quality 97) pictures and AVI files (full frames, Motion JPEG, MPEG-4), the AVI files
// with and without resampling to 384x288. Writers: 0 BMP, 1 JPG, 2 AVI full frames, 3 AVI Motion
// JPEG, 4 AVI MPEG-4. Every frame goes the editor's way: the frame change loads the
// frame's BMP picture, Render Frame loads it again and draws the layer's two passes (glow, then
// blade), and the picture is written.
// Beside them, for comparison in the same run: the plain decode of one BMP frame, the plain
// encodes (BMP bytes, JPEG at 97), and the Lanczos3 resampler from 720x576 to 384x288 on one
// core against swscale's Lanczos on planar RGB of the same picture.
// Run with --benchmark_counters_tabular=true.
#include <benchmark/benchmark.h>
#include <stdlib.h>

extern "C" {
#include <libavutil/log.h>
#include <libswscale/swscale.h>
}

#include <chrono>
#include <filesystem>
#include <memory>
#include <random>
#include <thread>
#include <string>
#include <vector>

#include "base/bitmap24.h"
#include "base/bmp_file.h"
#include "base/jpeg_file.h"
#include "editor/current_frame.h"
#include "editor/session.h"
#include "media/avi_export.h"
#include "media/avi_writer.h"
#include "media/export_loop.h"
#include "media/resample.h"
#include "render/effect_pass.h"
#include "render/parallel.h"

namespace {

constexpr int kDistinctFrames = 8;
constexpr int kFramesPerExport = 24;

struct TempDir {
  std::filesystem::path path;
  TempDir() {
    std::string p = (std::filesystem::temp_directory_path() / "qv-export-bench-XXXXXX").string();
    if (!mkdtemp(p.data())) abort();
    path = p;
  }
  ~TempDir() { std::filesystem::remove_all(path); }
};

// A camera-like picture: gradients with a moving pattern and a little grain.
qv::Bitmap24 ClipFrame(int w, int h, int f) {
  qv::Bitmap24 b(w, h);
  std::mt19937 rng(uint32_t(f + 1));
  for (int y = 0; y < h; ++y) {
    uint8_t* row = b.row(y);
    for (int x = 0; x < w; ++x) {
      const int grain = int(rng() % 9) - 4;
      row[3 * x + 0] = uint8_t(std::clamp(x * 255 / w + grain, 0, 255));
      row[3 * x + 1] = uint8_t(std::clamp(y * 200 / h + ((x + 8 * f) / 32 % 2) * 40 + grain, 0, 255));
      row[3 * x + 2] = uint8_t(((x - 6 * f) ^ (y + 4 * f)) & 0x7F);
    }
  }
  return b;
}

// The clip as the editor holds it: a frame list of BMP pictures, read through the session.
struct Clip {
  TempDir dir;
  qv::EditorSession session{"/nowhere/"};
  int width, height;
  Clip(int w, int h) : width(w), height(h) {
    std::vector<std::string> files;
    for (int f = 0; f < kDistinctFrames; ++f) {
      files.push_back((dir.path / ("frame" + std::to_string(f) + ".bmp")).string());
      qv::WriteBmpFile(files.back(), ClipFrame(w, h, f));
    }
    for (int i = 0; i < kFramesPerExport; ++i) session.Model.FrameList.push_back(files[size_t(i % kDistinctFrames)]);
    session.Model.SetFrameCount(kFramesPerExport);
  }
};

struct NoHost : qv::CurrentFrameHost {
  void SetFrameRateText(const std::string&) override {}
  void PictureChanged() override {}
};

// The frame change and Render Frame of the editor with no layer or one blade layer.
class BenchStep : public qv::ExportFrameStep {
 public:
  BenchStep(Clip& clip, bool bladeLayer) : clip_(clip), blade_(bladeLayer), effect_(64, 64) {
    effect_.fill(qv::MakeColor(255, 255, 255));
  }
  qv::FrameShown ShowFrame(int32_t index, bool render) override {
    qv::EditorSession& s = clip_.session;
    qv::LoadCurrentFrameImage(s, index, host_);  // the frame change
    if (!render) return Delivered(s);
    qv::LoadCurrentFrameImage(s, index, host_);  // Render Frame reloads the clean frame
    if (blade_) {
      // A two-point blade across the picture: the colour glow around it, then the blade.
      const int w = clip_.width, h = clip_.height;
      const qv::TPoint a{w / 3, h / 4}, b{2 * w / 3, 3 * h / 4};
      const int grow = 20 + 3;  // Lightness plus the half width
      s.ShownPicture = RenderPass(s.ShownPicture, a, b, grow, qv::MakeColor(40, 120, 255), 30, 4);
      s.ShownPicture = RenderPass(s.ShownPicture, a, b, 3, qv::MakeColor(255, 255, 255), 5, 5);
    }
    return Delivered(s);
  }
  const qv::Bitmap24& Picture() const override { return clip_.session.ShownPicture; }

 private:
  static qv::FrameShown Delivered(const qv::EditorSession& s) {
    return s.FrameDelivered ? qv::FrameShown::Shown : qv::FrameShown::Unreadable;
  }
  qv::Bitmap24 RenderPass(const qv::Bitmap24& frame, qv::TPoint a, qv::TPoint b, int half, qv::Color colour,
                          int blur, int roundness) {
    qv::Bitmap24 target;
    qv::PassSettings settings;
    settings.PassMixMode = 4;
    settings.AAFactor = 1;
    settings.RenderWithColor = true;
    settings.EffectColor = colour;
    settings.Blur = blur;
    settings.Roundness = roundness;
    const qv::Quad quad{{qv::TPoint{a.x - half, a.y + half}, qv::TPoint{a.x + half, a.y - half},
                         qv::TPoint{b.x + half, b.y - half}, qv::TPoint{b.x - half, b.y + half}}};
    qv::RenderBladeEffect(frame, effect_, effect_, target, quad, settings);
    return target;
  }
  Clip& clip_;
  bool blade_;
  qv::Bitmap24 effect_;
  NoHost host_;
};

struct NoProgress : qv::ExportProgress {
  void Show(int32_t, int32_t) override {}
  bool Pump() override { return false; }
  void Hide() override {}
};

enum Writer { kBmp, kJpg, kAviFull, kAviMjpeg, kAviMpeg4 };

std::unique_ptr<qv::ExportWriter> MakeWriter(Writer kind, const std::filesystem::path& dir, int w, int h,
                                             bool resample, std::string& why) {
  switch (kind) {
    case kBmp:
      return std::make_unique<qv::PictureSequenceWriter>((dir / "out.bmp").string(),
                                                         qv::PictureSequenceWriter::Format::Bmp);
    case kJpg:
      return std::make_unique<qv::PictureSequenceWriter>((dir / "out.jpg").string(),
                                                         qv::PictureSequenceWriter::Format::Jpg, 97);
    default: break;
  }
  qv::TAVIOptions o;
  qv::InitAVIOptions(o);
  o.Width = resample ? 384 : w;
  o.Height = resample ? 288 : h;
  o.Scale = 40000;
  o.ShowDialog = false;
  o.Compress = kind != kAviFull;
  o.Handler = kind == kAviMjpeg ? "MJPG" : "DIVX";
  auto avi = std::make_unique<qv::TAVICompressor>();
  if (avi->Open((dir / "out.avi").string(), o) != 0) {
    why = avi->LastError();
    return nullptr;
  }
  std::optional<std::pair<int, int>> output;
  if (resample) output = std::pair{384, 288};
  return std::make_unique<qv::AviExportWriter>(std::move(avi), w, h, output);
}

void BM_Export(benchmark::State& state) {
  av_log_set_level(AV_LOG_ERROR);
  const int w = int(state.range(0)), h = int(state.range(1));
  const bool blade = state.range(2) != 0;
  const Writer kind = Writer(state.range(3));
  const bool resample = state.range(4) != 0;
  qv::SetRenderThreadCount(int(std::thread::hardware_concurrency()));
  Clip clip(w, h);
  BenchStep step(clip, blade);
  NoProgress progress;
  double totalMs = 0;
  for (auto _ : state) {
    TempDir out;
    std::string why;
    const auto t0 = std::chrono::steady_clock::now();
    std::unique_ptr<qv::ExportWriter> writer = MakeWriter(kind, out.path, w, h, resample, why);
    if (!writer) {
      state.SkipWithError(why.c_str());
      return;
    }
    qv::RunExportLoop(0, kFramesPerExport - 1, step, *writer, progress);
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    // The export from the writer's opening to its closing; removing the files is not part of it.
    state.SetIterationTime(ms / 1000.0);
    totalMs += ms;
  }
  const double frames = double(state.iterations()) * kFramesPerExport;
  state.SetItemsProcessed(int64_t(frames));
  state.counters["ms_per_frame"] = totalMs / frames;
}

void ExportArgs(benchmark::internal::Benchmark* b) {
  b->ArgNames({"w", "h", "blade", "writer", "resample"});
  for (int writer : {kBmp, kJpg, kAviFull, kAviMjpeg, kAviMpeg4})
    for (int resample : {0, 1}) {
      if (resample && (writer == kBmp || writer == kJpg)) continue;  // pictures keep the frame size
      b->Args({720, 576, 0, writer, resample});
      b->Args({720, 576, 1, writer, resample});
      b->Args({1920, 1080, 0, writer, resample});
    }
}

// The plain work of one frame, for comparison: decoding a BMP file's bytes, and encoding.
void BM_PlainBmpDecode(benchmark::State& state) {
  const std::vector<uint8_t> bytes = qv::EncodeBmp(ClipFrame(int(state.range(0)), int(state.range(1)), 0));
  for (auto _ : state) benchmark::DoNotOptimize(qv::DecodeBmp(bytes.data(), bytes.size()));
  state.SetItemsProcessed(state.iterations());
}

void BM_PlainBmpEncode(benchmark::State& state) {
  const qv::Bitmap24 frame = ClipFrame(int(state.range(0)), int(state.range(1)), 0);
  for (auto _ : state) benchmark::DoNotOptimize(qv::EncodeBmp(frame));
  state.SetItemsProcessed(state.iterations());
}

void BM_PlainJpegEncode(benchmark::State& state) {
  const qv::Bitmap24 frame = ClipFrame(int(state.range(0)), int(state.range(1)), 0);
  for (auto _ : state) benchmark::DoNotOptimize(qv::EncodeJpeg(frame, 97, false));
  state.SetItemsProcessed(state.iterations());
}

// Lanczos3 from 720x576 to 384x288: the program's resampler (one core) ...
void BM_Lanczos3(benchmark::State& state) {
  qv::UsePortableResampleKernels(state.range(0) != 0);
  const qv::Bitmap24 frame = ClipFrame(720, 576, 0);
  qv::Lanczos3Resampler resampler(720, 576, 384, 288);
  qv::Bitmap24 out;
  for (auto _ : state) {
    resampler.Resample(frame, out);
    benchmark::DoNotOptimize(out.data());
  }
  qv::UsePortableResampleKernels(false);
  state.SetItemsProcessed(state.iterations());
}

// ... and swscale's Lanczos on the same picture as planar RGB, on one core.
void BM_SwscaleLanczosGbrp(benchmark::State& state) {
  const qv::Bitmap24 frame = ClipFrame(720, 576, 0);
  std::vector<uint8_t> in[3], out[3];
  for (int c = 0; c < 3; ++c) {
    in[c].resize(720 * 576);
    out[c].resize(384 * 288);
    for (int y = 0; y < 576; ++y)
      for (int x = 0; x < 720; ++x) in[c][size_t(y) * 720 + size_t(x)] = frame.row(y)[3 * x + c];
  }
  SwsContext* sws = sws_getContext(720, 576, AV_PIX_FMT_GBRP, 384, 288, AV_PIX_FMT_GBRP, SWS_LANCZOS, nullptr,
                                   nullptr, nullptr);
  if (!sws) {
    state.SkipWithError("swscale cannot resample planar RGB");
    return;
  }
  // swscale's planes are green, blue, red.
  const uint8_t* src[4] = {in[1].data(), in[0].data(), in[2].data(), nullptr};
  uint8_t* dst[4] = {out[1].data(), out[0].data(), out[2].data(), nullptr};
  const int srcStride[4] = {720, 720, 720, 0}, dstStride[4] = {384, 384, 384, 0};
  for (auto _ : state) {
    sws_scale(sws, src, srcStride, 0, 576, dst, dstStride);
    benchmark::DoNotOptimize(dst[0]);
  }
  sws_freeContext(sws);
  state.SetItemsProcessed(state.iterations());
}

BENCHMARK(BM_Lanczos3)->ArgName("portable")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly();
BENCHMARK(BM_SwscaleLanczosGbrp)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly();
BENCHMARK(BM_PlainBmpDecode)->Args({720, 576})->Args({1920, 1080})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainBmpEncode)->Args({720, 576})->Args({1920, 1080})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainJpegEncode)->Args({720, 576})->Args({1920, 1080})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Export)->Apply(ExportArgs)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(1.0);

}  // namespace
