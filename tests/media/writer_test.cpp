// The AVI writer: file layout of full frames, frame rates, the chooser hook, replacing the target
// only when the file is complete, and the frame order of what comes back.
#include <gtest/gtest.h>

extern "C" {
#include <libavutil/log.h>
}

#include <cstring>
#include <fstream>

#include "media/avi_writer.h"
#include "media/video_source.h"
#include "avi_fixture.h"
#include "writer_support.h"

namespace qv {
namespace {

using test::AviLayout;
using test::DecodedAvi;

// The tests share no files: each one that writes makes its own TempDir, and the fixture only
// limits libav's log to errors so that encoder chatter does not bury a failed check.
class AviWriter : public ::testing::Test {
 protected:
  void SetUp() override { av_log_set_level(AV_LOG_ERROR); }

  // InitAVIOptions runs first, so the fields not set here keep its defaults, such as quality 5000
  // and a key frame every 18 frames. Scale 40000 is 40 ms per frame, or 25 frames per second.
  // ShowDialog is switched off, so a test that wants the chooser called has to switch it on again.
  static TAVIOptions Options(int w, int h, bool compress, const std::string& handler = "DIVX") {
    TAVIOptions o;
    InitAVIOptions(o);
    o.Width = w;
    o.Height = h;
    o.Scale = 40000;
    o.Compress = compress;
    o.ShowDialog = false;
    o.Handler = handler;
    return o;
  }

