// Every compressor the chooser offers: frames written, read back in order with the right code;
// the lossless RGB ones exact.
#include <gtest/gtest.h>

extern "C" {
#include <libavutil/log.h>
}

#include <set>

#include "media/avi_writer.h"
#include "media/video_source.h"
#include "avi_fixture.h"
#include "writer_support.h"

namespace qv {
namespace {

TEST(AviCodecs, TheChooserOffersTheExpectedCodecs) {
  const auto& list = AvailableCompressors();
  ASSERT_FALSE(list.empty());
  EXPECT_EQ(list[0].FourCC, kUncompressedFourCC);
  EXPECT_TRUE(list[0].Uncompressed());
  // Debian's FFmpeg has all of these; the chooser must offer them.
  for (const char* code : {"DIB ", "MJPG", "DIVX", "XVID", "H264", "FFV1", "HFYU", "ULRG", "MP42",
                           "MP43", "WMV1", "WMV2", "CRAM", "cvid"})
    EXPECT_GE(FindCompressor(list, code), 0) << code;
  EXPECT_EQ(FindCompressor(list, "divx"), FindCompressor(list, "DIVX"));
  EXPECT_EQ(FindCompressor(list, "ABCD"), -1);
  std::set<std::string> names;
  for (const CodecEntry& e : list) EXPECT_TRUE(names.insert(e.Name).second) << e.Name;
}

TEST(AviCodecs, EveryOfferedCodecWritesFramesThatReadBackInOrder) {
  av_log_set_level(AV_LOG_ERROR);
  const auto& list = AvailableCompressors();
  constexpr int kW = 64, kH = 48, kFrames = 5;
  for (size_t i = 0; i < list.size(); ++i) {
    const CodecEntry& entry = list[i];
    SCOPED_TRACE(entry.Name);
    test::TempDir dir;
    auto target = dir.File("codec.avi");
    test::ChooserOverride hook([&](auto&, int, int, CompressorSettings& s) {
      s.Entry = int(i);
      return true;
    });
    TAVIOptions o;
    InitAVIOptions(o);
    o.Width = kW;
    o.Height = kH;
    o.Scale = 40000;
    std::vector<Bitmap24> frames;
    for (int f = 0; f < kFrames; ++f)
      frames.push_back(entry.Lossless ? test::TestPicture(kW, kH, f)
                                      : test::SmoothPicture(kW, kH, f));
    {
      TAVICompressor writer;
      ASSERT_EQ(writer.Open(target, o), 0) << writer.LastError();
      ASSERT_EQ(writer.Codec()->Name, entry.Name);
      for (const Bitmap24& f : frames) ASSERT_EQ(writer.WriteFrame(f), 0) << writer.LastError();
      ASSERT_EQ(writer.Close(), 0u) << writer.LastError();
    }
    test::AviLayout L = test::ReadAviLayout(target);
    ASSERT_TRUE(L.ok) << L.why;
    std::string code = entry.Uncompressed() ? std::string(4, '\0') : entry.FourCC;
    EXPECT_EQ(L.biCompression, code);
    EXPECT_EQ(L.fccHandler, entry.FourCC);  // full frames: "DIB ", with BI_RGB frames
    EXPECT_EQ(L.biWidth, kW);
    EXPECT_EQ(L.biHeight, kH);
    EXPECT_EQ(L.frameSizes.size(), size_t(kFrames));
    EXPECT_EQ(L.length, uint32_t(kFrames));
    ASSERT_FALSE(L.indexFlags.empty());
    EXPECT_EQ(L.indexFlags[0] & 0x10, 0x10u);  // the first frame is a key frame

    test::DecodedAvi d = test::DecodeAvi(target);
    ASSERT_TRUE(d.ok) << d.why;
    EXPECT_EQ(FourCCText(d.codecTag), code);
    ASSERT_EQ(d.frames.size(), size_t(kFrames));
    for (int f = 0; f < kFrames; ++f) {
      const Bitmap24& got = d.frames[size_t(f)];
      if (entry.Lossless) {
        EXPECT_TRUE(got == frames[size_t(f)]) << "frame " << f << " differs";
        continue;
      }
      // Lossy: each frame is nearest to the picture written in its place, so none is missing,
      // repeated or out of order (this includes the last one).
      double here = test::MeanDifference(got, frames[size_t(f)]);
      EXPECT_LT(here, 8.0) << "frame " << f;
      for (int other : {f - 1, f + 1})
        if (other >= 0 && other < kFrames) {
          EXPECT_LT(here, test::MeanDifference(got, frames[size_t(other)])) << f << " vs " << other;
        }
    }

    // Through the program's reader: the frame count, the code and the last frame.
    VideoSource reader;
    reader.Open(target);
    EXPECT_EQ(reader.FrameCount(), kFrames);
    EXPECT_EQ(FourCCText(reader.CodecTag()), entry.FourCC);  // the handler code
    Bitmap24 last;
    ASSERT_TRUE(reader.ReadFrame(kFrames - 1, last));
    if (entry.Lossless) {
      EXPECT_TRUE(last == frames.back());
    } else {
      EXPECT_LT(test::MeanDifference(last, frames.back()),
                test::MeanDifference(last, frames[kFrames - 2]));
    }
  }
}

// Options that pick the entry by its code, without the chooser, for frames of w x h at 25 fps.
TAVIOptions OptionsFor(const CodecEntry& entry, int w, int h) {
  TAVIOptions o;
  InitAVIOptions(o);
  o.Width = w;
  o.Height = h;
  o.Scale = 40000;
  o.ShowDialog = false;
  o.Handler = entry.FourCC;
  return o;
}

// A picture that moves one pixel to the right from frame to frame: no encoder takes that for a
// change of scene, so key frames come only where the interval puts them.
Bitmap24 DriftingPicture(int width, int height, int frame) {
  Bitmap24 b(width, height);
  for (int y = 0; y < height; ++y) {
    uint8_t* row = b.row(y);
    for (int x = 0; x < width; ++x)
      for (int c = 0; c < 3; ++c) row[3 * x + c] = uint8_t(60 + ((x - frame) * 4 + y * 2 + c * 40) % 128);
  }
  return b;
}

// "Key frame every N" reaches every offered encoder, whichever setting it reads: the index marks
// frames 0, N, 2N ... as key frames (every frame for codecs without prediction; an encoder may
// add key frames of its own choosing), and each marked frame decodes on its own, as a reader that
// starts there needs.
TEST(AviCodecs, KeyFrameIntervalReachesEveryOfferedEncoder) {
  av_log_set_level(AV_LOG_QUIET);
  constexpr int kW = 64, kH = 48, kFrames = 13;
  for (int every : {4, 1}) {
    for (const CodecEntry& entry : AvailableCompressors()) {
      SCOPED_TRACE(entry.Name + ", key frame every " + std::to_string(every));
      test::TempDir dir;
      const std::string target = dir.File("keys.avi");
      TAVIOptions o = OptionsFor(entry, kW, kH);
      o.KeyFrameEvery = every;
      o.Flags = kCompressKeyFrames;
      std::vector<Bitmap24> frames;
      for (int f = 0; f < kFrames; ++f) frames.push_back(DriftingPicture(kW, kH, f));
      {
        TAVICompressor writer;
        ASSERT_EQ(writer.Open(target, o), 0) << writer.LastError();
        ASSERT_EQ(writer.Codec()->Name, entry.Name);
        for (const Bitmap24& f : frames) ASSERT_EQ(writer.WriteFrame(f), 0) << writer.LastError();
        ASSERT_EQ(writer.Close(), 0u) << writer.LastError();
      }
      const test::AviLayout L = test::ReadAviLayout(target);
      ASSERT_TRUE(L.ok) << L.why;
      ASSERT_EQ(L.indexFlags.size(), size_t(kFrames));
      std::string marked;
      for (int f = 0; f < kFrames; ++f) marked += (L.indexFlags[size_t(f)] & 0x10) ? 'K' : '.';
      for (int f = 0; f < kFrames; ++f)
        if (!entry.KeyFrames || f % every == 0) EXPECT_EQ(marked[size_t(f)], 'K') << "frame " << f << " in " << marked;

      const test::DecodedAvi inOrder = test::DecodeAvi(target);
      ASSERT_TRUE(inOrder.ok) << inOrder.why;
      ASSERT_EQ(inOrder.frames.size(), size_t(kFrames));
      for (int f = 0; f < kFrames; ++f) {
        if (marked[size_t(f)] != 'K') continue;
        VideoSource reader;  // a new reader, so the read starts at this key frame
        reader.Open(target);
        Bitmap24 got;
        ASSERT_TRUE(reader.ReadFrame(f, got)) << "frame " << f;
        if (entry.Lossless)
          EXPECT_TRUE(got == frames[size_t(f)]) << "frame " << f;
        else
          EXPECT_LT(test::MeanDifference(got, inOrder.frames[size_t(f)]), 2.0) << "frame " << f;
      }
    }
  }
}

// The chooser offers a codec for a frame size exactly when the codec then takes it: sizes it
// accepts open and write, the others are refused at Open.
TEST(AviCodecs, FrameSizeRulesMatchWhatTheEncodersTake) {
  av_log_set_level(AV_LOG_QUIET);
  const auto& list = AvailableCompressors();
  const int sizes[][2] = {{66, 50}, {65, 49}, {1, 1}, {8200, 16}};
  for (const CodecEntry& entry : list) {
    for (const auto& size : sizes) {
      int w = size[0], h = size[1];
      SCOPED_TRACE(entry.Name + " " + std::to_string(w) + "x" + std::to_string(h));
      test::TempDir dir;
      const TAVIOptions o = OptionsFor(entry, w, h);
      TAVICompressor writer;
      int32_t result = writer.Open(dir.File("size.avi"), o);
      if (!FrameSizeProblem(entry, w, h).empty()) {
        EXPECT_EQ(result, kAviErrBadFormat);
        continue;
      }
      ASSERT_EQ(result, 0) << writer.LastError();
      EXPECT_EQ(writer.Codec()->Name, entry.Name);
      EXPECT_EQ(writer.WriteFrame(test::SmoothPicture(w, h, 0)), 0) << writer.LastError();
      EXPECT_EQ(writer.WriteFrame(test::SmoothPicture(w, h, 1)), 0) << writer.LastError();
      EXPECT_EQ(writer.Close(), 0u) << writer.LastError();
    }
  }
}

}  // namespace
}  // namespace qv
