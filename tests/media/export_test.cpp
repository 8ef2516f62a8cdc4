// Exporting frame ranges: file names, the frame loop with its stop request and its errors, the
// numbered pictures and the AVI file with the frame size rounded up, cropped or padded, and
// resampled.
#include <gtest/gtest.h>

extern "C" {
#include <libavutil/log.h>
}

#include <functional>
#include <map>
#include <set>

#include "base/bmp_file.h"
#include "base/error.h"
#include "base/jpeg_file.h"
#include "media/avi_export.h"
#include "media/export_loop.h"
#include "media/export_names.h"
#include "tests/base/error_text.h"
#include "avi_fixture.h"
#include "writer_support.h"

namespace qv {
namespace {

using testing::ErrorText;

// A picture name swaps the chosen name's last extension for the index, padded to four digits, and
// the extension asked for. The AVI name swaps it for .AVI, but a name already ending in avi, in
// whatever case, stays as chosen. With /o/a.b.c and index 10 only .c goes, giving /o/a.b0010.BMP.
// The dot in the folder v1.2 must not be taken for the start of an extension.
TEST(ExportNames, NumberedPicturesAndTheAviName) {
  struct Case {
    const char* chosen;
    int64_t index;
    const char* bmp;
    const char* avi;
  };
  const Case cases[] = {
      {"/o/clip.bmp", 0, "/o/clip0000.BMP", "/o/clip.AVI"},
      {"/o/clip.bmp", 2, "/o/clip0002.BMP", "/o/clip.AVI"},
      {"/o/clip.jpg", 12345, "/o/clip12345.BMP", "/o/clip.AVI"},
      {"/o/clip", 7, "/o/clip0007.BMP", "/o/clip.AVI"},
      {"/o/v1.2/clip", 0, "/o/v1.2/clip0000.BMP", "/o/v1.2/clip.AVI"},
      {"/o/clip.avi", 1, "/o/clip0001.BMP", "/o/clip.avi"},
      {"/o/clip.Avi", 1, "/o/clip0001.BMP", "/o/clip.Avi"},
      {"/o/a.b.c", 10, "/o/a.b0010.BMP", "/o/a.b.AVI"},
      {"clip.bmp", 999, "clip0999.BMP", "clip.AVI"},
      {"D:\\a\\x.bmp", 3, "D:\\a\\x0003.BMP", "D:\\a\\x.AVI"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NumberedPictureName(c.chosen, c.index, ".BMP"), c.bmp) << c.chosen;
    EXPECT_EQ(AviExportName(c.chosen), c.avi) << c.chosen;
  }
  EXPECT_EQ(NumberedPictureName("/o/clip.BMP", 4, ".JPG"), "/o/clip0004.JPG");
  // Four digits are a minimum width, not a limit: 10000 keeps its five digits. A negative index
  // puts the sign before the padding.
  EXPECT_EQ(FrameIndexText(9999), "9999");
  EXPECT_EQ(FrameIndexText(10000), "10000");
  EXPECT_EQ(FrameIndexText(-1), "-0001");
}

// A clip whose frame i is a small picture of its own colour; frames listed in `unreadable`
// deliver nothing.
class FakeFrames : public ExportFrameStep {
 public:
  FakeFrames(int count, int w = 6, int h = 4) : count_(count), w_(w), h_(h) {}
  FrameShown ShowFrame(int32_t index, bool render) override {
    // Recorded before any outcome is decided, so attempts that end unreadable or overtaken count
    // too. The retry tests rely on this to count renders.
    shown.push_back({index, render});
    if (unreadable.count(index)) return FrameShown::Unreadable;
    // Another frame shown while this one rendered: a wrong picture is left.
    if (overtaken[index] > 0) {
      // Uses up one planned failure per attempt, so a frame with a count of 2 fails twice and is
      // shown on the third try.
      --overtaken[index];
      // Leaves frame 0's picture behind. A loop that ignored the Overtaken result would write it
      // under the wrong index, and comparing the written pictures would reveal that.
      picture_ = FramePicture(0);
      return FrameShown::Overtaken;
    }
    // An index past either end shows the nearest frame. The clamp needs a count of at least 1,
    // since its upper bound must not fall below 0.
    picture_ = FramePicture(std::clamp(index, 0, count_ - 1));
    return FrameShown::Shown;
  }
  // The reference stays valid, but the next ShowFrame replaces what it refers to, so a writer that
  // keeps pictures has to copy them.
  const Bitmap24& Picture() const override { return picture_; }
  Bitmap24 FramePicture(int i) const { return test::TestPicture(w_, h_, i); }