  // ASSERT_EQ leaves only this helper, not the test that called it: the remaining frames are
  // skipped, the failure is recorded, and the caller goes on to its next statement.
  static void WriteAll(TAVICompressor& writer, const std::vector<Bitmap24>& frames) {
    for (const Bitmap24& f : frames) ASSERT_EQ(writer.WriteFrame(f), 0) << writer.LastError();
  }
};

std::vector<Bitmap24> Pictures(int w, int h, int n) {
  std::vector<Bitmap24> v;
  for (int i = 0; i < n; ++i) v.push_back(test::TestPicture(w, h, i));
  return v;
}

TEST(AviOptions, DefaultsAndFourCC) {
  TAVIOptions o;
  // Width and Name are changed beforehand so that the checks below prove a reset by InitAVIOptions
  // and not merely the initial values of a new object.
  o.Width = 5;
  o.Name = "x";
  InitAVIOptions(o);
  EXPECT_EQ(o.Width, 0);
  EXPECT_EQ(o.Height, 0);
  EXPECT_EQ(o.Handler, "DIVX");
  EXPECT_EQ(o.Quality, 5000);
  EXPECT_EQ(o.Scale, 18);
  EXPECT_EQ(o.Name, "");
  EXPECT_EQ(o.KeyFrameEvery, 18);
  EXPECT_EQ(o.BytesPerSecond, 153600);
  EXPECT_EQ(o.Flags, 6);
  EXPECT_TRUE(o.Compress);
  EXPECT_TRUE(o.ShowDialog);

  struct {
    const char* text;
    uint32_t code;
  } cases[] = {
      {"DIVX", 0x58564944u},  // little-endian bytes are the characters in order
      {"dib ", 0x20626964u},
      {"H2", 0x20203248u},     // a short code is filled up with blanks
      {"MJPGX", 0x47504A4Du},  // only four characters count
  };
  for (const auto& c : cases) EXPECT_EQ(StrToFourCC(c.text), c.code) << c.text;
}

// The odd width makes row padding visible: 721 pixels take 2163 bytes, which is one short of a
// multiple of four, so a stored row has 2164 bytes and a frame 2164 * 577 = 1248628. The same file
// is then checked three ways: as raw chunks, through the plain decoding loop and through
// VideoSource.
TEST_F(AviWriter, FullFramesAreBottomUpPaddedBiRgbWithPositiveHeight) {
  test::TempDir dir;
  auto target = dir.File("odd.avi");
  int chooserCalls = 0;
  test::ChooserOverride hook([&](auto&, int, int, CompressorSettings&) {
    ++chooserCalls;
    return true;
  });
  TAVIOptions o = Options(721, 577, false);
  o.ShowDialog = true;  // Compress off: the chooser must still not be shown
  o.Name = "Blade pass";
  auto frames = Pictures(721, 577, 3);
  {
    // The writer lives in its own block, so it is closed and destroyed before the file is read
    // back.
    TAVICompressor writer;
    ASSERT_EQ(writer.Open(target, o), 0) << writer.LastError();
    WriteAll(writer, frames);
    EXPECT_EQ(writer.NextFrame(), 3);
    EXPECT_EQ(writer.Close(), 0u) << writer.LastError();
  }
  EXPECT_EQ(chooserCalls, 0);

  AviLayout L = test::ReadAviLayout(target, true);
  ASSERT_TRUE(L.ok) << L.why;
  EXPECT_EQ(L.fccType, "vids");
  EXPECT_EQ(L.fccHandler, "DIVX");  // the proposed code stays in the plain stream's header
  EXPECT_EQ(L.biWidth, 721);
  EXPECT_EQ(L.biHeight, 577);
  EXPECT_EQ(L.biPlanes, 1);
  EXPECT_EQ(L.biBitCount, 24);
  EXPECT_EQ(L.biCompression, std::string(4, '\0'));
  EXPECT_EQ(L.biSizeImage, 1248628u);
  EXPECT_EQ(L.suggestedBufferSize, 1248628u);
  EXPECT_EQ(L.rcLeft, 0);
  EXPECT_EQ(L.rcTop, 0);
  // The rectangle ends at 720 and 576, one less than the picture's width and height, while biWidth
  // and biHeight hold the full 721 and 577.
  EXPECT_EQ(L.rcRight, 720);
  EXPECT_EQ(L.rcBottom, 576);
  EXPECT_EQ(L.quality, 5000);
  EXPECT_EQ(L.name, "Blade pass");
  EXPECT_EQ(L.length, 3u);
  EXPECT_EQ(L.totalFrames, 3u);
  ASSERT_EQ(L.frameSizes, std::vector<uint32_t>(3, 1248628u));
  // Every full frame stands alone.
  EXPECT_EQ(L.indexFlags, std::vector<uint32_t>(3, 0x10u));

  // The stored bytes: the bottom picture row first, each row padded with zeros to 2164 bytes.
  for (int f = 0; f < 3; ++f) {
    const std::vector<uint8_t>& data = L.frameData[size_t(f)];
    // The rows tested are the top two, the middle one and the bottom one. Picture row 576 is
    // expected at offset 0 and row 0 at 576 * 2164 = 1246464, the last stored row, so a file
    // written top-down fails at once.
    for (int y : {0, 1, 288, 576}) {
      const uint8_t* stored = data.data() + size_t(576 - y) * 2164;
      ASSERT_EQ(std::memcmp(stored, frames[size_t(f)].row(y), 721 * 3), 0) << f << " " << y;
      // The pixels fill bytes 0 to 2162 of the stored row, which leaves byte 2163 as the single
      // padding byte.
      EXPECT_EQ(stored[2163], 0);
    }
  }

  // The frames are stored uncompressed, so the decoded pictures must match exactly and need no
  // tolerance.
  DecodedAvi d = test::DecodeAvi(target);
  ASSERT_TRUE(d.ok) << d.why;
  ASSERT_EQ(d.frames.size(), 3u);
  for (size_t i = 0; i < 3; ++i) EXPECT_TRUE(d.frames[i] == frames[i]) << "frame " << i;

  // The program's own reader shows the same pictures, right side up, in any order.
  VideoSource reader;
  reader.Open(target);
  EXPECT_EQ(reader.Width(), 721);
  EXPECT_EQ(reader.Height(), 577);
  EXPECT_EQ(reader.FrameCount(), 3);
  EXPECT_DOUBLE_EQ(reader.FrameRate(), 25.0);
  // This order makes the reader jump ahead to the last frame, go back to the first and then step
  // forward by one.
  for (int i : {2, 0, 1}) {
    Bitmap24 got;
    ASSERT_TRUE(reader.ReadFrame(i, got)) << i;
    EXPECT_TRUE(got == frames[size_t(i)]) << "frame " << i;
  }
}

// The stream header holds Scale / 1000000 in lowest terms: 40000 becomes 1/25 and 18 becomes
// 9/500000, while 33367 shares no factor with 1000000 and stays as it is. The main header keeps
// the unreduced microseconds, so microSecPerFrame is compared with Scale itself.
TEST_F(AviWriter, ScaleIsTheFrameDurationInMicroseconds) {
  struct {
    bool compress;
    const char* handler;
    int32_t scale;
    uint32_t fileScale, fileRate;  // as the muxer stores them, reduced
  } cases[] = {
      {false, "DIVX", 40000, 1, 25},
      {false, "DIVX", 33367, 33367, 1000000},
      {true, "DIVX", 33367, 33367, 1000000},  // MPEG-4 cannot hold this time base itself
      {true, "DIVX", 18, 9, 500000},
      {true, "H264", 40000, 1, 25},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.handler) + " " + std::to_string(c.scale));
    test::TempDir dir;
    auto target = dir.File("rate.avi");
    TAVIOptions o = Options(64, 48, c.compress, c.handler);
    o.Scale = c.scale;
    TAVICompressor writer;
    ASSERT_EQ(writer.Open(target, o), 0) << writer.LastError();
    for (int i = 0; i < 3; ++i) ASSERT_EQ(writer.WriteFrame(test::SmoothPicture(64, 48, i)), 0);
    ASSERT_EQ(writer.Close(), 0u) << writer.LastError();
    AviLayout L = test::ReadAviLayout(target);
    ASSERT_TRUE(L.ok) << L.why;
    EXPECT_EQ(L.scale, c.fileScale);
    EXPECT_EQ(L.rate, c.fileRate);
    EXPECT_EQ(L.microSecPerFrame, uint32_t(c.scale));
    EXPECT_EQ(L.frameSizes.size(), 3u);
    DecodedAvi d = test::DecodeAvi(target);
    ASSERT_TRUE(d.ok) << d.why;
    // Cross-multiplying compares the decoded rate with 1000000 / Scale without any rounding. For
    // Scale 40000 the rate is 25/1, and 25 * 40000 equals 1 * 1000000.
    EXPECT_EQ(d.rateNum * c.scale, d.rateDen * 1000000) << d.rateNum << "/" << d.rateDen;
    EXPECT_EQ(d.frames.size(), 3u);
  }
}

