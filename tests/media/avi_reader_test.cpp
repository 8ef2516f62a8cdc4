// TAVIOlv, the sample-index reader of import method 0.
#include "media/avi_reader.h"

#include <gtest/gtest.h>

#include "avi_fixture.h"

extern "C" {
#include <libavutil/log.h>
}

namespace qv {
namespace {

using test::FixtureFrame;
using test::RawAviOptions;

// Each test runs on a new fixture object, so it has a folder of its own and tests may reuse file
// names. Readers are locals of the test bodies and are gone before dir_ removes the folder.
class AviReaderTest : public ::testing::Test {
 protected:
  // The log level is global to the process. Some tests open broken files on purpose, and FFmpeg's
  // messages about them would clutter the test output.
  void SetUp() override { av_log_set_level(AV_LOG_QUIET); }
  std::string Raw(const std::string& name, const RawAviOptions& o) {
    const std::string path = dir_.File(name);
    test::WriteRawAvi(path, o);
    return path;
  }
  // A bitmap with recognisable contents, to see that a failed read leaves it alone.
  static Bitmap24 Untouched() {
    // 5x3 is a size that no video in these tests has, so neither its size nor its colour can come
    // from a frame.
    Bitmap24 b(5, 3);
    b.fill(MakeColor(7, 8, 9));
    return b;
  }
  test::TempDir dir_;
};

TEST_F(AviReaderTest, FrameRangeFramesAndSecondOpenOfTheSameName) {
  RawAviOptions o;
  o.width = 8, o.height = 8, o.frames = 250, o.handler = test::FourCC("DIB ");
  const std::string path = Raw("long.avi", o);
  TAVIOlv r;
  EXPECT_EQ(r.Open(path), 0);
  EXPECT_EQ(r.FileName, path);
  EXPECT_EQ(r.FirstFrame, 0);
  EXPECT_EQ(r.EndFrame, 250);
  EXPECT_EQ(r.FourCC, "DIB ");
  Bitmap24 frame;
  // First, middle, last, then back to 1: the order needs jumps in both directions. The video is
  // uncompressed, so the pictures can be compared exactly.
  for (int n : {0, 125, 249, 1}) {
    ASSERT_TRUE(r.GetFrame(n, frame)) << n;
    EXPECT_TRUE(frame == FixtureFrame(n, 8, 8)) << n;
  }
  // Opening the name that was opened last returns 1, not 0, and the reader must stay usable with
  // its range, code and frames as before.
  EXPECT_EQ(r.Open(path), 1);
  EXPECT_EQ(r.EndFrame, 250);
  EXPECT_EQ(r.FourCC, "DIB ");
  ASSERT_TRUE(r.GetFrame(2, frame));
  EXPECT_TRUE(frame == FixtureFrame(2, 8, 8));
  Bitmap24 keep = Untouched();
  // EndFrame is exclusive, so 250 is the first number past the end.
  EXPECT_FALSE(r.GetFrame(250, keep));
  EXPECT_FALSE(r.GetFrame(-1, keep));
  EXPECT_TRUE(keep == Untouched());
}

TEST_F(AviReaderTest, RateFromTheStreamHeader) {
  // 30000/1001 is about 29.97003, so it must not be rounded to the 29.97 of 2997/100. 4000000000
  // does not fit a signed 32-bit integer; read as one it would become -294967296.
  struct Case {
    uint32_t rate, scale;
    double fps;
  } cases[] = {
      {30000, 1001, 30000.0 / 1001.0},
      {25, 1, 25.0},
      {2997, 100, 29.97},
      {15, 0, 25.0},  // scale 0: the fallback rate
      {4000000000u, 1, 4000000000.0},  // both unsigned
  };
  int i = 0;
  for (const Case& c : cases) {
    RawAviOptions o;
    o.frames = 2, o.rate = c.rate, o.scale = c.scale;
    const std::string path = Raw("rate" + std::to_string(i++) + ".avi", o);
    TAVIOlv r;
    EXPECT_EQ(r.Open(path), 0) << r.LastError;
    EXPECT_DOUBLE_EQ(r.GetFrameRate(), c.fps) << c.rate << "/" << c.scale;
    Bitmap24 frame;
    // Frames are addressed by index here, so they must be readable whatever the rate is, also with
    // scale 0.
    EXPECT_TRUE(r.GetFrame(1, frame));
    EXPECT_TRUE(frame == FixtureFrame(1, o.width, o.height));
  }
}

TEST_F(AviReaderTest, StartSampleShiftsTheFrameRange) {
  RawAviOptions o;
  // Five frames from start sample 3 give the range 3 to 8, end exclusive, and frame number n shows
  // picture n - 3.
  o.frames = 5, o.start = 3;
  const std::string path = Raw("start.avi", o);
  TAVIOlv r;
  ASSERT_EQ(r.Open(path), 0) << r.LastError;
  EXPECT_EQ(r.FirstFrame, 3);
  EXPECT_EQ(r.EndFrame, 8);
  Bitmap24 frame;
  ASSERT_TRUE(r.GetFrame(3, frame));
  EXPECT_TRUE(frame == FixtureFrame(0, o.width, o.height));
  ASSERT_TRUE(r.GetFrame(7, frame));
  EXPECT_TRUE(frame == FixtureFrame(4, o.width, o.height));
  ASSERT_TRUE(r.GetFrame(5, frame));
  EXPECT_TRUE(frame == FixtureFrame(2, o.width, o.height));
  Bitmap24 keep = Untouched();
  // Number 2 would be valid if counting began at 0; it fails because the range begins at 3.
  EXPECT_FALSE(r.GetFrame(2, keep));
  EXPECT_FALSE(r.GetFrame(8, keep));
  EXPECT_TRUE(keep == Untouched());
}

TEST_F(AviReaderTest, EmptyChunkKeepsThePictureBeforeItAndTheStreamGoesOn) {
  RawAviOptions o;
  o.frames = 10, o.empty_frame = 4;
  const std::string path = Raw("dropped.avi", o);
  TAVIOlv r;
  ASSERT_EQ(r.Open(path), 0) << r.LastError;
  EXPECT_EQ(r.EndFrame, 10);
  Bitmap24 frame;
  // In order, then at random.
  for (int n : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 4, 9, 5, 4, 0}) {
    ASSERT_TRUE(r.GetFrame(n, frame)) << n;
    // Frame 4 repeats picture 3. In the second part of the list 4 follows 9 and later 5, so
    // repeating whatever was decoded last would show 9 or 5 instead.
    EXPECT_TRUE(frame == FixtureFrame(n == 4 ? 3 : n, o.width, o.height)) << n;
  }
}

TEST_F(AviReaderTest, HandlerCodeLowestByteFirstWithZeroBytesKept) {
  // In 0x64697678 the lowest byte is 0x78, 'x', followed by 'v', 'i' and 'd'. The strings with
  // zero bytes are built with a length, since a plain literal would end at the first zero.
  struct Case {
    uint32_t handler;
    std::string text;
  } cases[] = {
      {test::FourCC("DIVX"), "DIVX"},
      {0x64697678u, "xvid"},
      {0, std::string(4, '\0')},
      {0x00424944u, std::string("DIB\0", 4)},
  };
  int i = 0;
  for (const Case& c : cases) {
    RawAviOptions o;
    o.frames = 1, o.handler = c.handler;
    TAVIOlv r;
    // Some codes name a codec that the raw data does not use, so the text alone is compared, not
    // the result of Open.
    r.Open(Raw("fcc" + std::to_string(i++) + ".avi", o));
    EXPECT_EQ(r.FourCC, c.text);
  }
}

TEST_F(AviReaderTest, PalettedFramesGiveThePaletteColours) {
  RawAviOptions o;
  o.bits = 8, o.frames = 10, o.width = 20, o.height = 12;
  const std::string path = Raw("pal.avi", o);
  TAVIOlv r;
  ASSERT_EQ(r.Open(path), 0) << r.LastError;
  Bitmap24 frame;
  for (int n : {9, 0, 4, 5}) {
    ASSERT_TRUE(r.GetFrame(n, frame));
    EXPECT_TRUE(frame == FixtureFrame(n, 20, 12)) << n;
  }
}

TEST_F(AviReaderTest, FilesThatDoNotOpenGiveNoFramesAndNothingOfTheFileBefore) {
  RawAviOptions o;
  o.frames = 4;
  const std::string good = Raw("good.avi", o);
  const std::string text = dir_.File("text.avi");
  // A playlist that names the good AVI: a reader that followed it would open a video instead of
  // failing.
  test::WriteTextFile(text, "#EXTM3U\n" + good + "\n");
  const std::string noavi = dir_.File("riff.avi");
  // A well-formed RIFF header of another form type: the size 4 covers just "WAVE". The length 12
  // keeps the zero bytes of the size field.
  test::WriteTextFile(noavi, std::string("RIFF\x04\0\0\0WAVE", 12));
  for (const std::string& bad : {dir_.File("missing.avi"), text, noavi}) {
    TAVIOlv r;
    // The same reader holds a good video first, so anything left over from it would show below.
    ASSERT_EQ(r.Open(good), 0);
    const int32_t result = r.Open(bad);
    EXPECT_NE(result, 0) << bad;
    EXPECT_NE(result, 1) << bad;
    EXPECT_FALSE(r.LastError.empty());
    EXPECT_EQ(r.FileName, bad);
    EXPECT_EQ(r.FirstFrame, 0);
    EXPECT_EQ(r.EndFrame, 0);
    EXPECT_EQ(r.FourCC, "");
    EXPECT_DOUBLE_EQ(r.GetFrameRate(), 25.0);
    Bitmap24 keep = Untouched();
    EXPECT_FALSE(r.GetFrame(0, keep));
    EXPECT_TRUE(keep == Untouched());
    // The failed name is not tried again until another one was opened.
    EXPECT_EQ(r.Open(bad), 1);
  }
  TAVIOlv r;
  // A new reader is used because one that had just failed on this name would return 1 instead of
  // the error code.
  EXPECT_EQ(r.Open(dir_.File("missing.avi")), kAviErrFileOpen);
  EXPECT_EQ(r.LastError, "Cannot open file " + dir_.File("missing.avi"));
}

TEST_F(AviReaderTest, CloseKeepsTheNameAndAnotherNameOpensAgain) {
  RawAviOptions a, b;
  a.frames = 3;
  b.frames = 6;
  const std::string pa = Raw("a.avi", a), pb = Raw("b.avi", b);
  TAVIOlv r;
  ASSERT_EQ(r.Open(pa), 0);
  r.Close();
  EXPECT_EQ(r.FileName, pa);
  Bitmap24 frame;
  EXPECT_FALSE(r.GetFrame(0, frame));
  ASSERT_EQ(r.Open(pb), 0);
  EXPECT_EQ(r.EndFrame, 6);
  ASSERT_TRUE(r.GetFrame(5, frame));
  EXPECT_TRUE(frame == FixtureFrame(5, b.width, b.height));
  // Only the name opened last is compared: pa was opened before, but pb came in between, so this
  // is a full open with result 0.
  ASSERT_EQ(r.Open(pa), 0);
  EXPECT_EQ(r.EndFrame, 3);
}

}  // namespace
}  // namespace qv
