// The record being edited, and the Edit menu's Undo, Copy and Paste without a window.
#include "editor/edit_commands.h"

#include <gtest/gtest.h>

#include "base/error.h"
#include "editor/current_record.h"
#include "editor/session.h"

namespace qv {
namespace {

class EditCommandsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    s.Model.SetFrameCount(4);
    SetLayerCount(s.Model, 3);
  }
  tframe& Rec(int32_t f, int32_t l) { return *s.Model.Record(f, l); }
  EditorSession s{"/nowhere/"};
};

TEST_F(EditCommandsTest, CurrentRecord) {
  struct Case {
    int32_t frame;
    const char* layer;
    std::optional<RecordIndex> expected;
  } cases[] = {
      {0, "0", RecordIndex{0, 0}}, {3, " 2", RecordIndex{3, 2}}, {1, "$1", RecordIndex{1, 1}},
      {0, "3", std::nullopt},      {0, "-1", std::nullopt},      {4, "0", std::nullopt},
      {-1, "0", std::nullopt},     {0, "-2147483648", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.frame << "/" << c.layer);
    EXPECT_EQ(CurrentRecord(s.Model, c.frame, c.layer), c.expected);
  }
  EXPECT_THROW(CurrentRecord(s.Model, 0, "abc"), Error);
  // A layer count lowered while frames still have more records: the count decides.
  s.Model.LayerCount = 2;
  EXPECT_EQ(CurrentRecord(s.Model, 0, "2"), std::nullopt);
  s.Model.SetFrameCount(0);
  EXPECT_EQ(CurrentRecord(s.Model, 0, "abc"), std::nullopt);  // without frames the text is not read
}

TEST_F(EditCommandsTest, UndoWritesBackAndDropsEntriesThatLostTheirRecord) {
  Rec(1, 2).Width1 = 5;
  s.Undo.PushBeforeStore(s.Model, 1, 2);
  Rec(1, 2).Width1 = 6;
  s.Undo.PushBeforeStore(s.Model, 3, 1);
  SetLayerCount(s.Model, 2);  // layer 2 is gone
  s.Undo.PushBeforeStore(s.Model, 0, 0);
  Rec(0, 0).Width2 = 4;

  EXPECT_TRUE(UndoLastStore(s));
  EXPECT_EQ(Rec(0, 0), tframe{});
  EXPECT_TRUE(s.ProjectChanged);

  s.ProjectChanged = false;
  s.Model.SetFrameCount(2);  // frame 3 is gone
  const ttimeline before = s.Model.Timeline;
  EXPECT_TRUE(UndoLastStore(s));  // 3/1: dropped without writing
  EXPECT_TRUE(UndoLastStore(s));  // 1/2: the same
  EXPECT_EQ(s.Model.Timeline, before);
  EXPECT_FALSE(s.ProjectChanged);
  EXPECT_EQ(s.Undo.Size(), 1u);
  EXPECT_FALSE(UndoLastStore(s));  // the start entry stays
  EXPECT_EQ(s.Undo.Size(), 1u);
}

TEST_F(EditCommandsTest, CopyAndPaste) {
  tframe& source = Rec(3, 2);
  source.Mask = std::string("\0\7\0\1\0\2", 6);
  source.BladeSource = "b.bmp";
  source.RenderMode2 = 2;
  CopyLayer(s, 3, "2");
  EXPECT_EQ(s.LayerClipboard.Held(), source);
  EXPECT_FALSE(s.ProjectChanged);

  // Nothing happens without a record; text that is no number raises.
  for (const char* layer : {"3", "-1"}) {
    EXPECT_FALSE(PasteLayer(s, 0, layer));
    CopyLayer(s, 0, layer);
  }
  EXPECT_EQ(s.LayerClipboard.Held(), source);
  EXPECT_FALSE(s.ProjectChanged);
  EXPECT_THROW(PasteLayer(s, 0, "a"), Error);

  EXPECT_TRUE(PasteLayer(s, 0, "0"));
  EXPECT_EQ(Rec(0, 0), source);
  EXPECT_TRUE(s.ProjectChanged);
  EXPECT_EQ(s.Undo.Size(), 1u);
}

}  // namespace
}  // namespace qv
