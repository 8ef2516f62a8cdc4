// The current frame's picture, through a fake video reader and small picture files.
#include "editor/current_frame.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <fstream>

#include "base/bmp_file.h"
#include "base/error.h"
#include "editor/session.h"

namespace qv {
namespace {

// A video reader whose frame i of video V is a 2x1 picture coloured (i, length of V, 7).
class FakeVideo : public FrameSource {
 public:
  void Open(const std::string& path) override {
    opens.push_back(path);
    name_ = path;
    open_ = path.find("broken") == std::string::npos;
  }
  bool IsOpen() const override { return open_; }
  std::string ReaderFileName() const override { return name_; }
  int32_t FrameCount() const override { return open_ ? 3 : 0; }
  double FrameRate() const override { return 30000.0 / 1001.0; }
  bool ReadFrame(int32_t index, Bitmap24& out) override {
    reads.push_back(index);
    if (!open_ || index < 0 || index >= 3) return false;
    out = Bitmap24(2, 1);
    out.fill(MakeColor(uint8_t(index), uint8_t(name_.size()), 7));
    return true;
  }
  std::string LastError() const override { return open_ ? "" : "broken"; }

  std::vector<std::string> opens;
  std::vector<int32_t> reads;

 private:
  std::string name_;
  bool open_ = false;
};

struct RecordingHost : CurrentFrameHost {
  void SetFrameRateText(const std::string& text) override { rates.push_back(text); }
  void PictureChanged() override { ++repaints; }
  std::vector<std::string> rates;
  int repaints = 0;
};

class CurrentFrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto fake = std::make_unique<FakeVideo>();
    video = fake.get();
    s.ReplaceFrameSource(1, std::move(fake));
    s.VideoImportMethod = 1;
  }
  void SetList(std::vector<std::string> list) {
    s.Model.FrameList = std::move(list);
    s.Model.SetFrameCount(int32_t(s.Model.FrameList.size()));
  }
  std::string Picture(const std::string& name, Color c) {
    Bitmap24 b(3, 2);
    b.fill(c);
    const std::string path = dir.path().toStdString() + "/" + name;
    WriteBmpFile(path, b);
    return path;
  }
  Color Shown() const { return s.ShownPicture.pixel(0, 0); }

  QTemporaryDir dir;
  EditorSession s{"/nowhere/"};
  FakeVideo* video = nullptr;
  RecordingHost host;
};

TEST_F(CurrentFrameTest, NothingHappensWithoutFrames) {
  EXPECT_FALSE(LoadCurrentFrameImage(s, 0, host));
  EXPECT_EQ(host.repaints, 0);
  EXPECT_TRUE(video->opens.empty());
}

TEST_F(CurrentFrameTest, VideoEntriesReadTheirFrameAndReopenOnlyForAnotherVideo) {
  SetList({"/v/a.mp4/1", "/v/a.mp4/3", "/v/bb.mp4/2"});
  ASSERT_TRUE(LoadCurrentFrameImage(s, 0, host));
  EXPECT_EQ(Shown(), MakeColor(0, 8, 7));  // frame 0 of /v/a.mp4 (8 characters)
  ASSERT_TRUE(LoadCurrentFrameImage(s, 1, host));
  EXPECT_EQ(Shown(), MakeColor(2, 8, 7));
  EXPECT_EQ(video->opens, (std::vector<std::string>{"/v/a.mp4"}));  // not reopened
  ASSERT_TRUE(LoadCurrentFrameImage(s, 2, host));
  EXPECT_EQ(Shown(), MakeColor(1, 9, 7));
  EXPECT_EQ(video->opens, (std::vector<std::string>{"/v/a.mp4", "/v/bb.mp4"}));
  EXPECT_EQ(s.OpenVideoName, "/v/bb.mp4");
  EXPECT_EQ(host.rates, (std::vector<std::string>(3, "29.97002997003")));
  EXPECT_EQ(host.repaints, 3);
}

TEST_F(CurrentFrameTest, AFrameThatIsNotDeliveredLeavesThePictureAsItWas) {
  SetList({"/v/a.mp4/1", "/v/broken.mp4/1", "/v/a.mp4/9"});
  ASSERT_TRUE(LoadCurrentFrameImage(s, 0, host));
  const Bitmap24 before = s.ShownPicture;
  EXPECT_FALSE(LoadCurrentFrameImage(s, 1, host));  // the video does not open
  EXPECT_EQ(s.ShownPicture, before);
  EXPECT_FALSE(LoadCurrentFrameImage(s, 2, host));  // past the clip's end
  EXPECT_EQ(s.ShownPicture, before);
}

