// AVI writer speed at 1920x1080: full frames, Motion JPEG and MPEG-4 through the writer, each
// against the same work done by a plain loop in the same run (row copy and write for full frames;
// swscale, libavcodec and a write of the packets for the encoders), and a plain copy of a frame.
// Compare the items_per_second (frames per second) of each Writer/Plain pair.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/log.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "base/bitmap24.h"
#include "media/avi_writer.h"
#include "media/ffmpeg_ptr.h"

namespace {

constexpr int kW = 1920, kH = 1080;
constexpr int kDistinctFrames = 8;

// Gradients with a moving pattern, so no two frames are alike and the encoders have work.
const std::vector<qv::Bitmap24>& Frames() {
  // Built once, on the first call, and shared by the benchmarks here. Callers fetch it before
  // their timed loop, so drawing the pictures is not measured.
  static const std::vector<qv::Bitmap24> frames = [] {
    std::vector<qv::Bitmap24> v;
    for (int f = 0; f < kDistinctFrames; ++f) {
      qv::Bitmap24 b(kW, kH);
      for (int y = 0; y < kH; ++y) {
        uint8_t* row = b.row(y);
        for (int x = 0; x < kW; ++x) {
          row[3 * x + 0] = uint8_t(x * 255 / kW);
          // The stripes are 32 pixels wide and move 8 pixels left per frame. Their period is 64,
          // so they would line up again at frame 8 and going from the last frame back to frame 0
          // is an ordinary step. The sum can pass 255 and the cast wraps it: 254 + 40 = 294
          // becomes 38.
          row[3 * x + 1] = uint8_t(y * 255 / kH + ((x + 8 * f) / 32 % 2) * 40);
          // The left operand can be negative near the left edge (x = 0, f = 1 gives -6); the mask
          // keeps the low seven bits, so the value stays within 0 to 127.
          row[3 * x + 2] = uint8_t(((x - 6 * f) ^ (y + 4 * f)) & 0x7F);
        }
      }
      v.push_back(std::move(b));
    }
    return v;
  }();
  return frames;
}

struct TempDir {
  std::filesystem::path path;
  TempDir() {
    std::string p = (std::filesystem::temp_directory_path() / "qv-bench-XXXXXX").string();
    // mkdtemp writes the unique ending over the X's in place, so it needs the string's own
    // writable buffer; path is set only afterwards.
    if (!mkdtemp(p.data())) abort();
    path = p;
  }
  ~TempDir() { std::filesystem::remove_all(path); }
};

void Writer(benchmark::State& state, bool compress, const char* handler) {
  av_log_set_level(AV_LOG_ERROR);
  const auto& frames = Frames();
  TempDir dir;
  qv::TAVIOptions o;
  qv::InitAVIOptions(o);
  o.Width = kW;
  o.Height = kH;
  o.Scale = 40000;
  o.Compress = compress;
  o.ShowDialog = false;
  o.Handler = handler;
  qv::TAVICompressor writer;
  if (writer.Open((dir.path / "bench.avi").string(), o) != 0) {
    state.SkipWithError(writer.LastError().c_str());
    return;
  }
  size_t i = 0;
  for (auto _ : state) {
    // The frames come round in turn: after index 7 comes 0 again. A failed write has to break out,
    // since a range-for loop does not stop by itself on SkipWithError.
    if (writer.WriteFrame(frames[i++ % frames.size()]) != 0) {
      state.SkipWithError(writer.LastError().c_str());
      break;
    }
  }
  // Untimed, as in the plain loop: the encoder's last frames and the index.
  writer.Close();
  state.SetItemsProcessed(int64_t(state.iterations()));
}

void WriteAll(int fd, const uint8_t* p, size_t n) {
  // write may take fewer bytes than asked, so the loop moves on by what was taken until nothing is
  // left. Zero or an error aborts the program.
  while (n > 0) {
    ssize_t k = write(fd, p, n);
    if (k <= 0) abort();
    p += k;
    n -= size_t(k);
  }
}

void PlainUncompressed(benchmark::State& state) {
  const auto& frames = Frames();
  TempDir dir;
  int fd = open((dir.path / "plain.raw").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  size_t stride = size_t(qv::Bitmap24::StrideFor(kW));
  std::vector<uint8_t> rows(stride * kH, 0);
  size_t i = 0;
  for (auto _ : state) {
    const qv::Bitmap24& b = frames[i++ % frames.size()];
    // Rows go in bottom-up, as in an uncompressed AVI frame: row 0 lands at index 1079 and row
    // 1079 at index 0.
    for (int y = 0; y < kH; ++y) std::memcpy(rows.data() + size_t(kH - 1 - y) * stride, b.row(y), kW * 3);
    WriteAll(fd, rows.data(), rows.size());
  }
  close(fd);
  state.SetItemsProcessed(int64_t(state.iterations()));
}

// The same encoder with the settings the writer gives it for the default options.
void PlainEncoder(benchmark::State& state, const char* name, AVPixelFormat fmt, bool fullRange,
                  uint32_t tag) {
  av_log_set_level(AV_LOG_ERROR);
  const auto& frames = Frames();
  TempDir dir;
  int fd = open((dir.path / "plain.bin").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  const AVCodec* codec = avcodec_find_encoder_by_name(name);
  qv::AvCodecContextPtr encoder(avcodec_alloc_context3(codec));
  AVCodecContext* c = encoder.get();
  c->width = kW;
  c->height = kH;
  c->pix_fmt = fmt;
  c->codec_tag = tag;
  c->time_base = AVRational{1, 25};
  c->framerate = AVRational{25, 1};
  c->max_b_frames = 0;
  c->thread_count = 0;
  c->gop_size = 18;
  c->bit_rate = 153600 * 8;
  c->colorspace = AVCOL_SPC_BT470BG;
  c->color_range = fullRange ? AVCOL_RANGE_JPEG : AVCOL_RANGE_MPEG;
  if (avcodec_open2(c, codec, nullptr) < 0) {
    state.SkipWithError("encoder does not open");
    close(fd);
    return;
  }
  qv::AvFramePtr frame(av_frame_alloc());
  frame->format = fmt;
  frame->width = kW;
  frame->height = kH;
  av_frame_get_buffer(frame.get(), 0);
  // The writer's conversion: the same filter, on all cores.
  qv::SwsContextPtr sws(sws_alloc_context());
  av_opt_set_int(sws.get(), "srcw", kW, 0);
  av_opt_set_int(sws.get(), "srch", kH, 0);
  av_opt_set_int(sws.get(), "dstw", kW, 0);
  av_opt_set_int(sws.get(), "dsth", kH, 0);
  av_opt_set_int(sws.get(), "src_format", AV_PIX_FMT_BGR24, 0);
  av_opt_set_int(sws.get(), "dst_format", fmt, 0);
  av_opt_set_int(sws.get(), "sws_flags", SWS_BILINEAR | SWS_ACCURATE_RND, 0);
  av_opt_set_int(sws.get(), "threads", 0, 0);
  if (sws_init_context(sws.get(), nullptr, nullptr) < 0) {
    state.SkipWithError("the conversion cannot be set up");
    close(fd);
    return;
  }
  qv::AvFramePtr in(av_frame_alloc());  // wraps each bitmap's rows (its pixels are not its own)
  in->format = AV_PIX_FMT_BGR24;
  in->width = kW;
  in->height = kH;
  const int* k = sws_getCoefficients(SWS_CS_ITU601);
  sws_setColorspaceDetails(sws.get(), k, 1, k, fullRange ? 1 : 0, 0, 1 << 16, 1 << 16);
  qv::AvPacketPtr pkt(av_packet_alloc());
  auto drain = [&] {
    while (avcodec_receive_packet(c, pkt.get()) >= 0) {
      WriteAll(fd, pkt->data, size_t(pkt->size));
      av_packet_unref(pkt.get());
    }
  };
  int64_t n = 0;
  size_t i = 0;
  for (auto _ : state) {
    const qv::Bitmap24& b = frames[i++ % frames.size()];
    av_frame_make_writable(frame.get());
    in->data[0] = const_cast<uint8_t*>(b.data());
    in->linesize[0] = int(b.stride());
    sws_scale_frame(sws.get(), frame.get(), in.get());
    frame->pts = n++;
    avcodec_send_frame(c, frame.get());
    drain();
  }
  avcodec_send_frame(c, nullptr);
  drain();
  state.SetItemsProcessed(int64_t(state.iterations()));
  close(fd);
}

void PlainCopy(benchmark::State& state) {
  const auto& frames = Frames();
  qv::Bitmap24 copy(kW, kH);
  size_t i = 0;
  for (auto _ : state) {
    const qv::Bitmap24& b = frames[i++ % frames.size()];
    std::memcpy(copy.data(), b.data(), b.byteSize());
    benchmark::DoNotOptimize(copy.data());
  }
  state.SetItemsProcessed(int64_t(state.iterations()));
}

// Full frames are 6 MB each: a fixed count keeps the files small.
BENCHMARK(PlainCopy)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(Writer, Uncompressed, false, "DIB ")->Iterations(120)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(PlainUncompressed)->Iterations(120)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(Writer, MJPEG, true, "MJPG")->Iterations(150)->Unit(benchmark::kMillisecond)->UseRealTime();
// Full-range 4:2:2 and no tag here, against limited-range 4:2:0 with a tag for MPEG-4 below.
BENCHMARK_CAPTURE(PlainEncoder, MJPEG, "mjpeg", AV_PIX_FMT_YUV422P, true, 0)
    ->Iterations(150)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(Writer, MPEG4, true, "DIVX")->Iterations(150)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(PlainEncoder, MPEG4, "mpeg4", AV_PIX_FMT_YUV420P, false,
                  MKTAG('D', 'I', 'V', 'X'))
    ->Iterations(150)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
