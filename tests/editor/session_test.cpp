// The editing session's commands, without a window.
#include "editor/session.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <fstream>

#include "base/error.h"
#include "model/project_file.h"

namespace qv {
namespace {

// Runs the commands of an EditorSession against project files in a temporary folder and checks the
// session state they leave behind. ProjectBytes serialises a small project in memory, Write puts
// the bytes on disk, and Open then loads them into the session under test. Tests look at the
// model, the undo list and ProjectChanged together, because a command that fails has to leave them
// as they were. The fixture is built anew for each test, so no state carries over.
class SessionTest : public ::testing::Test {
 protected:
  std::string Path(const std::string& name) const { return dir.path().toStdString() + "/" + name; }
  void Write(const std::string& name, const std::string& bytes) const {
    std::ofstream(Path(name), std::ios::binary) << bytes;
  }
  // A project of `frames` frames with two layers; layer 1 of each frame has Width1 = width.
  static std::string ProjectBytes(int32_t frames, int32_t width, const EditorSettings& settings = {}) {
    // Frames and layers have to exist before the loop, which dereferences what Record returns;
    // Record gives null where there is no such layer.
    Project p;
    p.LayerCount = 2;
    p.SetFrameCount(frames);
    SetLayerCount(p, 2);
    for (int32_t f = 0; f < frames; ++f) {
      p.FrameList.push_back("f" + std::to_string(f) + ".bmp");
      p.Record(f, 1)->Width1 = width;
    }
    return WriteProject(p, settings);
  }