// The proposal is XVID with values that differ from the defaults, and the hook answers with FFV1
// and values that differ from the proposal. A setting lost on the way into the chooser or on the
// way back therefore shows up as a wrong number.
TEST_F(AviWriter, ChooserGetsTheProposedSettingsAndItsChoiceIsUsed) {
  test::TempDir dir;
  auto target = dir.File("chosen.avi");
  const auto& offered = AvailableCompressors();
  int ffv1 = FindCompressor(offered, "FFV1");
  ASSERT_GE(ffv1, 0);
  CompressorSettings seen;
  int seenW = 0, seenH = 0;
  // Open calls this hook before it returns, so the captured locals are filled by the time they are
  // checked below.
  test::ChooserOverride hook([&](const std::vector<CodecEntry>& list, int w, int h,
                                 CompressorSettings& s) {
    seen = s;
    seenW = w;
    seenH = h;
    // Entry is an index, so the chooser has to work on the very list in which ffv1 was looked up.
    // Comparing addresses proves that it is the same object and not a copy.
    EXPECT_EQ(&list, &offered);
    s.Entry = ffv1;
    s.KeyFrameEvery = 2;
    s.Quality = 6500;
    return true;
  });
  TAVIOptions o = Options(64, 48, true, "XVID");
  o.ShowDialog = true;
  o.Quality = 7000;
  o.BytesPerSecond = 99999;
  o.KeyFrameEvery = 11;
  TAVICompressor writer;
  ASSERT_EQ(writer.Open(target, o), 0) << writer.LastError();
  EXPECT_EQ(seen.Entry, FindCompressor(offered, "XVID"));
  EXPECT_EQ(seenW, 64);
  EXPECT_EQ(seenH, 48);
  EXPECT_EQ(seen.Quality, 7000);
  EXPECT_EQ(seen.BytesPerSecond, 99999);
  EXPECT_EQ(seen.KeyFrameEvery, 11);
  // The flags arrive as the default 6 with kCompressValid added by the writer.
  EXPECT_EQ(seen.Flags, 6 | kCompressValid);
  auto frames = Pictures(64, 48, 5);
  WriteAll(writer, frames);
  ASSERT_EQ(writer.Close(), 0u);

  AviLayout L = test::ReadAviLayout(target);
  ASSERT_TRUE(L.ok) << L.why;
  EXPECT_EQ(L.biCompression, "FFV1");
  EXPECT_EQ(L.quality, 6500);
  // Key frames every second frame, as chosen.
  ASSERT_EQ(L.indexFlags.size(), 5u);
  // The mask keeps only the key frame bit of each index entry; with an interval of 2 it must be
  // set for frames 0, 2 and 4 and clear for 1 and 3.
  for (size_t i = 0; i < 5; ++i) EXPECT_EQ(L.indexFlags[i] & 0x10, i % 2 == 0 ? 0x10u : 0u) << i;
  DecodedAvi d = test::DecodeAvi(target);
  ASSERT_TRUE(d.ok) << d.why;
  ASSERT_EQ(d.frames.size(), 5u);
  // FFV1 is lossless, so even these noisy pictures must come back bit for bit.
  for (size_t i = 0; i < 5; ++i) EXPECT_TRUE(d.frames[i] == frames[i]) << i;
}

