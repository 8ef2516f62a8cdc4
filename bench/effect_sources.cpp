// Resolving and loading the pictures of one render pass (LoadPassPictures), per pass at
// 1920x1080, with the ratio to a plain copy of the frame. Run with
// --benchmark_counters_tabular=true (and --benchmark_repetitions=N for medians).
//   PlainJpegDecode: libjpeg-turbo's own read and decode of the same JPEG file into BGR rows,
//                    the yardstick of the passes (x_plain_decode); each pass iteration runs it
//                    too, just before the pass (their Time column holds both), and the ratio
//                    is of the two medians
//   PassJpeg, PassBmp: a colour pass whose source is that JPEG or a BMP of the same picture (the
//                      BMP pass timed alone)
//   PassListWalk:      a .MOT list naming the JPEG, on a frame preceded by 1000 frames of the
//                      same source (no memo: every pass walks back); ResolveListWalk is the
//                      name resolution alone
//   PassClipInOrder:   an MJPEG clip, frame after frame as an export goes (memo on), beside a
//                      second reader alone reading the same frames in order (x_plain_read),
//                      each ten frames a call
//   ExportRun:         resolving a list source on every frame of a run of N equal names, per
//                      frame, with and without the memo: flat with it, growing with N without
//   ExportCommand:     the export command (an uncompressed AVI of 1 x 1 frames) over a run of N
//                      equal names,
//                      each frame resolving the list through the session as Render Frame's
//                      drivers do, per frame: the memo the export lends keeps it flat in N
#include <benchmark/benchmark.h>
#include <jpeglib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "base/bitmap24.h"
#include "base/bmp_file.h"
#include "base/error.h"
#include "base/jpeg_file.h"
#include "bench/frame_bench.h"
#include "editor/export_command.h"
#include "editor/session.h"
#include "media/avi_writer.h"
#include "media/codec_list.h"
#include "effectimages/effect_clip.h"
#include "effectimages/effect_sources.h"
#include "media/davi.h"
#include "model/timeline.h"

// The test fixtures write the files; compiled in here since benchmarks link no test code.
#include "../tests/media/avi_fixture.cpp"

extern "C" {
#include <libavutil/log.h>
}

namespace {

using namespace qvbench;

constexpr int kClipFrames = 100;
constexpr int kWalk = 1000;

struct Files {
  qv::test::TempDir dir;
  std::string picts = dir.File("picts");
  Files() {
    av_log_set_level(AV_LOG_ERROR);
    std::filesystem::create_directories(picts);
    const qv::Bitmap24 frame = qv::test::TexturedFrame(7, kWidth, kHeight);
    qv::WriteJpegFile(picts + "/hd.jpg", frame, 90, false);
    qv::WriteBmpFile(picts + "/hd.bmp", frame);
    qv::test::WriteTextFile(picts + "/hd.mot", "hd.jpg\r\n");
    qv::test::EncodedVideoOptions o;
    o.encoder = "mjpeg";
    o.width = kWidth;
    o.height = kHeight;
    o.frames = kClipFrames;
    o.textured = true;
    std::string why;
    if (!qv::test::WriteEncodedVideo(picts + "/hd.avi", o, &why)) qv::Raise(why);
  }
};

Files& TheFiles() {
  static Files files;
  return files;
}

// A context over the benchmark's picture folder and a timeline of `frames` frames whose layer 0
// names `source` as its colour source throughout.
struct Setup {
  qv::PictureFolder folder{TheFiles().picts};
  qv::TimelineModel timeline;
  qv::TDavi davi;
  qv::DaviEffectClip clip{davi};
  qv::Bitmap24 alpha;
  qv::GeneratorState generator;
  qv::SourceRunMemo runs;
  qv::EffectSourceContext ctx{folder, timeline, 0, clip, alpha, generator};

  Setup(int frames, const std::string& source) {
    timeline.SetFrameCount(frames);
    qv::SetLayerCount(timeline, 1);
    for (int f = 0; f < frames; ++f) timeline.Record(f, 0)->ColorSource = source;
  }
};

std::vector<uint8_t> ReadFile(const std::string& path) {
  std::vector<uint8_t> bytes;
  std::unique_ptr<FILE, int (*)(FILE*)> f(std::fopen(path.c_str(), "rb"), std::fclose);
  if (!f) qv::Raise("cannot open " + path);
  uint8_t buffer[65536];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, f.get())) > 0) bytes.insert(bytes.end(), buffer, buffer + n);
  return bytes;
}

// libjpeg-turbo alone: the file read, then decoded into BGR rows of a buffer that is kept.
void PlainDecode(const std::string& path, std::vector<uint8_t>& pixels) {
  const std::vector<uint8_t> bytes = ReadFile(path);
  jpeg_decompress_struct info;
  jpeg_error_mgr err;
  info.err = jpeg_std_error(&err);
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, bytes.data(), bytes.size());
  jpeg_read_header(&info, TRUE);
  info.out_color_space = JCS_EXT_BGR;
  jpeg_start_decompress(&info);
  const size_t stride = size_t(qv::Bitmap24::StrideFor(int(info.output_width)));
  pixels.resize(stride * info.output_height);
  while (info.output_scanline < info.output_height) {
    JSAMPROW row = pixels.data() + stride * info.output_scanline;
    jpeg_read_scanlines(&info, &row, 1);
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
}

