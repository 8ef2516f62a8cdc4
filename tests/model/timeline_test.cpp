/*
 * Checks how a timeline is resized, looked up and classified. SetFrameCount and SetLayerCount
 * together shape the array of records: new frames start without layers, and a later SetLayerCount
 * fills them. Most tests start from a model whose records carry a seed made from their frame and
 * layer, so a moved, lost or revived record shows up at once. Refused sizes must leave both the
 * counts and the records as they were.
 */
#include "model/timeline.h"

#include <gtest/gtest.h>

#include <climits>

#include "base/error.h"

namespace qv {
namespace {

// A record whose every field differs from a new record, marked by `seed` so records can be told
// apart after a resize.
tframe FullRecord(int32_t seed) {
  tframe r;
  // The seed appears in points 1 and 2 and in the colour source name. Seed 0 still gives Point1
  // the value (0,1), so even the first record has key points.
  r.Point1 = {seed, seed + 1};
  r.Point2 = {seed + 2, seed + 3};
  r.Width1 = 4;
  r.Width2 = 5;
  r.Lightness = -6;
  r.ColorSource = "glow" + std::to_string(seed) + ".bmp";
  r.BladeSource = "blade.jpg";
  r.EffectMode = 1;
  r.MixModes = 0x00030002;
  r.PointsMode = 2;
  r.Point3 = {7, 8};
  r.Point4 = {9, 10};
  r.Mask = std::string("\0\1\2\3\4\5", 6);
  r.InterpolateMode = 1;
  r.Blur1 = 30;
  r.Roundness1 = 5;
  r.Color1 = 0x00FF8000;
  r.RenderMode1 = 1;
  r.Blur2 = 3;
  r.Roundness2 = 4;
  r.Color2 = 0x000000FF;
  r.RenderMode2 = 2;
  return r;
}

TimelineModel ModelWithFrames(int32_t frames, int32_t layers) {
  TimelineModel m;
  // The layers must be set after the frames, or Record would return null in the loop below. Seeds
  // are f * 100 + k, so frame 1, layer 2 holds 102; they stay unique up to 100 layers.
  m.SetFrameCount(frames);
  SetLayerCount(m, layers);
  for (int32_t f = 0; f < frames; ++f)
    for (int32_t k = 0; k < layers; ++k) *m.Record(f, k) = FullRecord(f * 100 + k);
  return m;
}

TEST(SetLayerCount, ShrinkDropsTheTopLayersAndGrowingBackGivesNewRecords) {
  TimelineModel m = ModelWithFrames(3, 10);

  SetLayerCount(m, 3);
  EXPECT_EQ(m.LayerCount, 3);
  for (int32_t f = 0; f < 3; ++f) {
    ASSERT_EQ(m.Timeline[f].Layers.size(), 3u);
    for (int32_t k = 0; k < 3; ++k) EXPECT_EQ(*m.Record(f, k), FullRecord(f * 100 + k));
    EXPECT_EQ(m.Record(f, 3), nullptr);
  }

  SetLayerCount(m, 10);
  EXPECT_EQ(m.LayerCount, 10);
  for (int32_t f = 0; f < 3; ++f) {
    ASSERT_EQ(m.Timeline[f].Layers.size(), 10u);
    for (int32_t k = 0; k < 3; ++k) EXPECT_EQ(*m.Record(f, k), FullRecord(f * 100 + k));
    // The records dropped by the shrink must not come back: layers 3 to 9 are new, even if the
    // vectors kept their old memory.
    for (int32_t k = 3; k < 10; ++k) EXPECT_EQ(*m.Record(f, k), tframe{}) << "frame " << f << " layer " << k;
  }
}

TEST(SetLayerCount, ZeroLeavesFramesWithoutLayersAndNoFramesOnlySetsTheCount) {
  TimelineModel m = ModelWithFrames(2, 4);
  SetLayerCount(m, 0);
  EXPECT_EQ(m.LayerCount, 0);
  for (const auto& frame : m.Timeline) EXPECT_TRUE(frame.Layers.empty());

  TimelineModel empty;
  // With no frames there are no records to hold, so the largest layer count is accepted without
  // reaching the size bound.
  SetLayerCount(empty, kMaxLayerCount);
  EXPECT_EQ(empty.LayerCount, kMaxLayerCount);
  EXPECT_TRUE(empty.Timeline.empty());
  EXPECT_EQ(empty.FrameCount, 0);
}

TEST(SetLayerCount, RefusesCountsOutsideTheRangeAndChangesNothing) {
  for (int32_t count : {-1, INT_MIN, kMaxLayerCount + 1, INT_MAX}) {
    TimelineModel m = ModelWithFrames(2, 4);
    const TimelineModel before = m;
    EXPECT_THROW(SetLayerCount(m, count), Error) << count;
    EXPECT_EQ(m.LayerCount, before.LayerCount) << count;
    EXPECT_EQ(m.Timeline, before.Timeline) << count;

    // Without frames there is nothing to resize, so this shows that the range is checked on the
    // count itself. 10 is the layer count of a new model.
    TimelineModel noFrames;
    EXPECT_THROW(SetLayerCount(noFrames, count), Error) << count;
    EXPECT_EQ(noFrames.LayerCount, 10) << count;
  }
}

TEST(SetFrameCount, GrowingKeepsRecordsByIndexAndNewFramesGetLayersFromSetLayerCount) {
  TimelineModel m = ModelWithFrames(2, 3);
  m.SetFrameCount(4);
  ASSERT_EQ(m.Timeline.size(), 4u);
  EXPECT_EQ(m.FrameCount, 4);
  EXPECT_EQ(*m.Record(1, 2), FullRecord(102));
  EXPECT_TRUE(m.Timeline[3].Layers.empty());
  // The count is already 3, yet the call must still give frames 2 and 3 their layers. Returning
  // early for an unchanged count would leave Record(3, 2) null.
  SetLayerCount(m, 3);
  EXPECT_EQ(*m.Record(1, 2), FullRecord(102));
  EXPECT_EQ(*m.Record(3, 2), tframe{});

  m.SetFrameCount(1);
  EXPECT_EQ(m.Timeline.size(), 1u);
  EXPECT_EQ(*m.Record(0, 0), FullRecord(0));
}

TEST(Record, OffersNoRecordOutsideTheTimeline) {
  // The indices are 64 bits wide. Cut down to 32 bits, INT64_MIN would become 0 and wrongly find
  // the record at (0, 0), so the range check has to come before any narrowing.
  TimelineModel m = ModelWithFrames(2, 3);
  EXPECT_NE(m.Record(1, 2), nullptr);
  for (auto [f, k] : {std::pair<int64_t, int64_t>{-1, 0}, {2, 0}, {0, -1}, {0, 3}, {INT64_MAX, 0}, {0, INT64_MIN}})
    EXPECT_EQ(m.Record(f, k), nullptr) << f << "," << k;
}

TEST(IsEmptyLayer, LooksOnlyAtTheKeyPointsWidthsAndLightness) {
  struct Case {
    const char* what;
    void (*set)(tframe&);
    bool empty;
  };
  // One non-zero coordinate, width or lightness is enough to make a record non-empty, and negative
  // values count as well. The first seven cases can hold data and still be called empty, so the
  // result must not be used to decide what may be thrown away.
  const Case cases[] = {
      {"new record", [](tframe&) {}, true},
      {"colour source only", [](tframe& r) { r.ColorSource = "glow.bmp"; }, true},
      {"blade source only", [](tframe& r) { r.BladeSource = "blade.bmp"; }, true},
      {"mask only", [](tframe& r) { r.Mask = std::string("\0\0\0\0\0\0", 6); }, true},
      {"effect mode only", [](tframe& r) { r.EffectMode = 3; }, true},
      {"points 3 and 4 only", [](tframe& r) { r.Point3 = {1, 1}; r.Point4 = {2, 2}; }, true},
      {"render fields only", [](tframe& r) { r.Blur1 = 30; r.Color2 = 0xFF; r.RenderMode1 = 2; }, true},
      {"point 1 y only", [](tframe& r) { r.Point1 = {0, 5}; }, false},
      {"point 2 x only", [](tframe& r) { r.Point2 = {-1, 0}; }, false},
      {"width 1", [](tframe& r) { r.Width1 = 1; }, false},
      {"width 2", [](tframe& r) { r.Width2 = 200; }, false},
      {"negative lightness", [](tframe& r) { r.Lightness = -20; }, false},
  };
  for (const Case& c : cases) {
    tframe r;
    c.set(r);
    EXPECT_EQ(IsEmptyLayer(r), c.empty) << c.what;
  }
}

TEST(HasNoKeyPoints, TrueOnlyForARecordInsideTheArrayWithoutPoints1And2) {
  std::vector<tframe> layers(3);
  layers[1].Point1 = {0, 5};
  layers[2].Point3 = {4, 4};
  layers[2].Width1 = 3;
  // False has two meanings here: the record has a key point, or there is no such record. A caller
  // cannot tell them apart from the result.
  EXPECT_TRUE(HasNoKeyPoints(layers, 0));
  EXPECT_FALSE(HasNoKeyPoints(layers, 1));  // (0,5) counts as set
  EXPECT_TRUE(HasNoKeyPoints(layers, 2));   // point 3 and widths make no keyframe
  EXPECT_FALSE(HasNoKeyPoints(layers, 3));  // index equal to the number of layers
  EXPECT_FALSE(HasNoKeyPoints(layers, -1));
  EXPECT_FALSE(HasNoKeyPoints(layers, INT64_MAX));
  EXPECT_FALSE(HasNoKeyPoints({}, 0));
}

TEST(NewProject, EmptiesTheTimelineAndKeepsTheLayerCount) {
  TimelineModel m = ModelWithFrames(5, 7);
  NewProject(m);
  EXPECT_EQ(m.FrameCount, 0);
  EXPECT_TRUE(m.Timeline.empty());
  EXPECT_EQ(m.LayerCount, 7);
  // The frame list's OK then grows the timeline again with new, empty records.
  m.SetFrameCount(5);
  // NewProject keeps the count at 7, but the frames just added have no layers, so the same count
  // is passed again to create them.
  SetLayerCount(m, m.LayerCount);
  for (int32_t f = 0; f < 5; ++f)
    for (int32_t k = 0; k < 7; ++k) EXPECT_EQ(*m.Record(f, k), tframe{});
}

// A project that could be made but not opened again would be lost on the next start, so the
// editor refuses to grow past the size the project file reader accepts.
TEST(ProjectSize, GrowingPastWhatAFileCanReloadIsRefusedAndChangesNothing) {
  TimelineModel m;
  m.SetFrameCount(600);
  // 600 frames of 10 layers are 6000 records, far below the bound, so the refusal that follows is
  // due to the new layer count alone.
  SetLayerCount(m, 10);
  EXPECT_THROW(SetLayerCount(m, kMaxLayerCount), Error);  // 600 x 32767 > 2^21
  EXPECT_EQ(m.LayerCount, 10);
  EXPECT_EQ(m.Timeline[599].Layers.size(), 10u);

  SetLayerCount(m, 32);
  // The bound divided by 32 layers is 65536 frames. One more makes 2097184 records, 32 over, so
  // this is the first frame count that must be refused.
  EXPECT_THROW(m.SetFrameCount(int32_t(kMaxProjectRecords / 32) + 1), Error);
  EXPECT_EQ(m.FrameCount, 600);
  EXPECT_EQ(m.Timeline.size(), 600u);
  m.SetFrameCount(int32_t(kMaxProjectRecords / 32) / 1024);  // well inside: allowed
}

// Every record is held, empty or not, so the bound is what keeps a project's memory bounded; a
// long clip with the usual ten layers stays well inside it.
TEST(ProjectSize, AHundredThousandFramesHoldTenLayersButNotTwentyOne) {
  TimelineModel m;
  m.SetFrameCount(100000);
  SetLayerCount(m, 10);
  EXPECT_EQ(m.Timeline[99999].Layers.size(), 10u);
  // 21 layers make 2100000 records, just above 2^21 = 2097152, while ten make one million. The
  // product is what is limited; both numbers are allowed on their own.
  EXPECT_THROW(SetLayerCount(m, 21), Error);
  EXPECT_EQ(m.LayerCount, 10);
  EXPECT_EQ(m.Timeline[99999].Layers.size(), 10u);
}

}  // namespace
}  // namespace qv