  QTemporaryDir dir;
  EditorSession s{"/nowhere/"};
};

TEST_F(SessionTest, StartsAsTheMainWindowCreatesIt) {
  EXPECT_EQ(s.PictureFolder, "/nowhere/picts/");
  EXPECT_EQ(s.Picts.Path(), "/nowhere/picts");
  EXPECT_FALSE(s.Rendering);
  EXPECT_EQ(s.Model.LayerCount, 10);
  EXPECT_EQ(s.Model.FrameCount, 0);
  // An undo list with nothing pushed already has size 1, so later tests read 1 as cleared and 2 as
  // one stored step.
  EXPECT_EQ(s.Undo.Size(), 1u);
  EXPECT_FALSE(s.ProjectChanged);
  for (int method : {0, 1, 2}) EXPECT_NE(s.FrameSourceFor(method), nullptr) << method;
  EXPECT_EQ(s.FrameSourceFor(3), nullptr);
  EXPECT_EQ(s.FrameSourceFor(-1), nullptr);
}

TEST_F(SessionTest, OpenReplacesTheProjectAndHandsBackItsSettings) {
  EditorSettings settings;
  settings.KeyframeEditing = 1;
  settings.MoveImageX = -20;
  settings.AAFactor = 3;
  Write("p.qvt", ProjectBytes(3, 7, settings));
  s.Undo.PushBeforeStore(s.Model, 0, 0);  // nothing there yet: no entry
  EXPECT_EQ(s.Undo.Size(), 1u);

  const OpenOutcome outcome = s.Open(Path("p.qvt"));
  EXPECT_FALSE(outcome.MediaFile);
  ASSERT_TRUE(outcome.Settings.has_value());
  EXPECT_EQ(*outcome.Settings, settings);
  EXPECT_EQ(s.Model.FrameCount, 3);
  EXPECT_EQ(s.Model.LayerCount, 2);
  EXPECT_EQ(s.Model.FrameList, (std::vector<std::string>{"f0.bmp", "f1.bmp", "f2.bmp"}));
  EXPECT_EQ(s.Model.Record(2, 1)->Width1, 7);
  EXPECT_FALSE(s.ProjectChanged);  // opening is no change
}

TEST_F(SessionTest, ADamagedFileChangesNothing) {
  Write("good.qvt", ProjectBytes(4, 9));
  s.Open(Path("good.qvt"));
  // Raises the undo size to 2, so a failed Open that cleared the list would show.
  s.Undo.PushBeforeStore(s.Model, 3, 1);
  s.CurrentColorSource = "c.bmp";
  const Project before = s.Model;
  const std::string damaged = ProjectBytes(6, 1);
  // The cuts run from an empty file to one just three bytes short. The last fails only near the
  // end of the data, so Open may not touch the session before the whole file has been read. The
  // uncut project has 6 frames, so a partial load would show against the 4 expected.
  for (size_t cut : {size_t(0), size_t(3), size_t(40), damaged.size() - 3}) {
    SCOPED_TRACE(cut);
    Write("bad.qvt", damaged.substr(0, cut));
    EXPECT_THROW(s.Open(Path("bad.qvt")), Error);
    EXPECT_EQ(s.Model.Timeline, before.Timeline);
    EXPECT_EQ(s.Model.FrameCount, 4);
    EXPECT_EQ(s.Model.FrameList, before.FrameList);
    EXPECT_EQ(s.Undo.Size(), 2u);
    EXPECT_EQ(s.CurrentColorSource, "c.bmp");
  }
  EXPECT_THROW(s.Open(Path("missing.qvt")), Error);
  EXPECT_EQ(s.Model.FrameCount, 4);
}

TEST_F(SessionTest, MediaFilesGoToTheFrameListWithoutReadingThem) {
  for (const char* name : {"clip.AVI", "a.bmp", "s.avs", "x.Jpg"}) {
    // Reset on each round, or the true left by the previous name would satisfy the check below.
    s.ExternalAdd = false;
    const OpenOutcome outcome = s.Open(Path(name));  // no such file: it is not read here
    EXPECT_TRUE(outcome.MediaFile) << name;
    EXPECT_TRUE(s.ExternalAdd);
    EXPECT_EQ(s.ExternalAddFileName, Path(name));
  }
}

TEST_F(SessionTest, NewEmptiesTheTimelineKeepsTheListAndMarksTheChange) {
  Write("p.qvt", ProjectBytes(5, 3));
  s.Open(Path("p.qvt"));
  s.Undo.PushBeforeStore(s.Model, 1, 1);
  s.NewProject();
  EXPECT_EQ(s.Model.FrameCount, 0);
  EXPECT_TRUE(s.Model.Timeline.empty());
  // The 2 comes from the opened file; a new session starts with 10, so NewProject keeps the
  // current count.
  EXPECT_EQ(s.Model.LayerCount, 2);
  EXPECT_EQ(s.Model.FrameList.size(), 5u);
  EXPECT_EQ(s.Undo.Size(), 1u);
  EXPECT_TRUE(s.ProjectChanged);
}

// The Settings tab as Save as reads it.
struct FakeSettings : SettingsFields {
  bool keyframes = true, aa = false;
  std::string x = "-20", y = "7", factor = "3";
  // Logs the order of the reads. It is mutable because the getters are const; each one uses the
  // comma operator to log its name and then return its value.
  mutable std::vector<std::string> read;
  bool KeyframeEditing() const override { return read.push_back("keyframes"), keyframes; }
  std::string MoveImageXText() const override { return read.push_back("x"), x; }
  std::string MoveImageYText() const override { return read.push_back("y"), y; }
  bool AntiAliasing() const override { return read.push_back("aa"), aa; }
  std::string AAFactorText() const override { return read.push_back("factor"), factor; }
};

TEST_F(SessionTest, SaveAsWritesWhatOpenReadsBack) {
  Write("p.qvt", ProjectBytes(2, 5));
  s.Open(Path("p.qvt"));
  FakeSettings fields;
  s.SaveAs(Path("out.qvt"), fields);
  EXPECT_EQ(fields.read, (std::vector<std::string>{"keyframes", "x", "y", "aa", "factor"}));
  // A second session can know these values only from the written file.
  EditorSession other("/nowhere/");
  const OpenOutcome outcome = other.Open(Path("out.qvt"));
  EXPECT_EQ(other.Model.Timeline, s.Model.Timeline);
  EXPECT_EQ(other.Model.FrameList, s.Model.FrameList);
  ASSERT_TRUE(outcome.Settings);
  EXPECT_EQ(outcome.Settings->KeyframeEditing, 1);
  EXPECT_EQ(outcome.Settings->MoveImageX, -20);
  EXPECT_EQ(outcome.Settings->MoveImageY, 7);
  EXPECT_EQ(outcome.Settings->AAFactor, 3);
}

TEST_F(SessionTest, SaveAsWithABadNumberWritesNothing) {
  FakeSettings fields;
  fields.y = "abc";
  try {
    s.SaveAs(Path("out.qvt"), fields);
    FAIL() << "no error";
  } catch (const Error& e) {
    EXPECT_STREQ(e.what(), "'abc' is not a valid integer value");
  }
  // The list ends at "y": each text is converted before the next field is asked for, so "abc"
  // throws before "aa" and "factor" are read. The output file must not have been created by then
  // either.
  EXPECT_EQ(fields.read, (std::vector<std::string>{"keyframes", "x", "y"}));
  EXPECT_FALSE(std::ifstream(Path("out.qvt")).good());
}

TEST_F(SessionTest, LayerCountBounds) {
  Write("p.qvt", ProjectBytes(3, 4));
  s.Open(Path("p.qvt"));
  // One step outside each end of the accepted range; 0 itself is valid, as the end of this test
  // shows.
  for (int32_t count : {-1, kMaxLayerCount + 1}) {
    EXPECT_THROW(s.SetLayerCount(count), Error) << count;
    EXPECT_EQ(s.Model.LayerCount, 2);
    EXPECT_FALSE(s.ProjectChanged);
  }
  s.SetLayerCount(5);
  EXPECT_TRUE(s.ProjectChanged);
  EXPECT_EQ(s.Model.LayerCount, 5);
  for (const tretegframe& frame : s.Model.Timeline) EXPECT_EQ(frame.Layers.size(), 5u);
  EXPECT_EQ(s.Model.Record(2, 1)->Width1, 4);  // records that stay keep their values
  s.SetLayerCount(0);
  // With no layers even frame 0 has no record, so code calling Record must be ready for null.
  EXPECT_EQ(s.Model.Record(0, 0), nullptr);
}

}  // namespace
}  // namespace qv