double Median(std::vector<double> v) {
  std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
  return v[v.size() / 2];
}

// Each iteration runs the yardstick and then the pass, so that the load other programs put on
// the machine weighs on both alike; reported are the medians of both and their ratio.
// Each call of `pass` and `yardstick` may do `perCall` passes (times are per pass).
template <typename Pass, typename Yardstick>
void RunPaired(benchmark::State& state, const char* ratioName, Pass pass, Yardstick yardstick, int perCall = 1) {
  CopyMs();
  std::vector<double> passMs, yardMs;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    yardstick();
    yardMs.push_back(MsSince(t0) / perCall);
    t0 = std::chrono::steady_clock::now();
    pass();
    passMs.push_back(MsSince(t0) / perCall);
  }
  const double ms = Median(passMs), yard = Median(yardMs);
  state.counters["ms_per_pass"] = ms;
  state.counters["x_frame_copy"] = ms / CopyMs();
  state.counters["yardstick_ms"] = yard;
  state.counters[ratioName] = ms / yard;
}

void BM_PlainJpegDecode(benchmark::State& state) {
  TheFiles();
  CopyMs();
  std::vector<uint8_t> pixels;
  double total = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    PlainDecode(TheFiles().picts + "/hd.jpg", pixels);
    benchmark::DoNotOptimize(pixels.data());
    total += MsSince(t0);
  }
  ReportPass(state, total, 1);
}

// Colour passes of `source` on frame `frame`, each beside the plain decode of the JPEG;
// `forward` moves on one frame per pass (an export).
void RunPasses(benchmark::State& state, Setup& s, const std::string& source, int frame, bool forward) {
  s.ctx.CurrentFrame = frame;
  std::vector<uint8_t> pixels;
  RunPaired(
      state, "x_plain_decode",
      [&] {
        qv::PassPictures p = qv::LoadPassPictures(s.ctx, qv::EffectPass::Color, source, 0);
        benchmark::DoNotOptimize(p.Picture.data());
        if (p.Picture.width() != kWidth) state.SkipWithError("no picture loaded");
        if (forward && ++s.ctx.CurrentFrame >= s.timeline.FrameCount) s.ctx.CurrentFrame = 0;
      },
      [&] {
        PlainDecode(TheFiles().picts + "/hd.jpg", pixels);
        benchmark::DoNotOptimize(pixels.data());
      });
}

void BM_PassJpeg(benchmark::State& state) {
  Setup s(1, "hd.jpg");
  RunPasses(state, s, "hd.jpg", 0, false);
}

// The BMP pass alone: beside a JPEG decode it would mostly measure the caches that decode left.
void BM_PassBmp(benchmark::State& state) {
  Setup s(1, "hd.bmp");
  CopyMs();
  double total = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    qv::PassPictures p = qv::LoadPassPictures(s.ctx, qv::EffectPass::Color, "hd.bmp", 0);
    benchmark::DoNotOptimize(p.Picture.data());
    total += MsSince(t0);
    if (p.Picture.width() != kWidth) state.SkipWithError("no picture loaded");
  }
  ReportPass(state, total, 1);
}

void BM_PassListWalk(benchmark::State& state) {
  Setup s(kWalk + 1, "hd.mot");
  RunPasses(state, s, "hd.mot", kWalk, false);
}

void BM_ResolveListWalk(benchmark::State& state) {
  Setup s(kWalk + 1, "hd.mot");
  s.ctx.CurrentFrame = kWalk;
  for (auto _ : state) benchmark::DoNotOptimize(qv::ResolveAnimatedSource(s.ctx, "hd.mot", true, 0));
}

// The clip pass beside the reader alone reading the same frames in order (a second reader).
// Both read a block of frames a call: a reader reading in order decodes its next frame on a
// thread of its own while the caller works, which here would be while the other side is timed;
// over a block each side gains that one frame alike.
void BM_PassClipInOrder(benchmark::State& state) {
  constexpr int kBlock = 10;
  Setup s(kClipFrames, "hd.avi");
  s.ctx.Runs = &s.runs;
  qv::TDavi plain;
  plain.FileName = TheFiles().picts + "/hd.avi";
  plain.Open();
  RunPaired(
      state, "x_plain_read",
      [&] {
        for (int i = 0; i < kBlock; ++i) {
          qv::PassPictures p = qv::LoadPassPictures(s.ctx, qv::EffectPass::Color, "hd.avi", 0);
          benchmark::DoNotOptimize(p.Picture.data());
          if (p.Picture.width() != kWidth) state.SkipWithError("no picture loaded");
          if (++s.ctx.CurrentFrame >= kClipFrames) s.ctx.CurrentFrame = 0;
        }
      },
      [&] {
        for (int i = 0; i < kBlock; ++i) {
          plain.Position = (s.ctx.CurrentFrame + i) % kClipFrames;
          if (!plain.Readframe()) state.SkipWithError("no frame read");
          benchmark::DoNotOptimize(plain.Bitmap().data());
        }
      },
      kBlock);
}

