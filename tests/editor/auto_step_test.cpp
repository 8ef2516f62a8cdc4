// The auto step over a fake window: switching it with its interval, the ticks in both
// directions, the end of the clip, and a tick that fails.
#include "editor/auto_step.h"

#include <gtest/gtest.h>

#include "base/error.h"
#include "tests/editor/navigation_fake.h"

namespace qv {
namespace {

using test::FakeNavigation;
using test::Log;

// Keeps the window's state in public fields: a test sets the interval text and direction that the
// auto step reads, then checks the on state, colour flag and timer interval that it writes.
class FakeAutoStep : public AutoStepHost {
 public:
  std::string interval = "1000";
  bool enabled = false;
  int32_t timerInterval = 1000;
  bool red = false;
  // 0 steps forward and 1 backward; with -1 a tick makes no step and leaves the timer on.
  int32_t direction = 0;

  std::string IntervalText() const override { return interval; }
  bool TimerEnabled() const override { return enabled; }
  void SetTimerEnabled(bool e) override { enabled = e; }
  void SetTimerInterval(int32_t ms) override { timerInterval = ms; }
  void ShowAutoStepOn(bool on) override { red = on; }
  int32_t AutoStepDirection() const override { return direction; }
};

TEST(AutoStepTest, SpaceSwitchesWithTheIntervalReadAgain) {
  FakeAutoStep timer;
  timer.interval = "250";
  ToggleAutoStep(timer);
  EXPECT_TRUE(timer.enabled);
  EXPECT_TRUE(timer.red);
  EXPECT_EQ(timer.timerInterval, 250);
  timer.interval = "0";  // on, red, and no ticks: that is the timer's
  // Switching off reads the interval text as well, so the timer's interval goes from 250 to 0
  // here.
  ToggleAutoStep(timer);
  EXPECT_FALSE(timer.enabled);
  EXPECT_FALSE(timer.red);
  EXPECT_EQ(timer.timerInterval, 0);
  ToggleAutoStep(timer);
  EXPECT_TRUE(timer.enabled);
  EXPECT_TRUE(timer.red);

  // A bad interval changes nothing, on or off.
  for (bool on : {true, false}) {
    // Set directly, since a toggle would first have to accept the interval text.
    timer.enabled = timer.red = on;
    timer.interval = "1 s";
    try {
      ToggleAutoStep(timer);
      ADD_FAILURE() << "no error";
    } catch (const Error& e) {
      EXPECT_STREQ(e.what(), "'1 s' is not a valid integer value");
    }
    EXPECT_EQ(timer.enabled, on);
    EXPECT_EQ(timer.red, on);
    // Still the 0 from the earlier toggles, so the failed one set no interval.
    EXPECT_EQ(timer.timerInterval, 0);
  }
}

TEST(AutoStepTest, TicksStepUntilTheEndOfTheClipAndSwitchOffThere) {
  struct Case {
    const char* what;
    int32_t direction;
    int32_t from;
    // The expected calls in order: from frame 2 forward, the points are logged with the old frame
    // 2, then the change with the new frame 3. An empty log means no step was made.
    Log log;
    // Compared with both the timer and its red display, which must agree.
    bool stillOn;
  } cases[] = {
      {"forward", 0, 2, {"points 0 on 2", "frame change 3/0"}, true},
      {"forward at the last frame: off at the first tick", 0, 4, {}, false},
      {"backward", 1, 2, {"points 0 on 2", "frame change 1/0"}, true},
      {"backward at the first frame", 1, 0, {}, false},
      {"nothing selected", -1, 2, {}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FakeAutoStep timer;
    timer.enabled = timer.red = true;
    timer.direction = c.direction;
    FakeNavigation nav;
    nav.frame = c.from;
    // Calling the handler directly gives exactly one tick, with no waiting on a real timer.
    Timer1Timer(timer, nav);
    EXPECT_EQ(nav.log, c.log);
    EXPECT_EQ(timer.enabled, c.stillOn);
    EXPECT_EQ(timer.red, c.stillOn);
  }
}

TEST(AutoStepTest, ATickThatFailsSwitchesTheAutoStepOff) {
  FakeAutoStep timer;
  timer.enabled = timer.red = true;
  FakeNavigation nav;
  nav.onFrameChange = [] { Raise("'x' is not a valid integer value"); };
  // The error must still reach the caller, and the auto step must be off by then, otherwise the
  // next tick could fail the same way.
  EXPECT_THROW(Timer1Timer(timer, nav), Error);
  EXPECT_FALSE(timer.enabled);
  EXPECT_FALSE(timer.red);
  EXPECT_EQ(nav.frame, 1);  // the step was made; its frame change failed
}

}  // namespace
}  // namespace qv
