// Playback over a fake window: the steps, the double-buffer image, stopping from inside the
// loop, errors, and the close that waits for the outermost loop.
#include "editor/playback.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "base/error.h"
#include "base/numbers.h"
#include "editor/running_loops.h"
#include "editor/session.h"

namespace qv {
namespace {

using Log = std::vector<std::string>;

class FakePlayer : public PlaybackHost {
 public:
  explicit FakePlayer(EditorSession& s) : s_(s) {}
  int32_t frame = 0;
  bool twoPointsOnly = false;
  // The pictures as the window shows them.
  bool doubleBufferShown = false;
  bool copyHeld = false;
  Log log;
  // Run inside the n-th pump (0-based) and inside every frame change.
  std::function<void(int pump)> onPump;
  std::function<void()> onFrameChange;
  int pumps = 0;

  int32_t FramePosition() const override { return frame; }
  void SetFramePosition(int32_t p) override { frame = std::clamp(p, 0, std::max(0, s_.Model.FrameCount - 1)); }
  bool TwoPointsOnly() const override { return twoPointsOnly; }
  void CopyPictureToDoubleBuffer() override {
    copyHeld = true;
    log.push_back("copy");
  }
  void ShowDoubleBuffer(bool shown) override {
    doubleBufferShown = shown;
    if (!shown) copyHeld = false;
    log.push_back(shown ? "swap" : "unswap");
  }
  void ProcessMessages() override {
    if (onPump) onPump(pumps);
    ++pumps;
  }
  void FrameChange() override {
    log.push_back("frame change " + IntToStr(frame) + (doubleBufferShown ? " behind copy" : ""));
    if (onFrameChange) onFrameChange();
  }