void BM_ExportRun(benchmark::State& state) {
  const int frames = int(state.range(0));
  const bool memo = state.range(1) != 0;
  Setup s(frames, "hd.mot");
  s.ctx.Runs = memo ? &s.runs : nullptr;
  double total = 0;
  for (auto _ : state) {
    s.runs.Reset();
    const auto t0 = std::chrono::steady_clock::now();
    for (int f = 0; f < frames; ++f) {
      s.ctx.CurrentFrame = f;
      benchmark::DoNotOptimize(qv::ResolveAnimatedSource(s.ctx, "hd.mot", true, 0));
    }
    total += MsSince(t0);
  }
  state.counters["us_per_frame"] = total * 1000.0 / double(state.iterations()) / frames;
}

// The export's side of the windows: every question answered at once, nothing shown.
class ExportAnswers : public qv::ExportDialogs, public qv::ExportProgress {
 public:
  ExportAnswers(int32_t frames, std::string file) : frames_(frames), file_(std::move(file)) {}
  void PresetOutputSize(int32_t, int32_t) override {}
  bool AskJpegQuality() override { return true; }
  int32_t JpegQuality() const override { return 90; }
  bool JpegGrayscale() const override { return false; }
  bool AskFrameRange(int32_t& from, int32_t& to) override {
    from = 1;
    to = frames_;
    return true;
  }
  bool AskImageProperties() override { return true; }
  std::string WidthMultipleText() const override { return "1"; }
  std::string HeightMultipleText() const override { return "1"; }
  std::string FrameRateText() const override { return "25"; }
  std::string OutputWidthText() const override { return "1"; }
  std::string OutputHeightText() const override { return "1"; }
  bool ResampleOutput() const override { return false; }
  std::optional<std::string> AskFileName() override { return file_; }
  bool ConfirmReplace(const std::string&) override { return true; }
  void UntickAutoPreview() override {}
  void ExportRunning(bool) override {}
  void Show(int32_t, int32_t) override {}
  bool Pump() override { return false; }
  void Hide() override {}

 private:
  int32_t frames_;
  std::string file_;
};

// A frame of the export: the list resolved through the session's context, as a pass does.
class ResolvingStep : public qv::ExportFrameStep {
 public:
  explicit ResolvingStep(qv::EditorSession& s) : s_(s) { s_.ShownPicture = qv::Bitmap24(1, 1); }
  qv::FrameShown ShowFrame(int32_t index, bool) override {
    qv::EffectSourceContext ctx = s_.SourceContext(index);
    benchmark::DoNotOptimize(qv::ResolveAnimatedSource(ctx, "hd.mot", true, 0));
    return qv::FrameShown::Shown;
  }
  const qv::Bitmap24& Picture() const override { return s_.ShownPicture; }

 private:
  qv::EditorSession& s_;
};

void BM_ExportCommand(benchmark::State& state) {
  const int frames = int(state.range(0));
  qv::test::TempDir out;
  qv::EditorSession s(std::filesystem::path(TheFiles().picts).parent_path().string() + "/");
  s.Model.SetFrameCount(frames);
  qv::SetLayerCount(s.Model, 1);
  for (int f = 0; f < frames; ++f) s.Model.Record(f, 0)->ColorSource = "hd.mot";
  ExportAnswers answers(frames, out.File("run.avi"));
  ResolvingStep step(s);
  const qv::CompressorChooser previous = qv::GetCompressorChooser();
  qv::SetCompressorChooser([](const std::vector<qv::CodecEntry>& offered, int, int, qv::CompressorSettings& c) {
    c.Entry = qv::FindCompressor(offered, qv::kUncompressedFourCC);
    return true;
  });
  double total = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    qv::RunExport(qv::ExportKind::Avi, s, answers, step, answers);
    total += MsSince(t0);
  }
  qv::SetCompressorChooser(previous);
  state.counters["us_per_frame"] = total * 1000.0 / double(state.iterations()) / frames;
}

BENCHMARK(BM_FrameCopy)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainJpegDecode)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PassJpeg)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PassBmp)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PassListWalk)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ResolveListWalk)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_PassClipInOrder)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(12);
BENCHMARK(BM_ExportRun)
    ->ArgsProduct({{1000, 4000, 16000}, {1, 0}})
    ->ArgNames({"frames", "memo"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_ExportCommand)->ArgName("frames")->Arg(1000)->Arg(4000)->Arg(16000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
