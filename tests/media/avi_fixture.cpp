/*
 * Builds small AVI and encoded video files for tests, with the frame number readable from the
 * picture itself. FixtureColor turns a number into a body colour, FixtureFrame adds a white marker
 * in the top-left corner, and both video writers draw their frames from these. IdentifyFrame and
 * MarkerAtTopLeft work the other way, from a picture back to its number and orientation, so they
 * depend on the same colour formula and marker size. Failures are raised as errors, except a
 * missing encoder, which WriteEncodedVideo reports by returning false.
 */
#include "avi_fixture.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "base/error.h"
#include "base/le_bytes.h"
#include "media/ffmpeg_ptr.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

namespace qv::test {
namespace {

void Put16(std::vector<uint8_t>& b, uint32_t v) { PutLe16(b, uint16_t(v)); }
void Put32(std::vector<uint8_t>& b, uint32_t v) { PutLe32(b, v); }
// Copies exactly four characters without a terminator, so the tag must have at least four, as "AVI
// " does with its space.
void PutTag(std::vector<uint8_t>& b, const char* tag) { b.insert(b.end(), tag, tag + 4); }
// Overwrites four bytes that are already in the buffer; a placeholder must have been put at that
// offset first.
void Patch32(std::vector<uint8_t>& b, size_t at, uint32_t v) { SetLe32(b.data() + at, v); }

// FFmpeg signals failure with negative values only; zero and positive results pass.
void Check(int r, const char* what) {
  if (r < 0) Raise(std::string("fixture: ") + what + ": " + AvErrorText(r));
}

}  // namespace

// Red and blue step with n % 20, green with each block of 20, so numbers 0 to 399 have distinct
// colours and 400 repeats 0. For n = 45, a is 5 and b is 2, giving (70, 34, 185). No channel
// exceeds 240, which keeps every body colour apart from the white marker.
Color FixtureColor(int n) {
  const int a = n % 20;
  const int b = (n / 20) % 20;
  return MakeColor(uint8_t(10 + a * 12), uint8_t(10 + b * 12), uint8_t(240 - a * 11));
}

// The marker covers a quarter of the width and of the height; a side under 4 pixels leaves no
// marker.
Bitmap24 FixtureFrame(int n, int width, int height) {
  Bitmap24 b(width, height);
  b.fill(FixtureColor(n));
  for (int y = 0; y < height / 4; ++y)
    for (int x = 0; x < width / 4; ++x) b.setPixel(x, y, MakeColor(255, 255, 255));
  return b;
}

Bitmap24 TexturedFrame(int n, int width, int height) {
  Bitmap24 b = FixtureFrame(n, width, height);
  // The noise is seeded from n alone, so the same frame number and size give the same bytes on
  // every run.
  uint32_t state = 0x9E3779B9u ^ uint32_t(n);
  for (int y = 0; y < height; ++y) {
    uint8_t* row = b.row(y);
    for (int x = 0; x < width * 3; ++x) {
      state = state * 1664525u + 1013904223u;
      // Adds noise of -16 to 15 from the generator's high bits, plus a diagonal ramp of 0 to 15
      // that shifts with n. The sum can leave the byte range, hence the clamp below.
      const int v = int(row[x]) + int((state >> 24) & 31) - 16 + ((x / 3 + y + n) & 15);
      row[x] = uint8_t(std::clamp(v, 0, 255));
    }
  }
  return b;
}

namespace {
// The mean colour of a block in the bottom-right part, away from the marker's edges.
Color SampleBody(const Bitmap24& p) {
  // In a 64x48 picture the block covers x 32 to 47 and y 24 to 35, while the marker ends at x 15,
  // y 11.
  const int x0 = p.width() / 2, y0 = p.height() / 2;
  const int w = std::max(1, p.width() / 4), h = std::max(1, p.height() / 4);
  long r = 0, g = 0, bl = 0, count = 0;
  for (int y = y0; y < y0 + h && y < p.height(); ++y)
    for (int x = x0; x < x0 + w && x < p.width(); ++x) {
      const Color c = p.pixel(x, y);
      r += ColorR(c), g += ColorG(c), bl += ColorB(c), ++count;
    }
  if (count == 0) return 0;
  // Adding half the count rounds the mean to nearest instead of down.
  return MakeColor(uint8_t((r + count / 2) / count), uint8_t((g + count / 2) / count),
                   uint8_t((bl + count / 2) / count));
}
// The largest difference in one channel, not a sum, so the result stays within 0 to 255.
int Distance(Color a, Color b) {
  return std::max({std::abs(int(ColorR(a)) - int(ColorR(b))), std::abs(int(ColorG(a)) - int(ColorG(b))),
                   std::abs(int(ColorB(a)) - int(ColorB(b)))});
}
}  // namespace

// Tries every number below frame_count and returns the one with the nearest colour. An empty
// picture or a frame_count of zero gives -1 with distance 1000, which is above any real distance.
// The distance pointer may be null.
int IdentifyFrame(const Bitmap24& picture, int frame_count, int* distance) {
  if (picture.empty()) {
    if (distance) *distance = 1000;
    return -1;
  }
  const Color c = SampleBody(picture);
  int best = -1, best_d = 1000;
  for (int n = 0; n < frame_count; ++n) {
    const int d = Distance(c, FixtureColor(n));
    // The strict comparison keeps the lowest number on a tie, so colours that repeat from 400 on
    // resolve to the earlier frame.
    if (d < best_d) best = n, best_d = d;
  }
  if (distance) *distance = best_d;
  return best;
}

// Samples one point near each of two opposite corners, (4, 3) and (59, 44) in a 64x48 picture. The
// first must be near white and the second must not, so a flipped picture or an all-white one
// fails.
bool MarkerAtTopLeft(const Bitmap24& p) {
  if (p.width() < 8 || p.height() < 8) return false;
  const Color top = p.pixel(p.width() / 16, p.height() / 16);
  const Color bottom = p.pixel(p.width() - 1 - p.width() / 16, p.height() - 1 - p.height() / 16);
  const Color white = MakeColor(255, 255, 255);
  return Distance(top, white) <= 24 && Distance(bottom, white) > 24;
}

void WriteRawAvi(const std::string& path, const RawAviOptions& o) {
  const int w = o.width, h = o.height;
  // Rows are padded to a multiple of 4 bytes: 5 pixels at 24 bits are 15 bytes, stored as 16.
  const uint32_t stride = uint32_t(((w * o.bits + 31) / 32) * 4);
  const uint32_t frame_bytes = stride * uint32_t(h);
  const uint32_t palette_bytes = o.bits == 8 ? 1024 : 0;
  // A zero scale or rate would make the division meaningless, so the main header then gets 40000
  // microseconds; the stream header still carries the values as given.
  const uint32_t usec = (o.scale && o.rate) ? uint32_t(1000000.0 * o.scale / o.rate) : 40000;

  std::vector<uint8_t> b;
  PutTag(b, "RIFF");
  Put32(b, 0);  // patched
  PutTag(b, "AVI ");
  PutTag(b, "LIST");
  const size_t hdrl_size_at = b.size();
  Put32(b, 0);
  PutTag(b, "hdrl");
  PutTag(b, "avih");
  Put32(b, 56);
  Put32(b, usec);
  Put32(b, frame_bytes * 25);
  Put32(b, 0);
  Put32(b, 0x10);  // AVIF_HASINDEX
  Put32(b, uint32_t(o.frames));
  Put32(b, 0);
  Put32(b, 1);
  Put32(b, frame_bytes);
  Put32(b, uint32_t(w));
  Put32(b, uint32_t(h));
  for (int i = 0; i < 4; ++i) Put32(b, 0);
  PutTag(b, "LIST");
  const size_t strl_size_at = b.size();
  Put32(b, 0);
  PutTag(b, "strl");
  PutTag(b, "strh");
  Put32(b, 56);
  PutTag(b, "vids");
  Put32(b, o.handler);
  Put32(b, 0);
  Put16(b, 0);
  Put16(b, 0);
  Put32(b, 0);
  Put32(b, o.scale);
  Put32(b, o.rate);
  Put32(b, o.start);
  Put32(b, uint32_t(o.frames));
  Put32(b, frame_bytes);
  Put32(b, 0xFFFFFFFFu);
  Put32(b, 0);
  Put16(b, 0);
  Put16(b, 0);
  Put16(b, uint32_t(w));
  Put16(b, uint32_t(h));
  PutTag(b, "strf");
  Put32(b, 40 + palette_bytes);
  Put32(b, 40);
  Put32(b, uint32_t(w));
  // A positive height declares the rows bottom-up, which the frame loop below must match.
  Put32(b, uint32_t(h));
  Put16(b, 1);
  Put16(b, uint32_t(o.bits));
  Put32(b, 0);
  Put32(b, frame_bytes);
  Put32(b, 0);
  Put32(b, 0);
  Put32(b, o.bits == 8 ? 256 : 0);
  Put32(b, 0);
  if (o.bits == 8) {
    for (int i = 0; i < 256; ++i) {
      // Entry 255 is reserved for the marker's white; the others hold the body colours in blue,
      // green, red order.
      const Color c = i == 255 ? MakeColor(255, 255, 255) : FixtureColor(i);
      b.push_back(ColorB(c));
      b.push_back(ColorG(c));
      b.push_back(ColorR(c));
      b.push_back(0);
    }
  }
  // A list size counts the bytes after its own size field, hence the 4. Both lists end here, the
  // stream list nested inside the header list.
  Patch32(b, strl_size_at, uint32_t(b.size() - strl_size_at - 4));
  Patch32(b, hdrl_size_at, uint32_t(b.size() - hdrl_size_at - 4));

  PutTag(b, "LIST");
  const size_t movi_size_at = b.size();
  Put32(b, 0);
  const size_t movi_tag_at = b.size();
  PutTag(b, "movi");
  std::vector<uint32_t> offsets;
  for (int n = 0; n < o.frames; ++n) {
    // Index offsets count from the "movi" tag, not from the start of the file, so the first chunk
    // is at 4.
    offsets.push_back(uint32_t(b.size() - movi_tag_at));
    PutTag(b, "00db");
    // The empty frame keeps its chunk header and its index entry with size 0, so later frames keep
    // their numbers.
    if (n == o.empty_frame) {
      Put32(b, 0);
      continue;
    }
    Put32(b, frame_bytes);
    const Bitmap24 frame = FixtureFrame(n, w, h);
    for (int y = h - 1; y >= 0; --y) {  // rows bottom-up
      const size_t row_start = b.size();
      for (int x = 0; x < w; ++x) {
        const Color c = frame.pixel(x, y);
        if (o.bits == 8) {
          // n % 255 stays within 0 to 254, so a body pixel never takes the white entry.
          b.push_back(c == MakeColor(255, 255, 255) ? 255 : uint8_t(n % 255));
        } else {
          b.push_back(ColorB(c));
          b.push_back(ColorG(c));
          b.push_back(ColorR(c));
        }
      }
      while (b.size() - row_start < stride) b.push_back(0);
    }
  }
  Patch32(b, movi_size_at, uint32_t(b.size() - movi_size_at - 4));
  PutTag(b, "idx1");
  Put32(b, uint32_t(16 * o.frames));
  for (int n = 0; n < o.frames; ++n) {
    PutTag(b, "00db");
    Put32(b, 0x10);  // AVIIF_KEYFRAME
    Put32(b, offsets[n]);
    Put32(b, n == o.empty_frame ? 0 : frame_bytes);
  }
  Patch32(b, 4, uint32_t(b.size() - 8));

  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
  if (!out) Raise("fixture: cannot write " + path);
}

// Returns false, with the reason in why if given, only when the encoder is absent, so a caller can
// tell that from a real failure, which raises.
bool WriteEncodedVideo(const std::string& path, const EncodedVideoOptions& o, std::string* why) {
  const AVCodec* codec = avcodec_find_encoder_by_name(o.encoder.c_str());
  if (!codec) {
    if (why) *why = "this FFmpeg has no encoder " + o.encoder;
    return false;
  }
  AVFormatContext* raw_oc = nullptr;
  Check(avformat_alloc_output_context2(&raw_oc, nullptr, o.container.c_str(), path.c_str()), "output");
  struct OutputCloser {
    void operator()(AVFormatContext* oc) const {
      // The file must be closed while the context still holds it; pb is null if opening was never
      // reached.
      if (oc->pb) avio_closep(&oc->pb);
      avformat_free_context(oc);
    }
  };
  std::unique_ptr<AVFormatContext, OutputCloser> oc(raw_oc);
  AvCodecContextPtr c(avcodec_alloc_context3(codec));
  AvFramePtr frame(av_frame_alloc());
  AvPacketPtr pkt(av_packet_alloc());
  AVStream* st = avformat_new_stream(oc.get(), nullptr);
  if (!st || !c || !frame || !pkt) Raise("fixture: out of memory");
  c->width = o.width;
  c->height = o.height;
  // One tick lasts one frame, which lets the frame number serve as the timestamp.
  c->time_base = AVRational{o.fps_den, o.fps_num};
  c->framerate = AVRational{o.fps_num, o.fps_den};
  c->gop_size = o.gop;
  c->max_b_frames = o.max_b_frames;
  c->pix_fmt = AV_PIX_FMT_YUV420P;
  if (o.encoder == "mjpeg") c->pix_fmt = AV_PIX_FMT_YUVJ420P;
  if (o.encoder == "ffv1") c->pix_fmt = AV_PIX_FMT_BGR0;
  // An explicit format overrides the encoder defaults above; an unknown name yields NONE and
  // raises on the next line.
  if (!o.pix_fmt.empty()) c->pix_fmt = av_get_pix_fmt(o.pix_fmt.c_str());
  if (c->pix_fmt == AV_PIX_FMT_NONE) Raise("fixture: unknown pixel format " + o.pix_fmt);
  if (o.colorspace >= 0) c->colorspace = AVColorSpace(o.colorspace);
  if (o.full_range) c->color_range = AVCOL_RANGE_JPEG;
  if (o.encoder == "libx264") {
    // Turns off adaptive B-frame placement and scene-cut keyframes, so the frame layout follows
    // the gop and B-frame options and not the picture content.
    std::string params = "b-pyramid=normal:b-adapt=0:scenecut=0";
    if (o.open_gop) params += ":open-gop=1";
    av_opt_set(c->priv_data, "preset", "medium", 0);
    av_opt_set(c->priv_data, "crf", "12", 0);
    av_opt_set(c->priv_data, "x264-params", params.c_str(), 0);
  } else if (o.encoder != "ffv1") {
    c->flags |= AV_CODEC_FLAG_QSCALE;
    c->global_quality = FF_QP2LAMBDA * 2;
  }
  // Must be set before the encoder is opened, since that is when it produces the global headers.
  if (oc->oformat->flags & AVFMT_GLOBALHEADER) c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  Check(avcodec_open2(c.get(), codec, nullptr), "open encoder");
  Check(avcodec_parameters_from_context(st->codecpar, c.get()), "parameters");
  st->time_base = c->time_base;
  st->avg_frame_rate = c->framerate;
  Check(avio_open(&oc->pb, path.c_str(), AVIO_FLAG_WRITE), "open file");
  Check(avformat_write_header(oc.get(), nullptr), "header");

  frame->format = c->pix_fmt;
  frame->width = o.width;
  frame->height = o.height;
  Check(av_frame_get_buffer(frame.get(), 0), "frame buffer");
  // The scaler takes the full-range "J" formats as full range, as MJPEG needs; tagged colours are
  // converted with their own matrix and range.
  SwsContextPtr sws(sws_getContext(o.width, o.height, AV_PIX_FMT_BGR24, o.width, o.height, c->pix_fmt,
                                   SWS_BICUBIC, nullptr, nullptr, nullptr));
  if (!sws) Raise("fixture: no converter");
  if (o.colorspace >= 0 || o.full_range) {
    int matrix = SWS_CS_DEFAULT;
    if (o.colorspace == AVCOL_SPC_BT709) matrix = SWS_CS_ITU709;
    const int* coefficients = sws_getCoefficients(matrix);
    sws_setColorspaceDetails(sws.get(), coefficients, 1, coefficients, o.full_range ? 1 : 0, 0, 1 << 16,
                             1 << 16);
  }
  // Writes out every packet that is ready. EAGAIN means the encoder wants more input; the end of
  // the stream is expected only while flushing and raises otherwise.
  auto drain = [&](bool flushing) {
    for (;;) {
      const int r = avcodec_receive_packet(c.get(), pkt.get());
      if (r == AVERROR(EAGAIN) || (flushing && r == AVERROR_EOF)) return;
      Check(r, "encode");
      // Writing the header may have changed the stream's time base, so packets are converted from
      // the encoder's.
      av_packet_rescale_ts(pkt.get(), c->time_base, st->time_base);
      pkt->stream_index = st->index;
      Check(av_interleaved_write_frame(oc.get(), pkt.get()), "write");
    }
  };
  for (int n = 0; n < o.frames; ++n) {
    if (std::find(o.dropped.begin(), o.dropped.end(), n) != o.dropped.end()) continue;
    // The encoder may still hold a reference to the previous picture's buffer; without this,
    // scaling could overwrite a frame not yet encoded.
    Check(av_frame_make_writable(frame.get()), "writable");
    const Bitmap24 picture = o.textured ? TexturedFrame(n, o.width, o.height) : FixtureFrame(n, o.width, o.height);
    const uint8_t* src[1] = {picture.data()};
    const int src_stride[1] = {int(picture.stride())};
    sws_scale(sws.get(), src, src_stride, 0, o.height, frame->data, frame->linesize);
    // Dropped frames leave a gap instead of moving later ones: with first_pts 0 and frame 2
    // dropped, the timestamps run 0, 1, 3.
    frame->pts = o.first_pts + n;
    Check(avcodec_send_frame(c.get(), frame.get()), "send frame");
    drain(false);
  }
  // A null frame starts the flush; the frames the encoder held back must be drained before the
  // trailer is written.
  Check(avcodec_send_frame(c.get(), nullptr), "flush");
  drain(true);
  Check(av_write_trailer(oc.get()), "trailer");
  return true;
}

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "qv_media_test_XXXXXX").string();
  // mkdtemp replaces the X characters in place, so it needs a writable, null-terminated copy.
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  if (!mkdtemp(buffer.data())) Raise("fixture: cannot make a temporary folder");
  path_ = buffer.data();
}

TempDir::~TempDir() {
  std::error_code ec;
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::filesystem::remove_all(path_, ec);
}

void WriteTextFile(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  if (!out) Raise("fixture: cannot write " + path);
}

bool FileExists(const std::string& path) {
  struct stat st;
  // lstat does not follow links, so a dangling symbolic link counts as existing, and so does a
  // folder.
  return ::lstat(path.c_str(), &st) == 0;
}

}  // namespace qv::test