  std::vector<std::pair<int32_t, bool>> shown;
  std::set<int32_t> unreadable;
  std::map<int32_t, int> overtaken;  // how many of a frame's renders are overtaken

 private:
  int count_, w_, h_;
  Bitmap24 picture_;
};

class FakeProgress : public ExportProgress {
 public:
  void Show(int32_t first, int32_t last) override { events.push_back("show " + std::to_string(first) + ".." + std::to_string(last)); }
  bool Pump() override {
    events.push_back("pump");
    // True on exactly one call, the one whose number equals stopAfter. The default of -1 is never
    // reached because pumps counts up from 1.
    return ++pumps == stopAfter;
  }
  void Hide() override { events.push_back("hide"); }
  int stopAfter = -1;
  int pumps = 0;
  std::vector<std::string> events;
};

class RecordingWriter : public ExportWriter {
 public:
  void Write(int32_t index, const Bitmap24& picture) override {
    // Raises before anything is recorded, so the failing index does not appear in written. The
    // default of -1 matches no frame of the ranges used here.
    if (index == failAt) Raise("Cannot write file x");
    written.push_back(index);
    pictures.push_back(picture);
  }
  // Counts instead of setting a flag, so the tests can tell one close from two.
  void Close() override { ++closes; }
  int failAt = -1;
  std::vector<int32_t> written;
  std::vector<Bitmap24> pictures;
  int closes = 0;
};

TEST(ExportLoop, WritesEveryFrameOfTheRangeRenderedAndInOrder) {
  FakeFrames frames(5);
  RecordingWriter writer;
  FakeProgress progress;
  RunExportLoop(1, 3, frames, writer, progress);
  EXPECT_EQ(writer.written, (std::vector<int32_t>{1, 2, 3}));
  // Position 1 is the second picture written, which is frame 2 because the range starts at 1.
  EXPECT_EQ(writer.pictures[1], frames.FramePicture(2));
  EXPECT_EQ(frames.shown, (std::vector<std::pair<int32_t, bool>>{{1, true}, {2, true}, {3, true}}));
  // One pump per frame, between a single show and a single hide. The fake gets the range as
  // zero-based indices.
  EXPECT_EQ(progress.events, (std::vector<std::string>{"show 1..3", "pump", "pump", "pump", "hide"}));
  EXPECT_EQ(writer.closes, 1);
}

TEST(ExportLoop, ARangeThatEndsBeforeItStartsShowsAndHidesTheProgressOnly) {
  FakeFrames frames(5);
  RecordingWriter writer;
  FakeProgress progress;
  RunExportLoop(3, 1, frames, writer, progress);
  EXPECT_TRUE(writer.written.empty());
  EXPECT_TRUE(frames.shown.empty());
  EXPECT_EQ(progress.events, (std::vector<std::string>{"show 3..1", "hide"}));
  // The writer is closed even though it received no frame.
  EXPECT_EQ(writer.closes, 1);
}

TEST(ExportLoop, AStopRequestEndsTheLoopAfterTheFrameItWasWriting) {
  FakeFrames frames(5);
  RecordingWriter writer;
  FakeProgress progress;
  // The second pump asks to stop. Frames 0 and 1 are both written by then, because the loop pumps
  // after writing a frame, not before.
  progress.stopAfter = 2;
  RunExportLoop(0, 4, frames, writer, progress);
  EXPECT_EQ(writer.written, (std::vector<int32_t>{0, 1}));
  EXPECT_EQ(writer.closes, 1);
  EXPECT_EQ(progress.events.back(), "hide");
}

TEST(ExportLoop, AFrameWhoseRenderWasOvertakenIsShownAgainAndAtLastStopsTheExport) {
  {  // overtaken once: shown again, and only its own render is written
    FakeFrames frames(4);
    // Every attempt but the last is overtaken, the most that a frame can suffer and still be
    // exported.
    frames.overtaken[1] = kFrameRenderAttempts - 1;
    RecordingWriter writer;
    FakeProgress progress;
    RunExportLoop(0, 2, frames, writer, progress);
    EXPECT_EQ(writer.written, (std::vector<int32_t>{0, 1, 2}));
    EXPECT_EQ(writer.pictures[1], frames.FramePicture(1));
    // Frames 0 and 2 take one render each, and frame 1 takes all its attempts.
    EXPECT_EQ(frames.shown.size(), size_t(2 + kFrameRenderAttempts));
  }
  {  // overtaken every time: the export stops there, with what was written before kept whole
    FakeFrames frames(4);
    frames.overtaken[1] = kFrameRenderAttempts;
    RecordingWriter writer;
    FakeProgress progress;
    // The message counts frames from 1, so index 1 is reported as frame 2.
    EXPECT_EQ(ErrorText([&] { RunExportLoop(0, 2, frames, writer, progress); }),
              "Frame 2 could not be rendered: another frame was shown while it was drawn");
    EXPECT_EQ(writer.written, (std::vector<int32_t>{0}));
    // One render for frame 0 and the full number of attempts for frame 1. Frame 2 is never asked
    // for.
    EXPECT_EQ(frames.shown.size(), size_t(1 + kFrameRenderAttempts));
    EXPECT_EQ(writer.closes, 1);
    EXPECT_EQ(progress.events.back(), "hide");
  }
}

TEST(ExportLoop, AnErrorClosesTheWriterHidesTheProgressAndIsPassedOn) {
  {  // a frame that cannot be read is not written under its number
    FakeFrames frames(5);
    // Index 2 is frame 3 in the message. An unreadable frame ends the export instead of being
    // skipped, so the numbering of the written files has no gap.
    frames.unreadable = {2};
    RecordingWriter writer;
    FakeProgress progress;
    EXPECT_EQ(ErrorText([&] { RunExportLoop(0, 4, frames, writer, progress); }), "Cannot read frame 3");
    EXPECT_EQ(writer.written, (std::vector<int32_t>{0, 1}));
    EXPECT_EQ(writer.closes, 1);
    EXPECT_EQ(progress.events.back(), "hide");
  }
  {  // a file that cannot be written
    FakeFrames frames(5);
    RecordingWriter writer;
    // Here the frame renders well and the writer itself raises. The loop must still close the
    // writer and hide the progress before the error reaches the caller.
    writer.failAt = 1;
    FakeProgress progress;
    EXPECT_EQ(ErrorText([&] { RunExportLoop(0, 4, frames, writer, progress); }), "Cannot write file x");
    EXPECT_EQ(writer.written, (std::vector<int32_t>{0}));
    EXPECT_EQ(writer.closes, 1);
    EXPECT_EQ(progress.events.back(), "hide");
  }
}

TEST(ExportPictures, NumberedBmpFilesHoldTheFramesAndNothingElseIsLeft) {
  test::TempDir dir;
  FakeFrames frames(3);
  FakeProgress progress;
  PictureSequenceWriter writer(dir.File("clip.bmp"), PictureSequenceWriter::Format::Bmp);
  RunExportLoop(0, 2, frames, writer, progress);
  // The whole folder listing is compared, so a leftover temporary file would fail the test just as
  // a missing picture would.
  EXPECT_EQ(test::FolderEntries(dir.path()),
            (std::vector<std::string>{"clip0000.BMP", "clip0001.BMP", "clip0002.BMP"}));
  // BMP stores the pixels without loss, so the files must give back exactly the frames. The writer
  // object still exists here, so the files have to be complete once the loop has ended.
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(ReadBmpFile(dir.File("clip000" + std::to_string(i) + ".BMP")), frames.FramePicture(i));
}

TEST(ExportPictures, AStopAfterTheSecondFrameLeavesTwoWholeFiles) {
  for (auto format : {PictureSequenceWriter::Format::Bmp, PictureSequenceWriter::Format::Jpg}) {
    test::TempDir dir;
    FakeFrames frames(5, 16, 16);
    FakeProgress progress;
    progress.stopAfter = 2;
    PictureSequenceWriter writer(dir.File("take"), format);
    RunExportLoop(0, 4, frames, writer, progress);
    const char* ext = format == PictureSequenceWriter::Format::Bmp ? ".BMP" : ".JPG";
    EXPECT_EQ(test::FolderEntries(dir.path()),
              (std::vector<std::string>{std::string("take0000") + ext, std::string("take0001") + ext}));
    // JPEG loses detail, so the files are only checked for being readable to the end, not for
    // equal pixels.
    for (const std::string& name : test::FolderEntries(dir.path()))
      EXPECT_NO_THROW(ReadPictureFile(dir.File(name))) << name;
  }
}

// The number of colour components in a baseline JPEG's frame header.
int JpegComponents(const std::vector<uint8_t>& jpeg) {
  // Looks for the FF C0 marker, starting behind the two-byte start marker. From the marker, the
  // component count lies 9 bytes on: 2 for the marker, 2 for the length, 1 for the precision and 4
  // for height and width. The loop bound keeps that byte inside the data.
  for (size_t i = 2; i + 9 < jpeg.size(); ++i)
    if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xC0) return jpeg[i + 9];
  return -1;
}

TEST(ExportPictures, JpegFilesTakeTheQualityAndTheGreySwitch) {
  test::TempDir dir;
  FakeFrames frames(1, 64, 48);
  FakeProgress progress;
  auto write = [&](const std::string& name, int quality, bool grey) {
    PictureSequenceWriter writer(dir.File(name), PictureSequenceWriter::Format::Jpg, quality, grey);
    RunExportLoop(0, 0, frames, writer, progress);
    // The single frame has index 0, so fine.jpg is written as fine0000.JPG.
    return test::FileBytes(dir.File(name.substr(0, name.find('.')) + "0000.JPG"));
  };
  const std::vector<uint8_t> fine = write("fine.jpg", 97, false);
  const std::vector<uint8_t> coarse = write("coarse.jpg", 10, false);
  const std::vector<uint8_t> grey = write("grey.jpg", 97, true);
  // Both files hold the same picture, so the difference in size comes from the quality alone.
  EXPECT_GT(fine.size(), coarse.size());
  EXPECT_EQ(JpegComponents(fine), 3);
  EXPECT_EQ(JpegComponents(grey), 1);
  const Bitmap24 back = DecodeJpeg(grey.data(), grey.size());
  EXPECT_EQ(back.pixel(5, 5) & 0xFF, (back.pixel(5, 5) >> 8) & 0xFF);  // grey: red = green
}

TEST(ExportPictures, AFileThatCannotBeCreatedStopsTheExportWithItsName) {
  test::TempDir dir;
  FakeFrames frames(2);
  FakeProgress progress;
  const std::string chosen = dir.File("missing/clip.bmp");
  // Creating the writer does not raise although the folder is absent. The error comes with the
  // first frame and names the numbered file, not the name chosen.
  PictureSequenceWriter writer(chosen, PictureSequenceWriter::Format::Bmp);
  EXPECT_EQ(ErrorText([&] { RunExportLoop(0, 1, frames, writer, progress); }),
            "Cannot create file " + dir.File("missing/clip0000.BMP"));
  EXPECT_EQ(progress.events.back(), "hide");
}

TEST(AviExportSettings, FrameRateToScale) {
  // The scale is the frame time in microseconds, rounded to a whole number: 1000000 / 25 = 40000,
  // and 1000000 / 29.97 = 33366.7 gives 33367.
  EXPECT_EQ(AviScaleForFrameRate(25), 40000);
  EXPECT_EQ(AviScaleForFrameRate(29.97L), 33367);
  EXPECT_EQ(AviScaleForFrameRate(29.97002997003L), 33367);
  EXPECT_EQ(AviScaleForFrameRate(1000000), 1);
  EXPECT_EQ(AviScaleForFrameRate(0.000466L), 2145922747);  // still fits in 32 bits
  EXPECT_EQ(AviScaleForFrameRate(400000), 2);  // 2.5 microseconds: a tie goes to the even number
  EXPECT_EQ(ErrorText([] { AviScaleForFrameRate(0); }), "Floating point division by zero");
  // A rate of 0.0001 would need a scale of 10000000000, too big for 32 bits. 1000000.5 is refused
  // although its quotient would round to 1.
  for (long double refused : {-1.0L, -25.0L, 1000000.5L, 1e9L, 0.0001L})
    EXPECT_NE(ErrorText([&] { AviScaleForFrameRate(refused); }).find("frame rate"), std::string::npos)
        << double(refused);
}

TEST(AviExportSettings, FrameSidesRoundUpToTheirMultiples) {
  EXPECT_EQ(RoundUpToMultiple(720, 16, "width multiple"), 720);
  EXPECT_EQ(RoundUpToMultiple(576, 16, "height multiple"), 576);
  EXPECT_EQ(RoundUpToMultiple(721, 4, "width multiple"), 724);
  EXPECT_EQ(RoundUpToMultiple(577, 2, "height multiple"), 578);
  EXPECT_EQ(RoundUpToMultiple(5, 1, "width multiple"), 5);
  // A multiple of zero has its own message, different from the one for negative multiples.
  EXPECT_EQ(ErrorText([] { RoundUpToMultiple(721, 0, "width multiple"); }), "Division by zero");
  EXPECT_EQ(ErrorText([] { RoundUpToMultiple(720, -4, "width multiple"); }),
            "The width multiple -4 is not valid: it must be 1 or more");
  // The rounded side would be 2147483647, and adding multiple - 1 to 721 in 32 bits on the way
  // there would overflow. The call must refuse it instead.
  EXPECT_NE(ErrorText([] { RoundUpToMultiple(721, 2147483647, "width multiple"); }).find("too large"),
            std::string::npos);
}

TEST(AviExportSettings, CropOrPadKeepsThePictureAtTheTopLeft) {
  const Bitmap24 picture = test::TestPicture(9, 7, 0);
  Bitmap24 out;
  CropOrPad(picture, 12, 8, out);
  ASSERT_EQ(out.width(), 12);
  ASSERT_EQ(out.height(), 8);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 12; ++x)
      EXPECT_EQ(out.pixel(x, y), x < 9 && y < 7 ? picture.pixel(x, y) : 0u) << x << "," << y;
  // The same output bitmap is used again, still holding the padded 12 x 8 picture, so old contents
  // must not show through.
  CropOrPad(picture, 5, 3, out);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x) EXPECT_EQ(out.pixel(x, y), picture.pixel(x, y));
}