// A hook that returns false stands for Cancel. Open then reports -1, the writer stays closed, and
// Close on it is harmless and returns 0. Comparing the folder listing as well as the old file's
// bytes also catches a temporary file left behind.
TEST_F(AviWriter, CancelLeavesTheExistingFileAndCreatesNothing) {
  test::TempDir dir;
  auto target = dir.File("keep.avi");
  test::WriteTextFile(target, "the user's old file");
  auto before = test::FolderEntries(dir.path());
  test::ChooserOverride hook([](auto&, int, int, CompressorSettings&) { return false; });
  TAVIOptions o = Options(64, 48, true);
  o.ShowDialog = true;
  TAVICompressor writer;
  EXPECT_EQ(writer.Open(target, o), -1);
  EXPECT_FALSE(writer.IsOpen());
  EXPECT_EQ(writer.Close(), 0u);
  EXPECT_EQ(test::FolderEntries(dir.path()), before);
  auto bytes = test::FileBytes(target);
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "the user's old file");

  // Without an existing file, Cancel leaves the folder empty.
  auto fresh = dir.File("new.avi");
  // The same writer is opened again after the cancelled attempt; the listing must still hold
  // keep.avi and gain no entry for new.avi.
  EXPECT_EQ(writer.Open(fresh, o), -1);
  EXPECT_EQ(test::FolderEntries(dir.path()), before);
}

