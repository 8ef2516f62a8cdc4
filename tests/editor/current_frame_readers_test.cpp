// The current frame's picture through the real readers of every import method, on small video
// files made by the test.
#include <gtest/gtest.h>

#include <cstdio>

#include "base/bmp_file.h"
#include "base/error.h"
#include "editor/current_frame.h"
#include "editor/session.h"
#include "tests/media/avi_fixture.h"

extern "C" {
#include <libavutil/log.h>
}

namespace qv {
namespace {

using test::FixtureFrame;

struct RecordingHost : CurrentFrameHost {
  void SetFrameRateText(const std::string& text) override { rates.push_back(text); }
  void PictureChanged() override { ++repaints; }
  std::vector<std::string> rates;
  int repaints = 0;
};

class CurrentFrameReadersTest : public ::testing::TestWithParam<int32_t> {
 protected:
  void SetUp() override {
    av_log_set_level(AV_LOG_QUIET);
    s.VideoImportMethod = GetParam();
  }
  std::string Raw(const std::string& name, int width, int frames, uint32_t rate = 25, uint32_t scale = 1) {
    test::RawAviOptions o;
    o.width = width, o.height = 8, o.frames = frames, o.rate = rate, o.scale = scale;
    test::WriteRawAvi(dir.File(name), o);
    return dir.File(name);
  }
  void SetList(std::vector<std::string> list) {
    s.Model.FrameList = std::move(list);
    s.Model.SetFrameCount(int32_t(s.Model.FrameList.size()));
  }
  bool Load(int32_t position) { return LoadCurrentFrameImage(s, position, host); }

  test::TempDir dir;
  EditorSession s{"/nowhere/"};
  RecordingHost host;
};

TEST_P(CurrentFrameReadersTest, TheEntrysFrameWithItsExactColours) {
  const std::string v = Raw("V.avi", 12, 3);
  SetList({v + "/1", v + "/3", v + "/2"});
  for (int32_t position : {0, 1, 2}) {
    ASSERT_TRUE(Load(position)) << position;
    const int frame = position == 0 ? 0 : position == 1 ? 2 : 1;
    EXPECT_TRUE(s.ShownPicture == FixtureFrame(frame, 12, 8)) << position;
  }
  EXPECT_EQ(host.rates, std::vector<std::string>(3, "25"));
  EXPECT_EQ(host.repaints, 3);
  EXPECT_EQ(s.OpenVideoName, v);
}

// The reader stays open while the entries name the same video: a file put in its place is not
// seen until another video was opened in between.
TEST_P(CurrentFrameReadersTest, TheSameVideoIsNotOpenedAgainAnotherOneIs) {
  const std::string v = Raw("V.avi", 12, 3);
  const std::string w = Raw("W.avi", 20, 2);
  const std::string replacement = Raw("new.avi", 16, 3);
  SetList({v + "/1", v + "/2", w + "/1", v + "/2"});
  ASSERT_TRUE(Load(0));
  ASSERT_EQ(std::rename(replacement.c_str(), v.c_str()), 0);
  ASSERT_TRUE(Load(1));
  EXPECT_TRUE(s.ShownPicture == FixtureFrame(1, 12, 8));  // still the video that was opened
  ASSERT_TRUE(Load(2));
  EXPECT_TRUE(s.ShownPicture == FixtureFrame(0, 20, 8));
  EXPECT_EQ(s.OpenVideoName, w);
  ASSERT_TRUE(Load(3));
  EXPECT_TRUE(s.ShownPicture == FixtureFrame(1, 16, 8));  // opened again: the new file
}

TEST_P(CurrentFrameReadersTest, ABrokenEntryAfterAGoodOneLeavesThePicture) {
  const std::string v = Raw("V.avi", 12, 3);
  test::WriteTextFile(dir.File("broken.avi"), "not a video");
  SetList({v + "/1", dir.File("broken.avi") + "/1", v + "/9", v + "/0", dir.File("missing.bmp"), v + "/abc"});
  ASSERT_TRUE(Load(0));
  const Bitmap24 shown = s.ShownPicture;
  for (int32_t position : {1, 2, 3, 5}) {
    // Through the temporary file, a frame the video does not have is a file that cannot be read.
    if (GetParam() == 2 && (position == 2 || position == 3)) {
      EXPECT_THROW(Load(position), Error) << position;
    } else {
      EXPECT_FALSE(Load(position)) << position;
    }
    EXPECT_TRUE(s.ShownPicture == shown) << position;
  }
  EXPECT_THROW(Load(4), Error);
  EXPECT_TRUE(s.ShownPicture == shown);
  // The frame itself is read again afterwards.
  ASSERT_TRUE(Load(0));
  EXPECT_TRUE(s.ShownPicture == FixtureFrame(0, 12, 8));
}

TEST_P(CurrentFrameReadersTest, TheFrameRateText) {
  const std::string ntsc = Raw("ntsc.avi", 8, 3, 30000, 1001);
  SetList({ntsc + "/2"});
  ASSERT_TRUE(Load(0));
  EXPECT_EQ(host.rates, std::vector<std::string>{"29.97002997003"});
}

INSTANTIATE_TEST_SUITE_P(Methods, CurrentFrameReadersTest, ::testing::Values(0, 1, 2),
                         [](const auto& info) { return "Method" + std::to_string(info.param); });

}  // namespace
}  // namespace qv
