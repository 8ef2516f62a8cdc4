// Moving between frames and layers, the one-key table, the keys that hold back the automatic
// renders, and the wheel, over a fake window.
#include "editor/navigation.h"

#include <gtest/gtest.h>

#include <QtCore/qnamespace.h>

#include "base/error.h"
#include "editor/mouse_wheel.h"
#include "editor/session.h"
#include "editor/shortcut_keys.h"
#include "tests/editor/navigation_fake.h"

namespace qv {
namespace {

using test::FakeNavigation;
using test::Log;
using test::SpyCommands;

// StepForward and StepBackward test the range before anything else: at frame 4 or 0 the log stays
// empty, so no points are captured there. From 2, the capture must come before the slider moves,
// or the log would read "points 0 on 3". The two button handlers capture no points but return the
// focus to the slider even at an end.
TEST(NavigationTest, StepsCapturePointsOnTheFrameBeingLeftAndStopAtTheEnds) {
  struct Case {
    const char* what;
    void (*step)(NavigationHost&);
    int32_t from;
    Log log;
  } cases[] = {
      {"on", StepForward, 2, {"points 0 on 2", "frame change 3/0"}},
      {"on at the last frame", StepForward, 4, {}},
      {"back", StepBackward, 2, {"points 0 on 2", "frame change 1/0"}},
      {"back at the first frame", StepBackward, 0, {}},
      {"\"P>\"", NextFrameButton, 2, {"frame change 3/0", "focus"}},
      {"\"P>\" at the last frame", NextFrameButton, 4, {"focus"}},
      {"\"<O\"", PreviousFrameButton, 2, {"frame change 1/0", "focus"}},
      {"\"<O\" at the first frame", PreviousFrameButton, 0, {"focus"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new fake for each case starts with an empty log, and setting its frame directly logs
    // nothing, so the log holds the step's own calls.
    FakeNavigation nav;
    nav.frame = c.from;
    c.step(nav);
    EXPECT_EQ(nav.log, c.log);
  }
}

// From layer 8 the first step reaches 9 and the second is held at 9, yet both ask for a frame
// change. The same holds going down from 1 to 0, so four calls give four entries.
TEST(NavigationTest, LayerStepsShowTheRecordAgainAlsoAtTheEnds) {
  FakeNavigation nav;
  nav.layer = 8;
  NextLayer(nav);
  NextLayer(nav);
  nav.layer = 1;
  PreviousLayer(nav);
  PreviousLayer(nav);
  EXPECT_EQ(nav.log, (Log{"frame change 0/9", "frame change 0/9", "frame change 0/0", "frame change 0/0"}));
}

// The typed number counts from one and the slider from zero: "4" gives 3. Results off the slider
// are clamped to 0..4, so "0" becomes -1 and then 0, and "99" becomes 98 and then 4. " $A" is
// hexadecimal 10 after a leading blank, giving 9 and then 4.
TEST(NavigationTest, GotoTakesTheTypedOneBasedNumber) {
  struct Case {
    const char* typed;
    int32_t frame;  // where the slider ends
    Log log;
  } cases[] = {
      {"1", 0, {"frame change 0/0"}},
      {"0", 0, {"frame change 0/0"}},
      {"4", 3, {"frame change 3/0"}},
      {"99", 4, {"frame change 4/0"}},
      {" $A", 4, {"frame change 4/0"}},
      // The lowest whole number minus one is formed in 64 bits and still means the first frame.
      {"-2147483648", 0, {"frame change 0/0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    FakeNavigation nav;
    nav.frame = 2;
    GotoTypedFrame(nav, c.typed);
    EXPECT_EQ(nav.frame, c.frame);
    EXPECT_EQ(nav.log, c.log);
  }
  FakeNavigation nav;
  nav.frame = 2;
  try {
    GotoTypedFrame(nav, "x");
    // Unlike FAIL, this does not leave the test, so the checks after the catch still run.
    ADD_FAILURE() << "no error";
  } catch (const Error& e) {
    EXPECT_STREQ(e.what(), "'x' is not a valid integer value");
  }
  // The conversion raises before the slider is touched, so a mistyped number neither moves nor
  // redraws the frame.
  EXPECT_EQ(nav.frame, 2);
  EXPECT_TRUE(nav.log.empty());
}

TEST(ShortcutKeysTest, TableInBothCases) {
  // Each character of the first string is a key of its own: "4oO" stands for three keys that run
  // the same command.
  const std::pair<const char*, const char*> table[] = {
      {" ", "auto step"},     {"0", "render frame"}, {"jJ", "render frame"}, {"1", "points 1"},
      {"3", "points 3"},      {"7", "points 7"},     {"9", "points 9"},      {"2aA", "previous layer"},
      {"4oO", "step backward"}, {"5", "frame change"}, {"6pP", "step forward"}, {"8qQ", "next layer"},
      {"fF", "mark in"},      {"gG", "goto"},        {"kK", "preview"},      {"lL", "store"},
      {"tT", "mark out"},     {"uU", "auto preview"},
  };
  for (const auto& [keys, command] : table) {
    for (const char* k = keys; *k; ++k) {
      SCOPED_TRACE(std::string("key ") + *k);
      SpyCommands spy;
      EXPECT_TRUE(RunShortcutKey(char32_t(*k), spy));
      // Comparing the whole log also catches a key that runs a second command.
      EXPECT_EQ(spy.log, Log{command});
    }
  }
  for (char32_t other : {U'b', U'I', U'z', U'x', U'\r', U'\x1a', U'\u00e4', U'+'}) {
    SCOPED_TRACE(uint32_t(other));
    SpyCommands spy;
    EXPECT_FALSE(RunShortcutKey(other, spy));
    EXPECT_TRUE(spy.log.empty());
  }
}

// The digits 2, 4, 6 and 8 hold only when they come from the keypad, while Left holds with or
// without the keypad flag.
TEST(ShortcutKeysTest, HoldKeysTellTheKeypadApart) {
  struct Case {
    int key;
    bool keypad;
    bool holds;
  } cases[] = {
      {Qt::Key_Shift, false, true}, {Qt::Key_Left, false, true},  {Qt::Key_Up, false, true},
      {Qt::Key_Right, false, true}, {Qt::Key_Down, false, true},  {Qt::Key_Left, true, true},
      {Qt::Key_A, false, true},     {Qt::Key_I, false, true},     {Qt::Key_O, false, true},
      {Qt::Key_P, false, true},     {Qt::Key_Q, false, true},     {Qt::Key_4, true, true},
      {Qt::Key_2, true, true},      {Qt::Key_6, true, true},      {Qt::Key_8, true, true},
      {Qt::Key_4, false, false},    {Qt::Key_2, false, false},    {Qt::Key_5, true, false},
      {Qt::Key_K, false, false},    {Qt::Key_PageUp, false, false}, {Qt::Key_Home, false, false},
      {Qt::Key_Control, false, false}, {Qt::Key_Space, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.key) + (c.keypad ? " keypad" : ""));
    EXPECT_EQ(IsHoldKey(c.key, c.keypad), c.holds);
    EditorSession s("/nowhere/");
    FrameSliderKeyDown(s, c.key, c.keypad);
    EXPECT_EQ(s.KeyHeld, c.holds);
    // The release takes no key, so letting go of any key clears the flag, even while another hold
    // key is still down.
    FrameSliderKeyUp(s);
    EXPECT_FALSE(s.KeyHeld);
  }
}

class FakeUpDowns : public WheelUpDowns {
 public:
  Log log;
  void StepUpDown(WheelUpDown which, int32_t by) override {
    // Indexed by the enumerator's value, so this order must match WheelUpDown.
    const char* names[] = {"width1", "width2", "lightness"};
    log.push_back(std::string(names[int(which)]) + " " + IntToStr(by));
  }
};

// With modifiers the delta is divided by 100, truncating toward zero: 240 gives 2, -199 gives -1,
// and 60 gives 0, which steps nothing. Without modifiers only the sign counts, and a positive
// delta goes back one frame. That path needs the message's last flag: with all four flags false,
// nothing moves.
TEST(MouseWheelTest, ModifiersStepTheUpDownsAndNoneStepsFrames) {
  struct Case {
    const char* what;
    WheelMessage m;
    Log upDowns;
    Log frames;
  } cases[] = {
      {"Shift, a notch up", {120, true, false, false, false}, {"width1 1"}, {}},
      {"Shift, a notch down", {-120, true, false, false, false}, {"width1 -1"}, {}},
      {"Shift and Ctrl", {240, true, true, false, false}, {"width1 2", "width2 2"}, {}},
      {"Alt", {-360, false, false, true, false}, {"lightness -3"}, {}},
      {"all three", {120, true, true, true, false}, {"width1 1", "width2 1", "lightness 1"}, {}},
      {"Shift, less than 100", {60, true, false, false, false}, {}, {}},
      {"Shift, -199 truncates", {-199, true, false, false, false}, {"width1 -1"}, {}},
      {"none, a notch up: a frame back", {120, false, false, false, true}, {}, {"points 0 on 2", "frame change 1/0"}},
      {"none, a notch down: a frame on", {-120, false, false, false, true}, {}, {"points 0 on 2", "frame change 3/0"}},
      {"none, three notches: still one frame", {-360, false, false, false, true}, {}, {"points 0 on 2", "frame change 3/0"}},
      {"none, a small delta: one frame", {30, false, false, false, true}, {}, {"points 0 on 2", "frame change 1/0"}},
      {"no delta on the axis", {0, false, false, false, true}, {}, {}},
      {"Meta or a button: not empty", {120, false, false, false, false}, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FakeUpDowns upDowns;
    FakeNavigation nav;
    // Frame 2 leaves room both ways; at an end, a step would log nothing and look like an ignored
    // wheel.
    nav.frame = 2;
    FormMouseWheel(c.m, upDowns, nav);
    EXPECT_EQ(upDowns.log, c.upDowns);
    // Checked for the modifier cases too, where the wheel must not also change the frame.
    EXPECT_EQ(nav.log, c.frames);
  }
}

}  // namespace
}  // namespace qv