class AviExport : public ::testing::Test {
 protected:
  void SetUp() override { av_log_set_level(AV_LOG_ERROR); }
  // An uncompressed AVI writer opened for frames of w x h.
  std::unique_ptr<TAVICompressor> Open(const std::string& name, int w, int h) {
    TAVIOptions o;
    InitAVIOptions(o);
    o.Width = w;
    o.Height = h;
    o.Scale = 40000;
    // Without compression the decoded frames can be compared with the source pixel by pixel.
    o.Compress = false;
    auto avi = std::make_unique<TAVICompressor>();
    // A failed open is noted but does not end the helper: the fatal ASSERT macros cannot be used
    // in a function that returns a value.
    EXPECT_EQ(avi->Open(name, o), 0) << avi->LastError();
    return avi;
  }
  test::TempDir dir;
};

TEST_F(AviExport, FramesArePaddedToTheRoundedSizeAndAStopLeavesACompleteFile) {
  FakeFrames frames(5, 13, 9);
  FakeProgress progress;
  progress.stopAfter = 2;
  // 13 rounds up to 16 and 9 to 10, so three columns and one row of padding are added.
  const int w = RoundUpToMultiple(13, 4, "width multiple"), h = RoundUpToMultiple(9, 2, "height multiple");
  AviExportWriter writer(Open(dir.File("clip.AVI"), w, h), w, h, std::nullopt);
  RunExportLoop(0, 4, frames, writer, progress);
  // The writer is still alive here, so the file must have been completed by the loop's close, not
  // by the destructor.
  const test::DecodedAvi avi = test::DecodeAvi(dir.File("clip.AVI"));
  ASSERT_TRUE(avi.ok) << avi.why;
  EXPECT_EQ(avi.width, 16);
  EXPECT_EQ(avi.height, 10);
  ASSERT_EQ(avi.frames.size(), 2u);
  for (int i = 0; i < 2; ++i) {
    Bitmap24 expected;
    CropOrPad(frames.FramePicture(i), 16, 10, expected);
    EXPECT_EQ(avi.frames[size_t(i)], expected) << i;
  }
  EXPECT_EQ(test::FolderEntries(dir.path()), (std::vector<std::string>{"clip.AVI"}));
}

