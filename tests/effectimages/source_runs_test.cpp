#include "effectimages/source_runs.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "model/timeline.h"

namespace qv {
namespace {

TimelineModel MakeTimeline(int frames, int layers) {
  TimelineModel t;
  t.SetFrameCount(frames);
  SetLayerCount(t, layers);
  return t;
}

TEST(SourceRuns, CountsEarlierFramesOfTheSameLayerAndField) {
  TimelineModel t = MakeTimeline(20, 4);
  for (int f = 10; f <= 16; ++f) t.Record(f, 2)->ColorSource = "three.mot";
  for (int f = 0; f <= 5; ++f) t.Record(f, 1)->BladeSource = "list.mot";
  t.Record(5, 1)->ColorSource = "list.mot";
  t.Record(4, 3)->ColorSource = "Clip.avi";
  t.Record(5, 3)->ColorSource = "clip.avi";
  for (int f = 0; f <= 8; ++f) t.Record(f, 0)->ColorSource = "a.mot";

  struct Case {
    int frame, layer;
    SourceField field;
    const char* name;
    int32_t offset;
  };
  const Case cases[] = {
      {10, 2, SourceField::Color, "three.mot", 0},  // first frame of the run
      {12, 2, SourceField::Color, "three.mot", 2},
      {16, 2, SourceField::Color, "three.mot", 6},
      {17, 2, SourceField::Color, "three.mot", 7},  // the frame itself is not counted
      {12, 1, SourceField::Color, "three.mot", 0},  // another layer
      {12, 2, SourceField::Blade, "three.mot", 0},  // another field
      {5, 1, SourceField::Color, "list.mot", 0},    // colour run of frame 5
      {5, 1, SourceField::Blade, "list.mot", 5},    // blade run of frame 5
      {5, 3, SourceField::Color, "clip.avi", 0},    // names compare exactly
      {5, 3, SourceField::Color, "Clip.avi", 1},
      {8, 0, SourceField::Color, "a.mot", 8},       // the walk ends at frame 0
      {0, 0, SourceField::Color, "a.mot", 0},
      {12, 7, SourceField::Color, "three.mot", 0},  // no such layer
      {12, -1, SourceField::Color, "three.mot", 0},
      {12, 2, SourceField::Color, "", 0},           // empty names run like any other
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "frame " << c.frame << " layer " << c.layer << " " << c.name);
    EXPECT_EQ(SourceRunOffset(t, c.frame, c.layer, c.field, c.name, nullptr), c.offset);
  }
  // A different source on frame 12 ends the run: frame 13 starts again.
  t.Record(12, 2)->ColorSource = "other.bmp";
  EXPECT_EQ(SourceRunOffset(t, 13, 2, SourceField::Color, "three.mot", nullptr), 0);
  EXPECT_EQ(SourceRunOffset(t, 14, 2, SourceField::Color, "three.mot", nullptr), 1);
}

// The memo gives what the walk gives, whatever order the frames are asked in: forward in steps
// of one, jumps forward and back, repeats, other names and other layers in between.
TEST(SourceRuns, MemoAgreesWithTheWalk) {
  std::mt19937 rng(7);
  const char* names[] = {"a.mot", "b.avi", "", "a.mot "};
  for (int round = 0; round < 20; ++round) {
    TimelineModel t = MakeTimeline(300, 3);
    for (int f = 0; f < 300; ++f)
      for (int l = 0; l < 3; ++l) {
        // Long runs with the odd change.
        if (f == 0 || rng() % 9 == 0) t.Record(f, l)->ColorSource = names[rng() % 4];
        else t.Record(f, l)->ColorSource = t.Record(f - 1, l)->ColorSource;
        t.Record(f, l)->BladeSource = names[rng() % 2];
      }
    SourceRunMemo memo;
    int frame = 0;
    for (int step = 0; step < 2000; ++step) {
      const unsigned r = rng() % 20;
      if (r < 14) frame = std::min(frame + 1, 299);
      else if (r < 16) frame = int(rng() % 300);
      else if (r < 17) frame = std::min(frame + int(rng() % 30), 299);
      const int layer = int(rng() % 3);
      const SourceField field = rng() % 4 ? SourceField::Color : SourceField::Blade;
      const std::string name = rng() % 5 ? t.Record(frame, layer)->ColorSource : names[rng() % 4];
      ASSERT_EQ(SourceRunOffset(t, frame, layer, field, name, &memo),
                SourceRunOffset(t, frame, layer, field, name, nullptr))
          << "round " << round << " step " << step;
    }
  }
}

// Going forward, the memo looks only at the frames it has not seen yet: records changed behind
// its back are not read again, which is why a caller that edits records resets it.
TEST(SourceRuns, MemoOnlyLooksAtTheNewFramesGoingForward) {
  TimelineModel t = MakeTimeline(100, 1);
  for (int f = 0; f < 100; ++f) t.Record(f, 0)->ColorSource = "a.mot";
  SourceRunMemo memo;
  EXPECT_EQ(SourceRunOffset(t, 50, 0, SourceField::Color, "a.mot", &memo), 50);
  for (int f = 0; f < 50; ++f) t.Record(f, 0)->ColorSource = "x";
  EXPECT_EQ(SourceRunOffset(t, 51, 0, SourceField::Color, "a.mot", &memo), 51);
  EXPECT_EQ(SourceRunOffset(t, 60, 0, SourceField::Color, "a.mot", &memo), 60);
  memo.Reset();
  EXPECT_EQ(SourceRunOffset(t, 60, 0, SourceField::Color, "a.mot", &memo), 10);
}

// A changed record makes the memo forget the runs of its layer that may cover it, and only those:
// a change on the frame being counted (interpolation filling it in) keeps the memo going.
TEST(SourceRuns, AChangedRecordForgetsTheRunsThatCoverIt) {
  TimelineModel t = MakeTimeline(100, 2);
  for (int f = 0; f < 100; ++f)
    for (int l = 0; l < 2; ++l) t.Record(f, l)->ColorSource = t.Record(f, l)->BladeSource = "a.mot";
  t.Record(20, 0)->ColorSource = t.Record(20, 0)->BladeSource = "";
  SourceRunMemo memo;
  for (SourceField field : {SourceField::Color, SourceField::Blade}) {
    EXPECT_EQ(SourceRunOffset(t, 50, 0, field, "a.mot", &memo), 29);
    EXPECT_EQ(SourceRunOffset(t, 50, 1, field, "a.mot", &memo), 50);
  }
  // The gap at frame 20 is filled in: both fields of layer 0 count again, layer 1 is untouched.
  t.Record(20, 0)->ColorSource = t.Record(20, 0)->BladeSource = "a.mot";
  t.Record(30, 1)->ColorSource = t.Record(30, 1)->BladeSource = "x";  // behind the memo's back
  memo.RecordChanged(20, 0);
  for (SourceField field : {SourceField::Color, SourceField::Blade}) {
    EXPECT_EQ(SourceRunOffset(t, 51, 0, field, "a.mot", &memo), 51);
    EXPECT_EQ(SourceRunOffset(t, 51, 1, field, "a.mot", &memo), 51);  // the walk would stop at 30
  }
  // A change on the frame the memo stands at, or after it, forgets nothing.
  memo.RecordChanged(51, 0);
  memo.RecordChanged(70, 0);
  t.Record(10, 0)->ColorSource = "x";
  EXPECT_EQ(SourceRunOffset(t, 52, 0, SourceField::Color, "a.mot", &memo), 52);
}

}  // namespace
}  // namespace qv