// Each row breaks one rule and otherwise uses acceptable values, so the code and the message can
// be tied to that rule. Width 66, for example, is even but leaves 2 when divided by 4, and 8200 is
// even but above 8191. The uncompressed 100000 x 100000 picture would need 300000 bytes per row
// and 30000000000 per frame, far more than a 32-bit chunk size can express.
TEST_F(AviWriter, RefusedSettingsLeaveNoFile) {
  struct {
    int w, h;
    int32_t scale;
    bool compress;
    const char* handler;
    int32_t code;
    const char* reasonPart;
  } cases[] = {
      {0, 48, 40000, false, "DIVX", kAviErrBadParam, "not valid"},
      {64, -1, 40000, false, "DIVX", kAviErrBadParam, "not valid"},
      {64, 48, 0, true, "DIVX", kAviErrBadParam, "not valid"},
      {64, 48, -40000, false, "DIVX", kAviErrBadParam, "not valid"},
      {65, 48, 40000, true, "DIVX", kAviErrBadFormat, "multiple of 2"},
      {64, 49, 40000, true, "H264", kAviErrBadFormat, "multiple of 2"},
      {66, 48, 40000, true, "cvid", kAviErrBadFormat, "multiple of 4"},
      {8200, 64, 40000, true, "DIVX", kAviErrBadFormat, "at most 8191 x 8191"},
      {64, 48, 40000, true, "NONE", kAviErrNoCompressor, "NONE"},
      {100000, 100000, 40000, false, "DIVX", kAviErrBadParam, "too large"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + " " + c.handler);
    test::TempDir dir;
    auto target = dir.File("old.avi");
    test::WriteTextFile(target, "old");
    TAVICompressor writer;
    TAVIOptions o = Options(c.w, c.h, c.compress, c.handler);
    o.Scale = c.scale;
    EXPECT_EQ(writer.Open(target, o), c.code);
    EXPECT_NE(writer.LastError().find(c.reasonPart), std::string::npos) << writer.LastError();
    EXPECT_FALSE(writer.IsOpen());
    // The bitmap itself has an ordinary size, so kAviErrBadHandle can only come from the writer
    // not being open.
    EXPECT_EQ(writer.WriteFrame(Bitmap24(64, 48)), kAviErrBadHandle);
    // The listing must be exactly the old file, which rules out a partly written or temporary file
    // beside it.
    EXPECT_EQ(test::FolderEntries(dir.path()), std::vector<std::string>{"old.avi"});
    auto bytes = test::FileBytes(target);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "old");
  }
}

TEST_F(AviWriter, TargetIsReplacedOnlyWhenClosed) {
  test::TempDir dir;
  auto target = dir.File("out.avi");
  test::WriteTextFile(target, "previous export");
  TAVICompressor writer;
  ASSERT_EQ(writer.Open(target, Options(32, 16, false)), 0);
  WriteAll(writer, Pictures(32, 16, 2));
  // Both frames have been accepted by now, yet the target must still hold its old content, because
  // it is replaced in Close and not while frames arrive.
  auto bytes = test::FileBytes(target);
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "previous export");
  ASSERT_EQ(writer.Close(), 0u);
  EXPECT_EQ(writer.Close(), 0u);  // again: nothing more happens
  EXPECT_EQ(writer.WriteFrame(Bitmap24(32, 16)), kAviErrBadHandle);
  // After Close the folder holds the target alone, so whatever the writer used in the meantime
  // must be gone.
  EXPECT_EQ(test::FolderEntries(dir.path()), std::vector<std::string>{"out.avi"});
  DecodedAvi d = test::DecodeAvi(target);
  ASSERT_TRUE(d.ok) << d.why;
  EXPECT_EQ(d.frames.size(), 2u);
}

TEST_F(AviWriter, WriterDestroyedWithoutCloseLeavesACompleteFile) {
  // H.264 holds frames back inside the encoder; they must still reach the file.
  for (const char* handler : {"H264", "DIB "}) {
    SCOPED_TRACE(handler);
    test::TempDir dir;
    auto target = dir.File("dropped.avi");
    {
      // The end of this block runs the destructor, which here is the only thing that can drain the
      // encoder, finish the file and put it in place.
      TAVICompressor writer;
      ASSERT_EQ(writer.Open(target, Options(64, 48, true, handler)), 0)
          << writer.LastError();
      for (int i = 0; i < 6; ++i) ASSERT_EQ(writer.WriteFrame(test::SmoothPicture(64, 48, i)), 0);
    }
    AviLayout L = test::ReadAviLayout(target);
    ASSERT_TRUE(L.ok) << L.why;
    EXPECT_EQ(L.frameSizes.size(), 6u);
    DecodedAvi d = test::DecodeAvi(target);
    ASSERT_TRUE(d.ok) << d.why;
    ASSERT_EQ(d.frames.size(), 6u);
    // H.264 is lossy, so a small mean difference is allowed. Frame i is compared with source
    // picture i, so frames that come out missing or in another order are noticed too.
    for (int i = 0; i < 6; ++i)
      EXPECT_LT(test::MeanDifference(d.frames[size_t(i)], test::SmoothPicture(64, 48, i)), 4.0) << i;
    EXPECT_EQ(test::FolderEntries(dir.path()), std::vector<std::string>{"dropped.avi"});
  }
}