TEST_F(AviExport, ALargerPictureLosesItsRightAndBottomParts) {
  FakeFrames frames(1, 20, 12);
  FakeProgress progress;
  // The 20 x 12 frames meet a 16 x 10 file, so four columns and two rows are cut off.
  AviExportWriter writer(Open(dir.File("cut.avi"), 16, 10), 16, 10, std::nullopt);
  RunExportLoop(0, 0, frames, writer, progress);
  const test::DecodedAvi avi = test::DecodeAvi(dir.File("cut.avi"));
  ASSERT_EQ(avi.frames.size(), 1u);
  Bitmap24 expected;
  CropOrPad(frames.FramePicture(0), 16, 10, expected);
  EXPECT_EQ(avi.frames[0], expected);
}

TEST_F(AviExport, ResampledFramesHaveTheOutputSizeAndTheLanczosPicture) {
  FakeFrames frames(2, 720, 576);
  FakeProgress progress;
  // The file is opened with the output size, while the writer's own width and height give the size
  // before resampling. They equal the picture's size here, so nothing is cropped or padded and the
  // expected frame is the plain resampled picture.
  AviExportWriter writer(Open(dir.File("small.avi"), 384, 288), 720, 576, std::pair{384, 288});
  RunExportLoop(0, 1, frames, writer, progress);
  const test::DecodedAvi avi = test::DecodeAvi(dir.File("small.avi"));
  ASSERT_TRUE(avi.ok) << avi.why;
  ASSERT_EQ(avi.frames.size(), 2u);
  EXPECT_EQ(avi.width, 384);
  EXPECT_EQ(avi.height, 288);
  for (int i = 0; i < 2; ++i) EXPECT_EQ(avi.frames[size_t(i)], ResampleLanczos3(frames.FramePicture(i), 384, 288));
}

TEST_F(AviExport, AFailedWriteIsReported) {
  FakeFrames frames(2, 16, 10);
  FakeProgress progress;
  auto avi = Open(dir.File("x.avi"), 16, 10);
  avi->Close();  // a writer that is no longer open cannot take frames
  // Ownership of the compressor passes to the writer, so avi is empty from here on.
  AviExportWriter writer(std::move(avi), 16, 10, std::nullopt);
  EXPECT_EQ(ErrorText([&] { RunExportLoop(0, 1, frames, writer, progress); }), "The AVI file is not open");
}

}  // namespace
}  // namespace qv
