// The undo list's push rule and Undo.
#include "model/undo.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

TimelineModel Frames(int32_t frames, int32_t layers) {
  TimelineModel m;
  m.LayerCount = layers;
  m.SetFrameCount(frames);
  SetLayerCount(m, layers);
  return m;
}

// A store: the push rule, then the record written.
void Store(UndoList& undo, TimelineModel& m, int32_t f, int32_t l, int32_t width) {
  undo.PushBeforeStore(m, f, l);
  m.Record(f, l)->Width1 = width;
}

TEST(UndoTest, ARunOfStoresToOneRecordIsOneStep) {
  TimelineModel m = Frames(8, 3);
  UndoList undo;
  m.Record(5, 1)->ColorSource = "before.bmp";
  Store(undo, m, 5, 1, 1);
  Store(undo, m, 5, 1, 2);
  Store(undo, m, 5, 1, 3);
  Store(undo, m, 6, 1, 4);
  Store(undo, m, 5, 1, 5);
  Store(undo, m, 5, 1, 6);
  ASSERT_EQ(undo.Size(), 4u);  // start entry, 5/1, 6/1, 5/1
  EXPECT_EQ(undo.Entries()[3].SavedRecord.Width1, 3);
  EXPECT_TRUE(undo.Undo(m));
  EXPECT_EQ(m.Record(5, 1)->Width1, 3);
  EXPECT_TRUE(undo.Undo(m));
  EXPECT_EQ(m.Record(6, 1)->Width1, 0);
  EXPECT_TRUE(undo.Undo(m));
  tframe original;
  original.ColorSource = "before.bmp";
  EXPECT_EQ(*m.Record(5, 1), original);
  // Only the start entry is left: Undo does nothing, however often.
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(undo.Undo(m));
  EXPECT_EQ(undo.Size(), 1u);
}

TEST(UndoTest, TheFirstStoreOnFrame0Layer0PushesAnEntry) {
  TimelineModel m = Frames(1, 1);
  UndoList undo;
  Store(undo, m, 0, 0, 9);
  EXPECT_EQ(undo.Size(), 2u);
  undo.Undo(m);
  EXPECT_EQ(m.Record(0, 0)->Width1, 0);
}

TEST(UndoTest, EntriesOutsideTheTimelineAreDroppedWithoutWriting) {
  TimelineModel m = Frames(4, 4);
  UndoList undo;
  Store(undo, m, 3, 3, 1);
  Store(undo, m, 1, 1, 1);
  SetLayerCount(m, 2);  // layer 3 is gone
  m.SetFrameCount(2);
  undo.PushBeforeStore(m, 5, 0);  // no such record: nothing pushed
  EXPECT_EQ(undo.Size(), 3u);
  EXPECT_TRUE(undo.Undo(m));
  EXPECT_EQ(m.Record(1, 1)->Width1, 0);
  EXPECT_TRUE(undo.Undo(m));  // 3/3 no longer exists: dropped
  EXPECT_EQ(undo.Size(), 1u);
  EXPECT_EQ(m.Timeline.size(), 2u);
}

}  // namespace
}  // namespace qv
