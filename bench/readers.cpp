// Frame reading speed at 1920x1080: the program's reader (in order and at scattered frames)
// against a plain libavformat/libavcodec/libswscale loop over the same file in the same run,
// plus a plain copy of one frame as the floor.
//
// Files are made once per run in a private temp folder: an MJPEG AVI, an uncompressed 24-bit AVI
// and an H.264 AVI with B-frames in open groups of pictures (keyframes that are not IDR frames,
// leading pictures stored after them). The plain loop decodes with the same thread settings and
// converts to the same 24-bit BGR picture, so the ratio shows the reader's own overhead. (It has
// no scattered figure for H.264: a plain seek cannot tell which frame it lands on there.) Every
// figure is of real time: the reader decodes ahead on a thread of its own, and the decoders run
// threads of their own too.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "base/bitmap24.h"
#include "base/error.h"
#include "media/ffmpeg_ptr.h"
#include "media/video_source.h"
#include "plain_decoder.h"

// The test fixtures write the files; compiled in here since benchmarks link no test code.
#include "../tests/media/avi_fixture.cpp"

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int kMjpegFrames = 100;
constexpr int kRawFrames = 24;
constexpr int kH264Frames = 96;
constexpr int kH264Gop = 24;
constexpr int kScattered = 50;

struct Files {
  qv::test::TempDir dir;
  std::string mjpeg = dir.File("hd_mjpeg.avi");
  std::string raw = dir.File("hd_raw.avi");
  std::string h264 = dir.File("hd_h264_open_gop.avi");
  Files() {
    // (The H.264 decoder reports the references missing before a keyframe that is not an IDR
    // frame at every seek; that is expected here.)
    av_log_set_level(AV_LOG_FATAL);
    qv::test::EncodedVideoOptions o;
    o.container = "avi";
    o.encoder = "mjpeg";
    o.width = kWidth;
    o.height = kHeight;
    o.frames = kMjpegFrames;
    o.textured = true;
    std::string why;
    if (!qv::test::WriteEncodedVideo(mjpeg, o, &why)) qv::Raise(why);
    qv::test::RawAviOptions r;
    r.width = kWidth;
    r.height = kHeight;
    r.frames = kRawFrames;
    qv::test::WriteRawAvi(raw, r);
    o.encoder = "libx264";
    o.frames = kH264Frames;
    o.gop = kH264Gop;
    o.max_b_frames = 3;
    o.open_gop = true;
    if (!qv::test::WriteEncodedVideo(h264, o, &why)) qv::Raise(why);
  }
};

Files& TheFiles() {
  static Files files;
  return files;
}

const std::string& PathFor(int which) {
  return which == 0 ? TheFiles().mjpeg : which == 1 ? TheFiles().raw : TheFiles().h264;
}
int FramesFor(int which) { return which == 0 ? kMjpegFrames : which == 1 ? kRawFrames : kH264Frames; }
const char* NameFor(int which) { return which == 0 ? "mjpeg" : which == 1 ? "uncompressed" : "h264 open gop"; }

// 50 frames spread over the file in a fixed jumbled order (backwards and forwards).
std::vector<int> ScatteredFrames(int frames) {
  std::vector<int> list;
  uint32_t state = 12345;
  for (int i = 0; i < kScattered; ++i) {
    state = state * 1103515245u + 12345u;
    list.push_back(int((state >> 8) % uint32_t(frames)));
  }
  return list;
}

using qvbench::PlainDecoder;

void SetRates(benchmark::State& state, int64_t frames) {
  state.SetItemsProcessed(frames);
  state.counters["frames_per_s"] = benchmark::Counter(double(frames), benchmark::Counter::kIsRate);
  state.counters["s_per_frame"] =
      benchmark::Counter(double(frames), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_ReaderInOrder(benchmark::State& state) {
  const int which = int(state.range(0));
  state.SetLabel(NameFor(which));
  qv::VideoSource v;
  v.Open(PathFor(which));
  qv::Bitmap24 frame;
  int64_t frames = 0;
  for (auto _ : state) {
    for (int n = 0; n < FramesFor(which); ++n) {
      if (!v.ReadFrame(n, frame)) state.SkipWithError("frame missing");
      ++frames;
    }
    benchmark::DoNotOptimize(frame.data());
  }
  SetRates(state, frames);
}

void BM_PlainLoopInOrder(benchmark::State& state) {
  const int which = int(state.range(0));
  const bool convert = state.range(1) != 0;
  state.SetLabel(std::string(NameFor(which)) + (convert ? " decode+convert" : " decode only"));
  PlainDecoder d(PathFor(which));
  int64_t frames = 0;
  for (auto _ : state) {
    d.Rewind();
    while (d.Next(convert)) ++frames;
    benchmark::DoNotOptimize(d.out().data());
  }
  SetRates(state, frames);
}

void BM_ReaderScattered(benchmark::State& state) {
  const int which = int(state.range(0));
  state.SetLabel(NameFor(which));
  qv::VideoSource v;
  v.Open(PathFor(which));
  const std::vector<int> list = ScatteredFrames(FramesFor(which));
  qv::Bitmap24 frame;
  int64_t frames = 0;
  for (auto _ : state) {
    for (int n : list) {
      if (!v.ReadFrame(n, frame)) state.SkipWithError("frame missing");
      ++frames;
    }
    benchmark::DoNotOptimize(frame.data());
  }
  SetRates(state, frames);
}

void BM_ReaderScatteredFreshlyOpened(benchmark::State& state) {
  const int which = int(state.range(0));
  state.SetLabel(std::string(NameFor(which)) + " open + 8 scattered reads");
  const std::vector<int> list = ScatteredFrames(FramesFor(which));
  qv::Bitmap24 frame;
  int64_t frames = 0;
  for (auto _ : state) {
    qv::VideoSource v;
    v.Open(PathFor(which));
    for (size_t i = 0; i < 8; ++i) {
      if (!v.ReadFrame(list[i], frame)) state.SkipWithError("frame missing");
      ++frames;
    }
    benchmark::DoNotOptimize(frame.data());
  }
  SetRates(state, frames);
}

void BM_PlainLoopScattered(benchmark::State& state) {
  const int which = int(state.range(0));
  state.SetLabel(std::string(NameFor(which)) + " seek+decode+convert");
  PlainDecoder d(PathFor(which));
  const std::vector<int> list = ScatteredFrames(FramesFor(which));
  int64_t frames = 0;
  for (auto _ : state) {
    for (int n : list) {
      d.SeekTo(n);
      d.Next(true);
      ++frames;
    }
    benchmark::DoNotOptimize(d.out().data());
  }
  SetRates(state, frames);
}

void BM_CopyFrame(benchmark::State& state) {
  state.SetLabel("plain copy of one 1920x1080 BGR frame");
  qv::Bitmap24 a(kWidth, kHeight), b(kWidth, kHeight);
  a.fill(qv::MakeColor(1, 2, 3));
  int64_t frames = 0;
  for (auto _ : state) {
    std::memcpy(b.data(), a.data(), a.byteSize());
    benchmark::DoNotOptimize(b.data());
    ++frames;
  }
  SetRates(state, frames);
}

BENCHMARK(BM_CopyFrame)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReaderInOrder)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PlainLoopInOrder)->Args({0, 1})->Args({0, 0})->Args({1, 1})->Args({1, 0})->Args({2, 1})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReaderScattered)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();
// The first read of each group of pictures after an open, on a new reader each pass (what the
// current frame's loading meets after opening a clip).
BENCHMARK(BM_ReaderScatteredFreshlyOpened)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PlainLoopScattered)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