TEST_F(CurrentFrameTest, TheSessionKeepsWhetherTheLastLoadingDeliveredItsPicture) {
  SetList({"/v/a.mp4/1", "/v/broken.mp4/1", dir.path().toStdString() + "/missing.bmp"});
  LoadCurrentFrameImage(s, 0, host);
  EXPECT_TRUE(s.FrameDelivered);
  LoadCurrentFrameImage(s, 1, host);
  EXPECT_FALSE(s.FrameDelivered);
  LoadCurrentFrameImage(s, 0, host);
  EXPECT_THROW(LoadCurrentFrameImage(s, 2, host), Error);
  EXPECT_FALSE(s.FrameDelivered);
}

TEST_F(CurrentFrameTest, PictureEntriesAndEntriesThatAreNoFrameReference) {
  const std::string red = Picture("red.bmp", MakeColor(255, 0, 0));
  const std::string upper = Picture("BLUE.BMP", MakeColor(0, 0, 255));
  SetList({red, upper, "/v/a.mp4/abc", "/v/a.mp4/", dir.path().toStdString() + "/missing.bmp"});
  ASSERT_TRUE(LoadCurrentFrameImage(s, 0, host));
  EXPECT_EQ(Shown(), MakeColor(255, 0, 0));
  ASSERT_TRUE(LoadCurrentFrameImage(s, 1, host));
  EXPECT_EQ(Shown(), MakeColor(0, 0, 255));
  // Text after the last "/" that is not all digits: a picture path without an extension.
  EXPECT_FALSE(LoadCurrentFrameImage(s, 2, host));
  EXPECT_FALSE(LoadCurrentFrameImage(s, 3, host));
  EXPECT_EQ(Shown(), MakeColor(0, 0, 255));
  EXPECT_TRUE(video->opens.empty());
  EXPECT_THROW(LoadCurrentFrameImage(s, 4, host), Error);
  EXPECT_EQ(Shown(), MakeColor(0, 0, 255));
}

// Preview, Render Frame and the export read the current frame again and again: the frame bitmap
// still holds it, so it is copied, never read again, and the copy is the clean frame.
TEST_F(CurrentFrameTest, ARepeatedReadCopiesTheFrameTheFrameBitmapHolds) {
  const std::string clip = dir.path().toStdString() + "/clip.mp4";  // the fake reads no bytes
  std::ofstream(clip) << "one";
  SetList({clip + "/1", clip + "/2"});
  ASSERT_TRUE(LoadCurrentFrameImage(s, 0, host));
  const Bitmap24 frame0 = s.ShownPicture;
  s.ShownPicture.fill(MakeColor(255, 255, 255));  // a render drew over it
  ASSERT_TRUE(LoadCurrentFrameImage(s, 0, host));
  EXPECT_EQ(s.ShownPicture, frame0);
  EXPECT_EQ(video->reads, (std::vector<int32_t>{0}));
  EXPECT_EQ(host.rates.size(), 2u);  // the frame rate is shown again as well
  EXPECT_EQ(host.repaints, 2);

  // One frame is held: another one in between means a read.
  ASSERT_TRUE(LoadCurrentFrameImage(s, 1, host));
  ASSERT_TRUE(LoadCurrentFrameImage(s, 0, host));
  EXPECT_EQ(video->reads, (std::vector<int32_t>{0, 1, 0}));
  // A changed file is read again.
  std::ofstream(clip) << "changed";
  ASSERT_TRUE(LoadCurrentFrameImage(s, 0, host));
  EXPECT_EQ(video->reads, (std::vector<int32_t>{0, 1, 0, 0}));
  // So is the same frame through another import method.
  auto other = std::make_unique<FakeVideo>();
  FakeVideo* method2 = other.get();
  s.ReplaceFrameSource(2, std::move(other));
  s.VideoImportMethod = 2;
  ASSERT_TRUE(LoadCurrentFrameImage(s, 0, host));
  EXPECT_EQ(method2->reads, (std::vector<int32_t>{0}));
}

TEST_F(CurrentFrameTest, ARepeatedPictureIsTheOneOnDisk) {
  const std::string path = Picture("frame.bmp", MakeColor(255, 0, 0));
  SetList({path});
  ASSERT_TRUE(LoadCurrentFrameImage(s, 0, host));
  s.ShownPicture.fill(MakeColor(1, 2, 3));
  ASSERT_TRUE(LoadCurrentFrameImage(s, 0, host));
  EXPECT_EQ(Shown(), MakeColor(255, 0, 0));
  Picture("frame.bmp", MakeColor(0, 0, 255));  // the same name and size, another picture
  ASSERT_TRUE(LoadCurrentFrameImage(s, 0, host));
  EXPECT_EQ(Shown(), MakeColor(0, 0, 255));
}

TEST_F(CurrentFrameTest, AFrameWithoutItsEntryIsAListError) {
  SetList({"a.bmp"});
  s.Model.SetFrameCount(3);  // the list was shortened and OK not pressed
  try {
    LoadCurrentFrameImage(s, 2, host);
    FAIL() << "no error";
  } catch (const Error& e) {
    EXPECT_STREQ(e.what(), "List index out of bounds (2)");
  }
}

}  // namespace
}  // namespace qv
