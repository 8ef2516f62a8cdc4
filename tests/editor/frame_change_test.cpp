// The store and the frame change over a fake window: which steps run, in which order, and what
// they write.
#include "editor/frame_change.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

#include "base/error.h"
#include "base/numbers.h"
#include "editor/layer_store.h"
#include "editor/session.h"
#include "frame_change_fake.h"

namespace qv {
namespace {

using test::FakePanel;

using Steps = std::vector<std::string>;

// Each test starts with a new session of three frames with two layers each, the middle entry being
// a frame of a video, and a new fake window on frame 0, layer 0. A test fills records through Rec,
// sets the window's fields, runs FrameChange or StoreLayerPanel and compares steps, fields and
// session.
class FrameChangeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    s.Model.SetFrameCount(3);
    SetLayerCount(s.Model, 2);
    s.Model.FrameList = {"a.bmp", "clip.avi/13", "c.bmp"};
  }
  // The record must exist, since the pointer is dereferenced unchecked: after SetUp that means
  // frames 0 to 2 and layers 0 and 1.
  tframe& Rec(int32_t f, int32_t l) { return *s.Model.Record(f, l); }
  EditorSession s{"/nowhere/"};
  FakePanel panel;
};

TEST_F(FrameChangeTest, StepsInOrder) {
  tframe& r = Rec(1, 1);
  r.Point1 = {10, 20};
  r.Width1 = 5;
  r.Lightness = -4;
  r.Blur2 = 9;
  r.Color1 = 0x123456;
  r.ColorSource = "glow.bmp";
  // Both halves travel as one number: 2 * 65536 + 1 = 131073, the value in the "mix" step below.
  r.MixModes = 0x00020001;
  r.PointsMode = 1;
  r.EffectMode = 3;
  r.InterpolateMode = 1;
  r.RenderMode1 = 2;
  r.RenderMode2 = 1;
  panel.frame = 1;
  panel.layer = "1";
  panel.maskShown = panel.autoPreview = panel.autoRender = true;
  s.CurrentBladeSource = "blade.bmp";
  FrameChange(s, panel);
  // The picture and file name come before anything from the record, and Preview and Render come
  // last, when the panel already shows the new frame. Of the edits, just the three whose record
  // fields were set above get a step.
  const Steps expected = {"mask tab", "load", "counter 2/3", "file clip.avi/13", "swatch 0",
                          "file clip.avi/13 KEY", "marker 0", "marker 1", "marker 2", "marker 3",
                          "swatch 0 from glow.bmp", "edit 0=5", "edit 2=-4", "slider -4", "mix 131073",
                          "points 1", "effect 3", "interpolate 1", "render1 2", "edit 5=9", "render2 1",
                          "frame manager 1", "empty --", "preview", "render"};
  EXPECT_EQ(panel.steps, expected);
  EXPECT_EQ(s.CurrentColor1, Color(0x123456));
  EXPECT_EQ(s.CurrentColorSource, "glow.bmp");
  EXPECT_EQ(s.CurrentBladeSource, "blade.bmp");  // an empty record source keeps the current one
  // A marker is placed 3 pixels left of and above its point: 10 - 3 = 7 and 20 - 3 = 17. A point
  // left at 0, 0 therefore lands at -3, -3.
  EXPECT_EQ(panel.markers[0], (TPoint{7, 17}));
  EXPECT_EQ(panel.markers[3], (TPoint{-3, -3}));

  // The same source again recolours nothing; Lock holds back only the numbers and modes.
  panel.steps.clear();
  // These two switches account for the missing "mask tab" and "render" steps; autoPreview stays
  // on, so "preview" remains.
  panel.maskShown = panel.autoRender = false;
  panel.locked = true;
  FrameChange(s, panel);
  EXPECT_EQ(panel.steps, (Steps{"load", "counter 2/3", "file clip.avi/13", "swatch 0", "file clip.avi/13 KEY",
                                "marker 0", "marker 1", "marker 2", "marker 3", "frame manager 1", "empty --",
                                "preview"}));
}

