// Frame reading speed at 1920x1080: the program's reader (in order and at scattered frames)
// against a plain libavformat/libavcodec/libswscale loop over the same file in the same run,
// plus a plain copy of one frame as the floor.
//
// Files are made once per run in a private temp folder: an MJPEG AVI, an uncompressed 24-bit AVI
// and an H.264 AVI with B-frames in open groups of pictures (keyframes that are not IDR frames,
// leading pictures stored after them). The plain loop decodes with the same thread settings and
// converts to the same 24-bit BGR picture, so the ratio shows the reader's own overhead. (It has
// no scattered figure for H.264: a plain seek cannot tell which frame it lands on there.)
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

// The test fixtures write the files; compiled in here since benchmarks link no test code.
#include "../tests/media/avi_fixture.cpp"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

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

// The plain loop: demux, decode, convert, nothing else.
class PlainDecoder {
 public:
  explicit PlainDecoder(const std::string& path) {
    AVFormatContext* opened = nullptr;
    if (avformat_open_input(&opened, path.c_str(), nullptr, nullptr) < 0) qv::Raise("open");
    fmt_.reset(opened);
    avformat_find_stream_info(fmt_.get(), nullptr);
    stream_ = av_find_best_stream(fmt_.get(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    const AVCodecParameters* par = fmt_->streams[stream_]->codecpar;
    const AVCodec* codec = avcodec_find_decoder(par->codec_id);
    dec_.reset(avcodec_alloc_context3(codec));
    avcodec_parameters_to_context(dec_.get(), par);
    dec_->thread_count = int(std::min(4u, std::max(1u, std::thread::hardware_concurrency())));
    dec_->thread_type = FF_THREAD_FRAME | FF_THREAD_SLICE;
    avcodec_open2(dec_.get(), codec, nullptr);
    out_.setSize(par->width, par->height);
  }
  void Rewind() {
    av_seek_frame(fmt_.get(), stream_, 0, AVSEEK_FLAG_BACKWARD);
    avcodec_flush_buffers(dec_.get());
  }
  // Seeks to the frame (every frame of these files is a keyframe) and decodes it.
  void SeekTo(int frame) {
    av_seek_frame(fmt_.get(), stream_, frame, AVSEEK_FLAG_BACKWARD);
    avcodec_flush_buffers(dec_.get());
  }
  // Decodes the next frame; false at the end.
  bool Next(bool convert) {
    for (;;) {
      if (avcodec_receive_frame(dec_.get(), frame_.get()) == 0) {
        if (convert) Convert();
        av_frame_unref(frame_.get());
        return true;
      }
      if (av_read_frame(fmt_.get(), pkt_.get()) < 0) {
        avcodec_send_packet(dec_.get(), nullptr);
        if (avcodec_receive_frame(dec_.get(), frame_.get()) == 0) {
          if (convert) Convert();
          av_frame_unref(frame_.get());
          return true;
        }
        return false;
      }
      if (pkt_->stream_index == stream_) avcodec_send_packet(dec_.get(), pkt_.get());
      av_packet_unref(pkt_.get());
    }
  }
  const qv::Bitmap24& out() const { return out_; }

 private:
  void Convert() {
    // The same conversion as the reader's: full-range JPEG colours taken as full range. (Every
    // frame of these files has the same format, so one context serves them all.)
    AVPixelFormat f = AVPixelFormat(frame_->format);
    bool full = frame_->color_range == AVCOL_RANGE_JPEG;
    if (f == AV_PIX_FMT_YUVJ420P) f = AV_PIX_FMT_YUV420P, full = true;
    if (f == AV_PIX_FMT_YUVJ422P) f = AV_PIX_FMT_YUV422P, full = true;
    if (!sws_) {
      sws_.reset(sws_getContext(frame_->width, frame_->height, f, frame_->width, frame_->height,
                                AV_PIX_FMT_BGR24, SWS_BICUBIC, nullptr, nullptr, nullptr));
      if (f != AV_PIX_FMT_BGR24)
        sws_setColorspaceDetails(sws_.get(), sws_getCoefficients(SWS_CS_DEFAULT), full ? 1 : 0,
                                 sws_getCoefficients(SWS_CS_DEFAULT), 1, 0, 1 << 16, 1 << 16);
    }
    uint8_t* dst[4] = {out_.data(), nullptr, nullptr, nullptr};
    int stride[4] = {int(out_.stride()), 0, 0, 0};
    sws_scale(sws_.get(), frame_->data, frame_->linesize, 0, frame_->height, dst, stride);
  }
  qv::AvInputPtr fmt_;
  qv::AvCodecContextPtr dec_;
  qv::AvPacketPtr pkt_{av_packet_alloc()};
  qv::AvFramePtr frame_{av_frame_alloc()};
  qv::SwsContextPtr sws_;
  int stream_ = -1;
  qv::Bitmap24 out_;
};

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

BENCHMARK(BM_CopyFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReaderInOrder)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainLoopInOrder)->Args({0, 1})->Args({0, 0})->Args({1, 1})->Args({1, 0})->Args({2, 1})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReaderScattered)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
// The first read of each group of pictures after an open, on a new reader each pass (what the
// current frame's loading meets after opening a clip).
BENCHMARK(BM_ReaderScatteredFreshlyOpened)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainLoopScattered)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