// The three bitmaps cover cropping (57 x 45 into 40 x 30), partial cover (13 x 7) and no picture
// at all. The small one follows the large one on purpose: if the frame buffer were not cleared in
// between, the rest of the large picture would show around it.
TEST_F(AviWriter, BitmapOfAnotherSizeIsPlacedTopLeft) {
  test::TempDir dir;
  auto target = dir.File("sizes.avi");
  TAVICompressor writer;
  ASSERT_EQ(writer.Open(target, Options(40, 30, false)), 0);
  Bitmap24 larger = test::TestPicture(57, 45, 1);
  Bitmap24 smaller = test::TestPicture(13, 7, 2);
  Bitmap24 empty;
  ASSERT_EQ(writer.WriteFrame(larger), 0);
  ASSERT_EQ(writer.WriteFrame(smaller), 0);
  ASSERT_EQ(writer.WriteFrame(empty), 0);
  ASSERT_EQ(writer.Close(), 0u);
  DecodedAvi d = test::DecodeAvi(target);
  ASSERT_TRUE(d.ok) << d.why;
  ASSERT_EQ(d.frames.size(), 3u);
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 40; ++x) {
      ASSERT_EQ(d.frames[0].pixel(x, y), larger.pixel(x, y)) << x << "," << y;
      // Inside the 13 x 7 corner the small bitmap's own pixels are expected, and outside it black.
      Color expected = x < 13 && y < 7 ? smaller.pixel(x, y) : Color(0);
      ASSERT_EQ(d.frames[1].pixel(x, y), expected) << x << "," << y;
      ASSERT_EQ(d.frames[2].pixel(x, y), Color(0));
    }
}

TEST_F(AviWriter, KeyFrameIntervalAndQualityReachTheEncoder) {
  test::TempDir dir;
  // Key frames every third frame with MPEG-4.
  {
    auto target = dir.File("gop.avi");
    TAVIOptions o = Options(64, 48, true, "DIVX");
    o.KeyFrameEvery = 3;
    TAVICompressor writer;
    ASSERT_EQ(writer.Open(target, o), 0) << writer.LastError();
    for (int i = 0; i < 7; ++i) ASSERT_EQ(writer.WriteFrame(test::SmoothPicture(64, 48, i)), 0);
    ASSERT_EQ(writer.Close(), 0u);
    AviLayout L = test::ReadAviLayout(target);
    ASSERT_TRUE(L.ok) << L.why;
    ASSERT_EQ(L.indexFlags.size(), 7u);
    // With an interval of 3, frames 0, 3 and 6 carry the key frame bit and the other four do not.
    for (size_t i = 0; i < 7; ++i) EXPECT_EQ(L.indexFlags[i] & 0x10, i % 3 == 0 ? 0x10u : 0u) << i;
  }
  // Without a data rate the quality decides: higher quality, larger frames.
  auto sizeAt = [&](int32_t quality) {
    auto target = dir.File("q" + std::to_string(quality) + ".avi");
    TAVIOptions o = Options(64, 48, true, "MJPG");
    // Clearing the flags switches off the data rate, which is on by default and would otherwise
    // compete with the quality setting.
    o.Flags = 0;
    o.Quality = quality;
    TAVICompressor writer;
    // The lambda returns a value, so it uses EXPECT macros; the ASSERT ones return without a value
    // and would not compile here.
    EXPECT_EQ(writer.Open(target, o), 0) << writer.LastError();
    EXPECT_EQ(writer.WriteFrame(test::TestPicture(64, 48, 0)), 0);
    EXPECT_EQ(writer.Close(), 0u);
    AviLayout L = test::ReadAviLayout(target);
    EXPECT_EQ(L.frameSizes.size(), 1u);
    // Without a frame the size counts as 0, which avoids reading an empty vector.
    return L.frameSizes.empty() ? 0u : L.frameSizes[0];
  };
  // Asking for more than double the size leaves a wide margin, so the check does not depend on the
  // exact output of the JPEG encoder.
  EXPECT_GT(sizeAt(9500), sizeAt(1000) * 2);
}

}  // namespace
}  // namespace qv