 private:
  EditorSession& s_;
};

class PlaybackTest : public ::testing::Test {
 protected:
  void Frames(int32_t count) { s.Model.SetFrameCount(count); }
  // The picture is shown again and nothing of playback is left.
  void ExpectIdle() {
    EXPECT_FALSE(s.Playing);
    EXPECT_FALSE(s.PlaybackLoop);
    EXPECT_FALSE(s.PlaybackSwapped);
    EXPECT_FALSE(host.doubleBufferShown);
    EXPECT_FALSE(host.copyHeld);
    EXPECT_FALSE(s.Loops.Any());
  }
  EditorSession s{"/nowhere/"};
  FakePlayer host{s};
};

TEST_F(PlaybackTest, ThreeFramesFromTheFirst) {
  Frames(3);
  PlayForward(s, host);
  // The last step finds the next frame outside the clip and shows the last frame once more.
  EXPECT_EQ(host.log, (Log{"copy", "swap", "frame change 1 behind copy", "copy", "frame change 2 behind copy", "copy",
                           "frame change 2 behind copy", "unswap"}));
  EXPECT_EQ(host.frame, 2);
  EXPECT_EQ(s.PlayStep, 1);
  EXPECT_EQ(host.pumps, 3);
  ExpectIdle();
}

TEST_F(PlaybackTest, OneFrameAndTheLastFrameMakeOneStep) {
  for (int32_t frames : {1, 4}) {
    SCOPED_TRACE(frames);
    Frames(frames);
    host.frame = frames - 1;
    host.log.clear();
    PlayForward(s, host);
    EXPECT_EQ(host.log, (Log{"copy", "swap", "frame change " + IntToStr(frames - 1) + " behind copy", "unswap"}));
    ExpectIdle();
  }
}

TEST_F(PlaybackTest, BackwardAndInStepsOfTheTypedNumber) {
  struct Case {
    const char* what;
    std::function<void(EditorSession&, PlaybackHost&)> press;
    int32_t from;
    std::vector<int32_t> shown;  // the frame changes; the last step is held at the clip's end
  } cases[] = {
      {"<", PlayBackward, 4, {3, 2, 1, 0, 0}},
      {"> every 2", [](EditorSession& s, PlaybackHost& h) { PlayEvery(s, h, "2"); }, 0, {2, 4, 4}},
      {"> every 2 from 1", [](EditorSession& s, PlaybackHost& h) { PlayEvery(s, h, "2"); }, 1, {3, 4}},
      {"> every -3", [](EditorSession& s, PlaybackHost& h) { PlayEvery(s, h, " -3"); }, 4, {1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Frames(5);
    host.frame = c.from;
    std::vector<int32_t> shown;
    host.onFrameChange = [&] { shown.push_back(host.frame); };
    c.press(s, host);
    EXPECT_EQ(shown, c.shown);
    ExpectIdle();
  }
}

TEST_F(PlaybackTest, EveryTextIsConvertedBeforePlaybackStartsAndZeroIsRefused) {
  Frames(5);
  s.PlayStep = 7;
  try {
    PlayEvery(s, host, "x");
    ADD_FAILURE() << "no error";
  } catch (const Error& e) {
    EXPECT_STREQ(e.what(), "'x' is not a valid integer value");
  }
  PlayEvery(s, host, "0");
  EXPECT_TRUE(host.log.empty());
  EXPECT_EQ(s.PlayStep, 7);
  ExpectIdle();
}

TEST_F(PlaybackTest, AnyPlayButtonPressedDuringPlaybackStopsIt) {
  using Press = std::function<void(EditorSession&, PlaybackHost&)>;
  const std::pair<const char*, Press> presses[] = {
      {">", PlayForward},
      {"<", PlayBackward},
      {"> every", [](EditorSession& s, PlaybackHost& h) { PlayEvery(s, h, "not even read"); }},
      {"| |", StopPlayback},
  };
  for (const auto& [what, press] : presses) {
    SCOPED_TRACE(what);
    Frames(10);
    host.frame = 0;
    host.pumps = 0;
    host.log.clear();
    // The button is pressed while the second step lets events run.
    host.onPump = [&, press = press](int pump) {
      if (pump == 1) press(s, host);
    };
    PlayForward(s, host);
    // The stop shows the picture at once; the step in progress still ends with its frame change.
    EXPECT_EQ(host.log, (Log{"copy", "swap", "frame change 1 behind copy", "copy", "unswap", "frame change 2"}));
    ExpectIdle();
  }
}

TEST_F(PlaybackTest, APlayButtonInTheLastStepStopsInsteadOfPlayingInside) {
  Frames(2);
  host.frame = 1;
  int starts = 0;
  host.onPump = [&](int) {
    ++starts;
    PlayForward(s, host);  // Playing is already false: the loop is in its last step
  };
  PlayForward(s, host);
  EXPECT_EQ(starts, 1);
  EXPECT_EQ(host.log, (Log{"copy", "swap", "unswap", "frame change 1"}));
  ExpectIdle();
}

TEST_F(PlaybackTest, TheDoubleBufferFollowsShowTwoPointsOnlyAndStopUndoesOnlyWhatWasSwapped) {
  struct Case {
    const char* what;
    bool tickedAtStart;
    int32_t changedAt;  // the frame change after which the box is clicked, -1 never
    Log log;
  } cases[] = {
      {"ticked: the picture is never hidden, nothing is copied", true, -1,
       {"frame change 1", "frame change 2", "frame change 3", "frame change 3"}},
      {"ticked during play: the picture comes back at the next step, not behind a stale copy", false, 1,
       {"copy", "swap", "frame change 1 behind copy", "unswap", "frame change 2", "frame change 3", "frame change 3"}},
      {"unticked during play: the double buffer comes in, and stop takes it out again", true, 2,
       {"frame change 1", "frame change 2", "copy", "swap", "frame change 3 behind copy", "copy",
        "frame change 3 behind copy", "unswap"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Frames(4);
    host.frame = 0;
    host.log.clear();
    host.twoPointsOnly = c.tickedAtStart;
    host.onFrameChange = [&] {
      if (host.frame == c.changedAt) host.twoPointsOnly = !c.tickedAtStart;
    };
    PlayForward(s, host);
    EXPECT_EQ(host.log, c.log);
    ExpectIdle();
  }

  // Stop with nothing swapped touches no picture (the Mask tab may be showing its own).
  host.log.clear();
  StopPlayback(s, host);
  EXPECT_TRUE(host.log.empty());
}

TEST_F(PlaybackTest, AnErrorInAStepEndsPlaybackThroughStop) {
  Frames(5);
  host.onFrameChange = [&] {
    if (host.frame == 2) Raise("'x' is not a valid integer value");
  };
  try {
    PlayForward(s, host);
    ADD_FAILURE() << "no error";
  } catch (const Error& e) {
    EXPECT_STREQ(e.what(), "'x' is not a valid integer value");
  }
  EXPECT_EQ(host.log, (Log{"copy", "swap", "frame change 1 behind copy", "copy", "frame change 2 behind copy", "unswap"}));
  ExpectIdle();
  // The next press plays again.
  host.onFrameChange = nullptr;
  host.log.clear();
  PlayForward(s, host);
  EXPECT_EQ(host.log.back(), "unswap");
  EXPECT_EQ(host.frame, 4);
}

TEST(RunningLoopsTest, ACloseWaitsForTheOutermostLoop) {
  RunningLoops loops;
  int closes = 0;
  loops.OnCloseDue = [&] { ++closes; };
  {
    RunningLoops::Scope outer(loops);
    {
      RunningLoops::Scope inner(loops);
      loops.DeferClose();
      loops.DeferClose();
    }
    EXPECT_TRUE(loops.Any());
    EXPECT_TRUE(loops.ClosePending());
    EXPECT_EQ(closes, 0);
  }
  EXPECT_EQ(closes, 1);
  EXPECT_FALSE(loops.Any());
  EXPECT_FALSE(loops.ClosePending());
  // A loop that ends with no close asked for closes nothing.
  { RunningLoops::Scope again(loops); }
  EXPECT_EQ(closes, 1);
}

TEST_F(PlaybackTest, ACloseAskedDuringPlaybackIsCarriedOutAfterTheLoopAlsoAfterAnError) {
  for (bool failing : {false, true}) {
    SCOPED_TRACE(failing ? "failing step" : "stopped step");
    Frames(5);
    host.frame = 0;
    host.log.clear();
    bool playingWhenClosed = true;
    s.Loops.OnCloseDue = [&] { playingWhenClosed = s.PlaybackLoop || s.PlaybackSwapped; };
    host.onFrameChange = [&] {
      // What the window's close does while a loop runs.
      s.Loops.DeferClose();
      s.Playing = false;
      if (failing) Raise("Cannot read");
    };
    try {
      PlayForward(s, host);
    } catch (const Error&) {
      EXPECT_TRUE(failing);
    }
    EXPECT_FALSE(playingWhenClosed);
    EXPECT_FALSE(s.Loops.ClosePending());
    ExpectIdle();
    s.Loops.OnCloseDue = nullptr;
  }
}

TEST_F(PlaybackTest, ThePlayButtonsDoNothingWhileAnExportRuns) {
  Frames(5);
  host.frame = 2;
  s.Exporting = true;
  PlayForward(s, host);
  PlayBackward(s, host);
  PlayEvery(s, host, "2");
  PlayEvery(s, host, "x");  // not even converted
  EXPECT_TRUE(host.log.empty());
  EXPECT_EQ(host.pumps, 0);
  EXPECT_EQ(host.frame, 2);
  ExpectIdle();
}

}  // namespace
}  // namespace qv
