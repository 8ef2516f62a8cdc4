// Frames of videos whose pictures are stored out of display order, with dropped frames, or in
// 4:4:4 colour: read in any order, every frame is the frame of a plain in-order decode of the
// same file, byte for byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>

#include "avi_fixture.h"
#include "media/avi_picture_order.h"
#include "media/avi_reader.h"
#include "media/ffmpeg_ptr.h"
#include "media/video_source.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/log.h>
#include <libswscale/swscale.h>
}

namespace qv {
namespace {

using test::EncodedVideoOptions;

// A picture converted to 24 bits with a context made for it alone, with the colour matrix and
// range its frame is tagged with.
Bitmap24 ConvertAlone(const AVFrame* f) {
  AVPixelFormat format = AVPixelFormat(f->format);
  bool full = f->color_range == AVCOL_RANGE_JPEG;
  if (format == AV_PIX_FMT_YUVJ420P) format = AV_PIX_FMT_YUV420P, full = true;
  if (format == AV_PIX_FMT_YUVJ444P) format = AV_PIX_FMT_YUV444P, full = true;
  SwsContextPtr sws(sws_getContext(f->width, f->height, format, f->width, f->height, AV_PIX_FMT_BGR24,
                                   SWS_BICUBIC, nullptr, nullptr, nullptr));
  const int matrix = f->colorspace == AVCOL_SPC_BT709 ? SWS_CS_ITU709 : SWS_CS_DEFAULT;
  sws_setColorspaceDetails(sws.get(), sws_getCoefficients(matrix), full ? 1 : 0,
                           sws_getCoefficients(SWS_CS_DEFAULT), 1, 0, 1 << 16, 1 << 16);
  Bitmap24 b(f->width, f->height);
  uint8_t* dst[4] = {b.data(), nullptr, nullptr, nullptr};
  int stride[4] = {int(b.stride()), 0, 0, 0};
  sws_scale(sws.get(), f->data, f->linesize, 0, f->height, dst, stride);
  return b;
}

// The whole file decoded once in file order by one thread. The pictures, in the order the decoder
// hands them out, fill the samples whose chunks are not empty; an empty chunk shows the picture
// before it.
struct PlainDecode {
  std::vector<Bitmap24> frames;       // by sample
  std::vector<int64_t> keyframes;     // samples of the chunks the index marks as keyframes
  std::vector<bool> idr_in_keyframe;  // H.264: whether that keyframe's chunk holds an IDR slice
  std::vector<int64_t> picture_chunk; // by sample: the chunk of the picture shown there
};

bool HoldsIdrSlice(const AVPacket* p) {
  for (int i = 0; i + 3 < p->size; ++i)
    if (p->data[i] == 0 && p->data[i + 1] == 0 && p->data[i + 2] == 1 && (p->data[i + 3] & 0x1F) == 5)
      return true;
  return false;
}

PlainDecode DecodeInOrder(const std::string& path) {
  PlainDecode out;
  AVFormatContext* raw = nullptr;
  EXPECT_GE(avformat_open_input(&raw, path.c_str(), nullptr, nullptr), 0);
  AvInputPtr fmt(raw);
  EXPECT_GE(avformat_find_stream_info(fmt.get(), nullptr), 0);
  const AVCodecParameters* par = fmt->streams[0]->codecpar;
  const AVCodec* codec = avcodec_find_decoder(par->codec_id);
  AvCodecContextPtr dec(avcodec_alloc_context3(codec));
  avcodec_parameters_to_context(dec.get(), par);
  dec->thread_count = 1;
  EXPECT_GE(avcodec_open2(dec.get(), codec, nullptr), 0);
  AvPacketPtr pkt(av_packet_alloc());
  AvFramePtr frame(av_frame_alloc());
  std::vector<int64_t> samples;
  std::vector<Bitmap24> pictures;
  std::vector<int64_t> chunks;
  auto receive = [&] {
    while (avcodec_receive_frame(dec.get(), frame.get()) == 0) {
      pictures.push_back(ConvertAlone(frame.get()));
      chunks.push_back(frame->pts);
      av_frame_unref(frame.get());
    }
  };
  while (av_read_frame(fmt.get(), pkt.get()) >= 0) {
    if (pkt->stream_index == 0 && pkt->size > 0) {
      samples.push_back(pkt->dts);
      if (pkt->flags & AV_PKT_FLAG_KEY) {
        out.keyframes.push_back(pkt->dts);
        out.idr_in_keyframe.push_back(HoldsIdrSlice(pkt.get()));
      }
      pkt->pts = pkt->dts;
      avcodec_send_packet(dec.get(), pkt.get());
      receive();
    }
    av_packet_unref(pkt.get());
  }
  avcodec_send_packet(dec.get(), nullptr);
  receive();
  EXPECT_EQ(pictures.size(), samples.size()) << "every chunk of the fixture decodes";
  for (size_t j = 0; j < pictures.size() && j < samples.size(); ++j) {
    const size_t sample = size_t(samples[j]);
    while (out.frames.size() < sample) {  // empty chunks: the picture before
      out.frames.push_back(out.frames.empty() ? Bitmap24() : out.frames.back());
      out.picture_chunk.push_back(out.picture_chunk.empty() ? -1 : out.picture_chunk.back());
    }
    out.frames.push_back(std::move(pictures[j]));
    out.picture_chunk.push_back(chunks[j]);
  }
  return out;
}

struct OrderCase {
  const char* name;
  const char* encoder;
  int frames;
  int max_b_frames;
  int gop;
  bool open_gop;
  const char* pix_fmt;
  int colorspace;
  bool full_range;
  std::vector<int> dropped;
  // The fixture frame each sample shows is known: n, or the last one before n that was not
  // dropped. (With B-frames and dropped frames the file does not say where each picture was.)
  bool identity_known;
};

const OrderCase kCases[] = {
    {"H264OpenGop", "libx264", 100, 3, 24, true, "", -1, false, {}, true},
    {"H264ClosedGop", "libx264", 100, 3, 24, false, "", -1, false, {}, true},
    {"Mpeg4BFrames", "mpeg4", 60, 2, 12, false, "", -1, false, {}, true},
    {"Mpeg4EmptyChunks", "mpeg4", 60, 0, 12, false, "", -1, false, {10, 11, 25, 40}, true},
    {"Mpeg4BFramesEmptyChunks", "mpeg4", 60, 2, 12, false, "", -1, false, {10, 25}, false},
    {"H264BFramesEmptyChunks", "libx264", 60, 3, 12, false, "", -1, false, {10, 31}, false},
    {"Mjpeg444FullRange", "mjpeg", 30, 0, 12, false, "yuvj444p", -1, true, {}, true},
    {"H264444Bt709FullRange", "libx264", 40, 3, 12, false, "yuv444p", AVCOL_SPC_BT709, true, {}, true},
};

class FrameOrder : public ::testing::TestWithParam<OrderCase> {
 protected:
  void SetUp() override { av_log_set_level(AV_LOG_QUIET); }
  // Writes the case's AVI file; empty when this FFmpeg lacks the encoder.
  std::string Fixture() {
    const OrderCase& c = GetParam();
    EncodedVideoOptions o;
    o.encoder = c.encoder;
    o.frames = c.frames;
    o.max_b_frames = c.max_b_frames;
    o.gop = c.gop;
    o.open_gop = c.open_gop;
    o.pix_fmt = c.pix_fmt;
    o.colorspace = c.colorspace;
    o.full_range = c.full_range;
    o.dropped = c.dropped;
    const std::string path = dir_.File(std::string(c.name) + ".avi");
    std::string why;
    if (!test::WriteEncodedVideo(path, o, &why)) return {};
    return path;
  }
  int ExpectedPicture(int n) const {
    const std::vector<int>& dropped = GetParam().dropped;
    while (n > 0 && std::find(dropped.begin(), dropped.end(), n) != dropped.end()) --n;
    return n;
  }
  test::TempDir dir_;
};

TEST_P(FrameOrder, EveryReadInAnyOrderIsTheFrameOfAnInOrderDecode) {
  const OrderCase& c = GetParam();
  const std::string path = Fixture();
  if (path.empty()) GTEST_SKIP() << "encoder " << c.encoder << " missing";
  const PlainDecode plain = DecodeInOrder(path);
  const int count = c.frames;
  ASSERT_EQ(int(plain.frames.size()), count);

  // The fixture is what the case says: pictures out of file order, non-IDR keyframes.
  if (c.max_b_frames > 0) {
    int moved = 0;
    for (int n = 0; n < count; ++n) moved += plain.picture_chunk[size_t(n)] != n;
    EXPECT_GT(moved, 0) << "no picture is stored out of display order";
  }
  if (c.open_gop) {
    ASSERT_GE(plain.keyframes.size(), 3u);
    for (size_t i = 1; i < plain.keyframes.size(); ++i) {
      EXPECT_FALSE(plain.idr_in_keyframe[i]) << "keyframe " << plain.keyframes[i] << " is an IDR frame";
      const int64_t key = plain.keyframes[i];
      EXPECT_NE(plain.picture_chunk[size_t(key)], key) << "keyframe " << key << " has no leading pictures";
    }
  }
  for (int n = 0; n < count; ++n) {
    int distance = 0;
    if (c.identity_known) {
      ASSERT_EQ(test::IdentifyFrame(plain.frames[size_t(n)], count, &distance), ExpectedPicture(n)) << "sample " << n;
    }
    // The tagged colours, converted with their matrix and range, are the fixture's colours.
    if (*c.pix_fmt) EXPECT_LE(distance, 4) << "sample " << n;
  }

  std::vector<int> shuffled(static_cast<size_t>(count));
  std::iota(shuffled.begin(), shuffled.end(), 0);
  std::mt19937 rng(1234);
  std::shuffle(shuffled.begin(), shuffled.end(), rng);
  std::vector<int> backwards(shuffled.size());
  std::iota(backwards.rbegin(), backwards.rend(), 0);
  std::vector<int> jumps;
  for (int n = 0; n < count; n += 7) jumps.push_back(n);
  for (int n = count - 1; n >= 0; n -= 5) jumps.push_back(n);

  VideoSource a, b;
  a.Open(path);
  b.Open(path);
  ASSERT_EQ(a.FrameCount(), count);
  Bitmap24 frame;
  auto expect = [&](VideoSource& reader, int n, const char* how) {
    ASSERT_TRUE(reader.ReadFrame(n, frame)) << how << " frame " << n;
    EXPECT_TRUE(frame == plain.frames[size_t(n)])
        << how << " frame " << n << " shows fixture frame " << test::IdentifyFrame(frame, count)
        << " instead of " << test::IdentifyFrame(plain.frames[size_t(n)], count);
  };
  for (int n : shuffled) expect(a, n, "random");
  for (int n : backwards) expect(b, n, "backwards");
  for (int n : jumps) expect(a, n, "jumps");
  for (int n : shuffled) expect(b, n, "random again, second reader");
  // Each read on a reader of its own, so every one starts with a seek.
  for (int n = 1; n < count; n += 3) {
    VideoSource fresh;
    fresh.Open(path);
    expect(fresh, n, "first read");
  }
}

INSTANTIATE_TEST_SUITE_P(AviFiles, FrameOrder, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<OrderCase>& info) { return std::string(info.param.name); });

// The same through the reader of import method 0, which numbers from the stream's first sample.
TEST(FrameOrderAviReader, OpenGopKeyframesGiveTheirOwnFramesAfterASeek) {
  av_log_set_level(AV_LOG_QUIET);
  test::TempDir dir;
  EncodedVideoOptions o;
  o.encoder = "libx264", o.frames = 90, o.max_b_frames = 3, o.gop = 30, o.open_gop = true;
  const std::string path = dir.File("open.avi");
  std::string why;
  if (!test::WriteEncodedVideo(path, o, &why)) GTEST_SKIP() << why;
  TAVIOlv reader;
  ASSERT_EQ(reader.Open(path), 0) << reader.LastError;
  ASSERT_EQ(reader.EndFrame, 90);
  Bitmap24 frame;
  for (int n : {64, 30, 29, 31, 61, 60, 59, 89, 0, 33, 32}) {
    ASSERT_TRUE(reader.GetFrame(n, frame)) << n;
    EXPECT_EQ(test::IdentifyFrame(frame, o.frames), n);
  }
}

// --- The placing rules on their own, with the pictures a decoder hands out --------------------

struct Handed {
  int64_t chunk;
  AviPictureOrder::Placement placement;
  int64_t sample;  // when placed
};

void Expect(AviPictureOrder& order, int depth, const std::vector<Handed>& pictures) {
  for (const Handed& h : pictures) {
    int64_t sample = -1;
    const AviPictureOrder::Placement got = order.Place(h.chunk, depth, sample);
    EXPECT_EQ(int(got), int(h.placement)) << "picture of chunk " << h.chunk;
    if (got == AviPictureOrder::Placement::kPlaced && h.placement == got) {
      EXPECT_EQ(sample, h.sample) << "picture of chunk " << h.chunk;
    }
  }
}

using P = AviPictureOrder::Placement;

// Chunks 0..16 of a stream whose keyframe 10 is shown after the two B-frames stored after it
// (chunks 11 and 12); after it, each P-frame is shown after the B-frame stored behind it.
TEST(AviPictureOrder, LearnsAKeyframesSampleFromAnEarlierStartAndUsesItLater) {
  AviPictureOrder order;
  order.RestartBefore(10, 0);
  for (int64_t c = 0; c <= 16; ++c) order.PacketRead(c, c == 0 || c == 10);
  Expect(order, 1,
         {{0, P::kSkipped, 0}, {9, P::kSkipped, 0}, {11, P::kPlaced, 10}, {12, P::kPlaced, 11},
          {10, P::kPlaced, 12}, {14, P::kPlaced, 13}, {13, P::kPlaced, 14}});
  ASSERT_TRUE(order.KeyframeSample(10).has_value());
  EXPECT_EQ(*order.KeyframeSample(10), 12);
  EXPECT_FALSE(order.KeyframeSample(0).has_value());  // its picture was not counted
  EXPECT_TRUE(order.Reorders());

  // A restart at 10 itself: the leading pictures the decoder shows anyway are passed over.
  order.RestartAt(10, 12);
  for (int64_t c = 10; c <= 16; ++c) order.PacketRead(c, c == 10);
  Expect(order, 1, {{12, P::kSkipped, 0}, {10, P::kPlaced, 12}, {14, P::kPlaced, 13}, {13, P::kPlaced, 14},
                    {16, P::kPlaced, 15}, {15, P::kPlaced, 16}});
}

TEST(AviPictureOrder, EmptyChunksAndChunksWithoutAPictureAreSamplesWithoutPictures) {
  AviPictureOrder order;
  order.RestartAtBeginning();
  for (int64_t c : {0, 1, 2, 3, 5, 6}) order.PacketRead(c, c == 0);  // 4 is empty
  // Chunk 3 gives no picture (a frame marked as not coded).
  Expect(order, 0, {{0, P::kPlaced, 0}, {1, P::kPlaced, 1}, {2, P::kPlaced, 2}, {5, P::kPlaced, 5},
                    {6, P::kPlaced, 6}});
  // Never reordered so far: a keyframe shows at its own sample.
  EXPECT_EQ(order.KeyframeSample(5).value_or(-1), 5);
  EXPECT_FALSE(order.Reorders());
}

TEST(AviPictureOrder, ACountThatCannotBeRightIsReportedLost) {
  struct Case {
    const char* what;
    void (*run)(AviPictureOrder&);
  } cases[] = {
      {"an earlier chunk's picture after the count began",
       [](AviPictureOrder& o) {
         o.RestartBefore(10, 0);
         for (int64_t c = 0; c <= 12; ++c) o.PacketRead(c, c == 0 || c == 10);
         Expect(o, 1, {{10, P::kPlaced, 10}, {9, P::kLost, 0}});
       }},
      {"the seek landed after the keyframe asked for",
       [](AviPictureOrder& o) {
         o.RestartBefore(10, 0);
         for (int64_t c = 10; c <= 12; ++c) o.PacketRead(c, c == 10);
         Expect(o, 0, {{10, P::kLost, 0}});
       }},
      {"reordering seen where the keyframe was taken to show at its own sample",
       [](AviPictureOrder& o) {
         o.RestartAtBeginning();
         o.PacketRead(0, true);
         Expect(o, 0, {{0, P::kPlaced, 0}});
         o.RestartAt(10, *o.KeyframeSample(10));
         for (int64_t c = 10; c <= 12; ++c) o.PacketRead(c, c == 10);
         Expect(o, 0, {{10, P::kPlaced, 10}, {12, P::kPlaced, 12}, {11, P::kLost, 0}});
         EXPECT_FALSE(o.KeyframeSample(10).has_value());
       }},
      {"the keyframe's own picture never comes",
       [](AviPictureOrder& o) {
         o.RestartAt(10, 12);
         for (int64_t c = 10; c <= 100; ++c) o.PacketRead(c, c == 10);
         int64_t sample = 0;
         P last = P::kSkipped;
         for (int64_t c = 11; c <= 100 && last == P::kSkipped; ++c) last = o.Place(c, 2, sample);
         EXPECT_EQ(int(last), int(P::kLost));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AviPictureOrder order;
    c.run(order);
  }
}

}  // namespace
}  // namespace qv
