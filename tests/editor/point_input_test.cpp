// Point input over a fake window: which marker each press, drag, key and swap moves, when the
// store runs and when "Next" steps.
#include "editor/point_input.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "base/numbers.h"

namespace qv {
namespace {

using Steps = std::vector<std::string>;

// Stands in for the window with plain fields a test sets up front, and logs each write in call
// order. Comparing `steps` therefore checks which calls were made, their order and that nothing
// else was written. Reads leave no trace in the log.
class FakeInput : public PointInputHost {
 public:
  // Indexed from 0, while the log counts from 1: index 2 is logged as "marker 3". The four start
  // positions differ, so a swap shows in the log.
  TPoint markers[4] = {{1, 1}, {2, 2}, {3, 3}, {4, 4}};
  // Besides `kFastInput`, the cases use 1 to 4, the extra fast items. In the key cases the number
  // is that of the marker the item places, so 3 places marker 3.
  int32_t mode = kFastInput;
  bool next = false;
  StepDirection direction = StepDirection::Forward;
  int32_t frame = 0, max = 0;
  TPoint pointer;
  Steps steps;

  TPoint MarkerPosition(int m) const override { return markers[m]; }
  void SetMarkerPosition(int m, TPoint p) override {
    markers[m] = p;
    steps.push_back("marker " + IntToStr(m + 1) + " " + IntToStr(p.x) + "," + IntToStr(p.y));
  }
  int32_t InputMode() const override { return mode; }
  bool NextTicked() const override { return next; }
  StepDirection Direction() const override { return direction; }
  int32_t FramePosition() const override { return frame; }
  int32_t FrameMax() const override { return max; }
  // Holds the position in 0 to `max` and logs the held value, even when the position doesn't
  // change. A step back from 0 thus reads "frame 0". `max` must not be negative, as `std::clamp`
  // needs ordered bounds.
  void SetFramePosition(int32_t p) override {
    frame = std::clamp(p, 0, max);
    steps.push_back("frame " + IntToStr(frame));
  }
  TPoint PointerPosition() const override { return pointer; }
  // Logs only, so a "store" entry shows where the store falls among the marker moves before it.
  void Store() override { steps.push_back("store"); }
  void FrameChange() override { steps.push_back("frame change"); }
};

// Presses on the picture: the button picks the marker, the mode the store, "Next" the step.
TEST(PointInputTest, PressesByButtonModeAndNext) {
  struct Case {
    const char* what;
    PressButton button;
    bool shift;
    int32_t mode;
    bool next;
    int32_t frame, max;
    Steps steps;
  } cases[] = {
      {"left", PressButton::Left, false, kFastInput, false, 0, 5, {"marker 1 97,57", "store"}},
      {"shift left", PressButton::Left, true, kFastInput, false, 0, 5, {"marker 3 97,57", "store"}},
      {"right", PressButton::Right, false, kFastInput, false, 0, 5, {"marker 2 97,57", "store"}},
      {"shift right", PressButton::Right, true, kFastInput, false, 0, 5, {"marker 4 97,57", "store"}},
      {"middle does nothing, not even Next", PressButton::Other, false, kFastInput, true, 0, 5, {}},
      {"Next below the last frame", PressButton::Left, false, kFastInput, true, 2, 5,
       {"marker 1 97,57", "store", "frame 3", "frame change"}},
      {"Next on the last frame stores and stays", PressButton::Right, false, kFastInput, true, 5, 5,
       {"marker 2 97,57", "store"}},
      {"no frames: Next finds the slider at its maximum 0", PressButton::Left, false, kFastInput, true, 0, 0,
       {"marker 1 97,57", "store"}},
      {"extra fast moves without storing", PressButton::Left, false, 2, false, 0, 5, {"marker 1 97,57"}},
      {"extra fast with Next shows the next record", PressButton::Left, false, 2, true, 0, 5,
       {"marker 1 97,57", "frame 1", "frame change"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh host for each case, so neither markers nor log carry over.
    FakeInput host;
    host.mode = c.mode;
    host.next = c.next;
    host.frame = c.frame;
    host.max = c.max;
    // The marker lands 3 pixels left of and above the pointer: (100, 60) gives (97, 57).
    PicturePress(host, c.button, c.shift, {100, 60});
    EXPECT_EQ(host.steps, c.steps);
  }
}

// Moves with buttons held place their markers, left first, and store in every mode.
TEST(PointInputTest, DragsPlaceTheHeldButtonsMarkers) {
  // With both buttons held, the two markers move first and a single store follows.
  struct Case {
    const char* what;
    bool left, right, shift;
    int32_t mode;
    Steps steps;
  } cases[] = {
      {"no button", false, false, true, kFastInput, {}},
      {"left", true, false, false, kFastInput, {"marker 1 -4,7", "store"}},
      {"right in extra fast input", false, true, false, 4, {"marker 2 -4,7", "store"}},
      {"both with Shift", true, true, true, kFastInput, {"marker 3 -4,7", "marker 4 -4,7", "store"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FakeInput host;
    host.mode = c.mode;
    host.next = true;  // a drag never steps
    // Leaves room above frame 0, so a wrong step would show up in the log instead of being stopped
    // by the maximum.
    host.max = 5;
    // The same offset of 3 gives (-4, 7): positions outside the picture are kept, not pulled back
    // to its edge.
    PictureDrag(host, c.left, c.right, c.shift, {-1, 10});
    EXPECT_EQ(host.steps, c.steps);
  }
}

// One host takes all three presses, so the expected log is their joined result and the last press
// must add nothing to it.
TEST(PointInputTest, APressOnAMarkerSendsMarker1Or2Away) {
  FakeInput host;
  host.mode = 3;  // stores in every mode
  MarkerPress(host, PressButton::Left);
  MarkerPress(host, PressButton::Right);
  MarkerPress(host, PressButton::Other);
  EXPECT_EQ(host.steps, (Steps{"marker 1 -10,-10", "store", "marker 2 -10,-10", "store"}));
}

// The point keys, the extra fast item and "Next" with its direction.
TEST(PointInputTest, PointKeysPlaceUnderThePointer) {
  // Keys 1, 3, 7 and 9 place markers 1, 2, 3 and 4. An extra item for a different marker follows
  // with its own store. Unlike a press on the picture, a key with "Next" sets the frame and runs
  // the frame change even where the position can't move.
  struct Case {
    const char* what;
    char key;
    int32_t mode;
    bool next;
    StepDirection direction;
    int32_t frame;
    Steps steps;
  } cases[] = {
      {"1 with the extra item of point 2", '1', 2, false, StepDirection::Forward, 0,
       {"marker 1 37,-3", "store", "marker 2 37,-3", "store"}},
      {"a key and its own extra item place once", '7', 3, false, StepDirection::Forward, 0,
       {"marker 3 37,-3", "store"}},
      {"9 with Next backward at frame 0: the frame change still runs", '9', kFastInput, true,
       StepDirection::Backward, 0, {"marker 4 37,-3", "store", "frame 0", "frame change"}},
      {"3 with Next forward", '3', kFastInput, true, StepDirection::Forward, 2,
       {"marker 2 37,-3", "store", "frame 3", "frame change"}},
      {"forward at the last frame stays", '1', kFastInput, true, StepDirection::Forward, 3,
       {"marker 1 37,-3", "store", "frame 3", "frame change"}},
      {"no direction selected", '1', kFastInput, true, StepDirection::None, 2,
       {"marker 1 37,-3", "store", "frame 2", "frame change"}},
      {"the steps' 0 places the extra item's marker and never steps", '0', 4, true, StepDirection::Forward, 1,
       {"marker 4 37,-3", "store"}},
      {"0 in fast input does nothing", '0', kFastInput, true, StepDirection::Forward, 1, {}},
      {"another key does nothing", '5', kFastInput, true, StepDirection::Forward, 1, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FakeInput host;
    host.mode = c.mode;
    host.next = c.next;
    host.direction = c.direction;
    host.frame = c.frame;
    // Makes frame 3 the last one, so the forward case starting there ends on "frame 3".
    host.max = 3;
    // Keys take the pointer from the host rather than as an argument; (40, 0) places markers at
    // (37, -3).
    host.pointer = {40, 0};
    PlacePointsAtCursor(host, c.key);
    EXPECT_EQ(host.steps, c.steps);
  }
}

TEST(PointInputTest, SwapsExchangeMarkers) {
  FakeInput host;
  host.mode = 1;
  // Both positions have to be read before the first write, or marker 2 would get its own 2,2 back
  // instead of 1,1.
  SwapPoints12(host);  // stores in every mode
  EXPECT_EQ(host.steps, (Steps{"marker 1 2,2", "marker 2 1,1", "store"}));
  host.steps.clear();
  SwapPoints34(host);  // in extra fast input the next store writes them
  EXPECT_EQ(host.steps, (Steps{"marker 3 4,4", "marker 4 3,3"}));
  host.steps.clear();
  host.mode = kFastInput;
  // Only the log was cleared, so this second swap starts from the exchanged markers and brings 3,3
  // and 4,4 back.
  SwapPoints34(host);
  EXPECT_EQ(host.steps, (Steps{"marker 3 3,3", "marker 4 4,4", "store"}));
}

// Taking 3 from a coordinate near the smallest `int32_t` would overflow, which is undefined for
// signed integers. The result is held at the limit instead, also for `kMin + 1`, which has room
// for just 1 of the 3.
TEST(PointInputTest, APointerAtTheLimitIsHeld) {
  FakeInput host;
  constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
  PlaceMarkerOnPointer(host, 0, {kMin, kMin + 1});
  EXPECT_EQ(host.markers[0], (TPoint{kMin, kMin}));
}

}  // namespace
}  // namespace qv
