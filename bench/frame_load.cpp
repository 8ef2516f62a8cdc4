// The frame change's load of the current frame at 1920x1080, as the editor does it (the frame
// list entry read through its reader into the shown picture), beside the plain decode of the same
// frames in the same iteration: the file read and its rows copied for BMP, libjpeg-turbo for JPG,
// a plain libavformat/libavcodec/libswscale loop for the videos. Kinds: a BMP entry, a JPG entry,
// an MJPEG AVI in order and scattered (import method 0), an H.264 MP4 in order and scattered
// (import method 1). Picture entries alternate between two files, so every load is a real read.
// Then the repeated read of the frame just shown (Preview, Render Frame and the export read it
// again), beside a plain copy of one frame.
//
// Counters: ms_per_frame (the editor), plain_ms (the plain decode), x_plain (their ratio; the
// target is 1.2 or less), x_frame_copy. Run with --benchmark_repetitions=N and read the medians.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "base/bmp_file.h"
#include "base/error.h"
#include "base/jpeg_file.h"
#include "editor/current_frame.h"
#include "editor/session.h"
#include "frame_bench.h"
#include "plain_decoder.h"

// The test fixtures write the files; compiled in here since benchmarks link no test code.
#include "../tests/media/avi_fixture.cpp"

extern "C" {
#include <jpeglib.h>
}

namespace {

using qvbench::kHeight;
using qvbench::kWidth;

constexpr int kVideoFrames = 60;
constexpr int kScattered = 30;

enum Kind { kBmp, kJpg, kMjpegInOrder, kMjpegScattered, kH264InOrder, kH264Scattered };
const char* const kNames[] = {"BMP entry", "JPG entry", "MJPEG AVI in order (method 0)",
                              "MJPEG AVI scattered (method 0)", "H.264 MP4 in order (method 1)",
                              "H.264 MP4 scattered (method 1)"};

struct Files {
  qv::test::TempDir dir;
  std::string bmp[2] = {dir.File("a.bmp"), dir.File("b.bmp")};
  std::string jpg[2] = {dir.File("a.jpg"), dir.File("b.jpg")};
  std::string mjpeg = dir.File("hd_mjpeg.avi");
  std::string h264 = dir.File("hd_h264.mp4");
  Files() {
    av_log_set_level(AV_LOG_ERROR);
    for (int i = 0; i < 2; ++i) {
      const qv::Bitmap24 picture = qv::test::TexturedFrame(i, kWidth, kHeight);
      qv::WriteBmpFile(bmp[i], picture);
      qv::WriteJpegFile(jpg[i], picture, 90, false);
    }
    qv::test::EncodedVideoOptions o;
    o.width = kWidth;
    o.height = kHeight;
    o.frames = kVideoFrames;
    o.textured = true;
    std::string why;
    if (!qv::test::WriteEncodedVideo(mjpeg, o, &why)) qv::Raise(why);
    o.container = "mp4";
    o.encoder = "libx264";
    o.max_b_frames = 2;
    o.gop = 12;
    if (!qv::test::WriteEncodedVideo(h264, o, &why)) qv::Raise(why);
  }
};

Files& TheFiles() {
  static Files files;
  return files;
}

// Frames spread over the clip in a fixed jumbled order, never the same frame twice in a row.
std::vector<int> ScatteredFrames() {
  std::vector<int> list;
  uint32_t state = 12345;
  while (int(list.size()) < kScattered) {
    state = state * 1103515245u + 12345u;
    const int n = int((state >> 8) % uint32_t(kVideoFrames));
    if (list.empty() || list.back() != n) list.push_back(n);
  }
  return list;
}

// ---------------------------------------------------------------------------------------------
// The plain decoders.

// The whole file into a buffer that is reused from call to call.
void ReadFile(const std::string& path, std::vector<uint8_t>& bytes) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  std::fseek(f, 0, SEEK_END);
  bytes.resize(size_t(std::ftell(f)));
  std::fseek(f, 0, SEEK_SET);
  if (std::fread(bytes.data(), 1, bytes.size(), f) != bytes.size()) qv::Raise("short read");
  std::fclose(f);
}

// A BMP file read whole and its rows copied (bottom-up to top-down) into the picture.
void PlainBmp(const std::string& path, std::vector<uint8_t>& bytes, qv::Bitmap24& out) {
  ReadFile(path, bytes);
  const size_t stride = size_t(out.stride());
  for (int y = 0; y < out.height(); ++y)
    std::memcpy(out.row(y), bytes.data() + 54 + size_t(out.height() - 1 - y) * stride, stride);
}