// Layers count from 0, so with two layers "2" is already past the end. With no frames the layer
// text "abc" raises nothing, though text that is no integer does raise once there is a frame. A
// held key or a running export suppresses Preview and Render even with both automatic switches on.
TEST_F(FrameChangeTest, WhatRunsWithoutARecordAndWhatIsHeldBack) {
  struct Case {
    const char* what;
    int32_t frames;
    int32_t frame;
    const char* layer;
    bool keyHeld, exporting;
    Steps steps;
  } cases[] = {
      {"no frames", 0, 0, "abc", false, false, {"empty cb", "preview", "render"}},
      {"layer = count", 3, 2, "2", false, false,
       {"load", "counter 3/3", "file c.bmp", "frame manager 2", "empty cb", "preview", "render"}},
      {"negative layer", 3, 0, "-1", false, false,
       {"load", "counter 1/3", "file a.bmp", "frame manager 0", "empty cb", "preview", "render"}},
      {"key held", 0, 0, "0", true, false, {"empty cb"}},
      {"exporting", 0, 0, "0", false, true, {"empty cb"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    s.Model.SetFrameCount(c.frames);
    SetLayerCount(s.Model, 2);
    const ttimeline before = s.Model.Timeline;
    panel.steps.clear();
    panel.frame = c.frame;
    panel.layer = c.layer;
    panel.autoPreview = panel.autoRender = true;
    s.KeyHeld = c.keyHeld;
    s.Exporting = c.exporting;
    FrameChange(s, panel);
    EXPECT_EQ(panel.steps, c.steps);
    // Without a record the frame change must leave the timeline exactly as it was.
    EXPECT_EQ(s.Model.Timeline, before);
  }
}

TEST_F(FrameChangeTest, AFailingStepStopsTheRest) {
  Rec(0, 0).EffectMode = 4;
  panel.autoPreview = true;
  EXPECT_THROW(FrameChange(s, panel), Error);
  EXPECT_EQ(panel.steps.back(), "points 0");  // stopped at the effect mode: no Preview
  panel.steps.clear();
  panel.layer = "1.5";
  // The layer text is read after the picture, counter and file name are shown, so those three
  // steps are still recorded.
  EXPECT_THROW(FrameChange(s, panel), Error);
  EXPECT_EQ(panel.steps, (Steps{"load", "counter 1/3", "file a.bmp"}));
  // A frame list shorter than the timeline: the entry is not there.
  s.Model.FrameList.resize(1);
  // The layer text is still "1.5", yet the error expected is the one for the list index: the entry
  // is looked up before the layer is read.
  panel.frame = 2;
  panel.steps.clear();
  try {
    FrameChange(s, panel);
    ADD_FAILURE() << "no error";
  } catch (const Error& e) {
    EXPECT_STREQ(e.what(), "List index out of bounds (2)");
  }
}

// A picture that cannot be loaded: the panel still follows the slider (so the next store writes
// what is shown into the frame shown), then the error comes; nothing is previewed or rendered.
TEST_F(FrameChangeTest, AFailingPictureLoadStillShowsTheFramesRecordThenRaises) {
  struct BrokenPicture : FakePanel {
    void LoadCurrentFrameImage() override {
      steps.push_back("load");
      Raise("Cannot open file c.bmp");
    }
  } broken;
  // A value unlike the defaults, so that "edit 0=7" proves that frame 2's record reached the panel
  // despite the failed load.
  Rec(2, 0).Width1 = 7;
  broken.frame = 2;
  broken.autoPreview = broken.autoRender = true;
  try {
    FrameChange(s, broken);
    ADD_FAILURE() << "no error";
  } catch (const Error& e) {
    EXPECT_STREQ(e.what(), "Cannot open file c.bmp");
  }
  EXPECT_EQ(broken.steps.front(), "load");
  EXPECT_EQ(broken.steps[1], "counter 3/3");
  EXPECT_NE(std::find(broken.steps.begin(), broken.steps.end(), "edit 0=7"), broken.steps.end());
  EXPECT_EQ(broken.steps[broken.steps.size() - 2], "frame manager 2");
  EXPECT_EQ(broken.steps.back(), "empty cb");
}

// Inside a render's message pump the automatic Preview and Render Frame are held for after it.
TEST_F(FrameChangeTest, InsideARenderTheAutomaticRendersWaitForIt) {
  // The session is kept over the four rounds. The second sets RenderAfterRender and the third
  // expects it false again, so the flags must follow the current switches and not add up.
  for (const bool preview : {false, true})
    for (const bool render : {false, true}) {
      SCOPED_TRACE(std::to_string(preview) + std::to_string(render));
      panel.steps.clear();
      panel.autoPreview = preview;
      panel.autoRender = render;
      s.Rendering = true;
      FrameChange(s, panel);
      EXPECT_EQ(panel.steps.back(), "empty cb");  // neither ran now
      EXPECT_EQ(s.PreviewAfterRender, preview);
      EXPECT_EQ(s.RenderAfterRender, render);
      // Expected even in the round where both switches are off.
      EXPECT_TRUE(s.RenderOvertaken);
    }
  s.Rendering = false;
}

// Frame 1 lies halfway between frames 0 and 2, which have points, and has none itself.
TEST_F(FrameChangeTest, KeyframeEditingInterpolatesTheWorkingCopiesOnly) {
  Rec(0, 0).Point1 = {10, 10};
  Rec(0, 0).Point2 = {10, 30};
  Rec(0, 0).BladeSource = "blade.bmp";
  Rec(0, 0).EffectMode = 2;
  Rec(2, 0).Point1 = {30, 10};
  Rec(2, 0).Point2 = {30, 30};
  Rec(2, 0).Lightness = 8;
  panel.frame = 1;
  panel.keyframes = true;
  FrameChange(s, panel);
  // Halfway from 10 to 30 is 20, and the marker offset of 3 makes it 17; y stays at 10 and gives
  // 7. Lightness goes the same way from 0 to 8 and shows 4.
  EXPECT_EQ(panel.markers[0], (TPoint{17, 7}));
  EXPECT_EQ(panel.edits[PanelEdit::Lightness], "4");
  EXPECT_EQ(Rec(1, 0).Point1, (TPoint{0, 0}));        // the record keeps its own points
  EXPECT_EQ(Rec(1, 0).BladeSource, "blade.bmp");      // but takes the previous keyframe's source
  EXPECT_EQ(s.CurrentBladeSource, "blade.bmp");
  // Modes are not taken over from the previous keyframe: frame 0 has effect mode 2, but frame 1
  // shows its own 0.
  EXPECT_NE(std::find(panel.steps.begin(), panel.steps.end(), "effect 0"), panel.steps.end());
  EXPECT_EQ(std::find(panel.steps.begin(), panel.steps.end(), "file clip.avi/13 KEY"), panel.steps.end());
}

TEST_F(FrameChangeTest, TheStoreWithoutARecordOnlyMovesTheFocus) {
  for (const char* layer : {"2", "-1", "99999"}) {
    SCOPED_TRACE(layer);
    panel.layer = layer;
    panel.steps.clear();
    const ttimeline before = s.Model.Timeline;
    StoreLayerPanel(s, panel);
    EXPECT_EQ(panel.steps, Steps{"focus"});
    EXPECT_EQ(s.Model.Timeline, before);
    EXPECT_FALSE(s.ProjectChanged);
    // The size stays at 1 through all three rounds, so these stores add no undo entry.
    EXPECT_EQ(s.Undo.Size(), 1u);
  }
  panel.frame = 5;  // beyond the timeline
  panel.layer = "0";
  StoreLayerPanel(s, panel);
  EXPECT_FALSE(s.ProjectChanged);
}

TEST_F(FrameChangeTest, TheStoreReadsTheMarkersThroughTheView) {
  // Zoom, image offset and scroll all differ from their neutral values, and the offset is set for
  // x alone, so a term that is dropped or applied to the wrong axis changes the result.
  s.ZoomPercent = 200;
  s.ImageOffsetX = 40;
  panel.scroll = {25, 4};
  panel.markers[0] = {112, 67};
  StoreLayerPanel(s, panel);
  // The reverse of placing a marker: add the 3 back, add the scroll, subtract the image offset,
  // then undo the zoom. x is 100 * 100 / 200 = 50 and y is 74 * 100 / 200 = 37.
  EXPECT_EQ(Rec(0, 0).Point1, (TPoint{(112 + 3 + 25 - 40) * 100 / 200, (67 + 3 + 4) * 100 / 200}));
  EXPECT_EQ(panel.steps, Steps{"focus"});
  EXPECT_TRUE(s.ProjectChanged);
}

}  // namespace
}  // namespace qv