// libjpeg-turbo straight into BGR rows.
void PlainJpeg(const std::string& path, std::vector<uint8_t>& bytes, qv::Bitmap24& out) {
  ReadFile(path, bytes);
  jpeg_decompress_struct info;
  jpeg_error_mgr err;
  info.err = jpeg_std_error(&err);
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
  jpeg_read_header(&info, TRUE);
  info.out_color_space = JCS_EXT_BGR;
  jpeg_start_decompress(&info);
  while (info.output_scanline < info.output_height) {
    JSAMPROW row = out.row(int(info.output_scanline));
    jpeg_read_scanlines(&info, &row, 1);
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
}

// The plain loop over a whole clip, or frame by frame found by its timestamp.
class PlainVideo {
 public:
  explicit PlainVideo(const std::string& path) : d_(path) {
    while (d_.Next(false)) pts_.push_back(d_.LastTimestamp());
    std::sort(pts_.begin(), pts_.end());
  }
  void InOrderPass() {
    d_.SeekTo(pts_.front());
    while (d_.Next(true)) {
    }
  }
  // From the keyframe before the frame up to it; only the frame itself is converted.
  void Frame(int n) {
    const int64_t pts = pts_.at(size_t(n));
    d_.SeekTo(pts);
    while (d_.Next(false) && d_.LastTimestamp() < pts) {
    }
    d_.Convert();
    benchmark::DoNotOptimize(d_.out().data());
  }

 private:
  qvbench::PlainDecoder d_;
  std::vector<int64_t> pts_;
};

// ---------------------------------------------------------------------------------------------
// The editor's side.

struct NoHost : qv::CurrentFrameHost {
  void SetFrameRateText(const std::string&) override {}
  void PictureChanged() override {}
};

// A session whose frame list holds the kind's entries, and the positions one pass visits.
struct Editor {
  explicit Editor(Kind kind) {
    Files& f = TheFiles();
    std::vector<std::string>& list = s.Model.FrameList;
    if (kind == kBmp || kind == kJpg) {
      const std::string* files = kind == kBmp ? f.bmp : f.jpg;
      for (int i = 0; i < 20; ++i) list.push_back(files[i % 2]);
    } else {
      const bool mjpeg = kind == kMjpegInOrder || kind == kMjpegScattered;
      s.VideoImportMethod = mjpeg ? 0 : 1;
      for (int n = 1; n <= kVideoFrames; ++n) list.push_back((mjpeg ? f.mjpeg : f.h264) + "/" + std::to_string(n));
    }
    s.Model.SetFrameCount(int32_t(list.size()));
    if (kind == kMjpegScattered || kind == kH264Scattered) {
      positions = ScatteredFrames();
    } else {
      for (int i = 0; i < int(list.size()); ++i) positions.push_back(i);
    }
  }
  void Load(int position) {
    if (!qv::LoadCurrentFrameImage(s, position, host)) qv::Raise("frame not delivered");
  }
  qv::EditorSession s{"/nowhere/"};
  NoHost host;
  std::vector<int> positions;
};

// One pass of the plain decode over the same frames as the editor's pass.
class Plain {
 public:
  explicit Plain(Kind kind) : kind_(kind), out_(kWidth, kHeight) {
    if (kind == kMjpegInOrder || kind == kMjpegScattered) video_ = std::make_unique<PlainVideo>(TheFiles().mjpeg);
    if (kind == kH264InOrder || kind == kH264Scattered) video_ = std::make_unique<PlainVideo>(TheFiles().h264);
  }
  void Pass(const std::vector<int>& positions) {
    switch (kind_) {
      case kBmp:
      case kJpg:
        for (int p : positions) (kind_ == kBmp ? PlainBmp : PlainJpeg)((kind_ == kBmp ? TheFiles().bmp : TheFiles().jpg)[p % 2], bytes_, out_);
        break;
      case kMjpegInOrder:
      case kH264InOrder:
        video_->InOrderPass();
        break;
      default:
        for (int p : positions) video_->Frame(p);
    }
    benchmark::DoNotOptimize(out_.data());
  }

 private:
  Kind kind_;
  std::vector<uint8_t> bytes_;
  qv::Bitmap24 out_;
  std::unique_ptr<PlainVideo> video_;
};

void ReportFrames(benchmark::State& state, double editorMs, double plainMs, int64_t frames) {
  const double ms = editorMs / double(frames), plain = plainMs / double(frames);
  state.counters["ms_per_frame"] = ms;
  state.counters["plain_ms"] = plain;
  state.counters["x_plain"] = ms / plain;
  state.counters["x_frame_copy"] = ms / qvbench::CopyMs();
}

// Each iteration runs one pass of the editor and one of the plain decode, so both meet the same
// load of the machine; the iteration's time is the editor's.
void BM_FrameLoad(benchmark::State& state) {
  const Kind kind = Kind(state.range(0));
  state.SetLabel(kNames[kind]);
  Editor editor(kind);
  Plain plain(kind);
  editor.Load(editor.positions.back());  // readers open, files in the page cache
  plain.Pass(editor.positions);
  double editorMs = 0, plainMs = 0;
  int64_t frames = 0;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    for (int p : editor.positions) editor.Load(p);
    const double ms = qvbench::MsSince(t0);
    state.SetIterationTime(ms / 1000);
    editorMs += ms;
    t0 = std::chrono::steady_clock::now();
    plain.Pass(editor.positions);
    plainMs += qvbench::MsSince(t0);
    frames += int64_t(editor.positions.size());
  }
  ReportFrames(state, editorMs, plainMs, frames);
}

// The frame just shown, read again: a copy of the frame the frame bitmap holds.
void BM_RepeatedLoad(benchmark::State& state) {
  const Kind kind = Kind(state.range(0));
  state.SetLabel(std::string(kNames[kind]) + ", the same frame again");
  Editor editor(kind);
  const int position = editor.positions[editor.positions.size() / 2];
  editor.Load(position);
  const auto t0 = std::chrono::steady_clock::now();
  for (auto _ : state) editor.Load(position);
  const double ms = qvbench::MsSince(t0) / double(state.iterations());
  state.counters["ms_per_frame"] = ms;
  state.counters["copy_ms"] = qvbench::CopyMs();
  state.counters["x_frame_copy"] = ms / qvbench::CopyMs();
}

BENCHMARK(qvbench::BM_FrameCopy)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameLoad)->DenseRange(kBmp, kH264Scattered)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RepeatedLoad)->Arg(kBmp)->Arg(kJpg)->Arg(kMjpegScattered)->Arg(kH264Scattered)->Unit(benchmark::kMillisecond);

}  // namespace
