// Playback on the real main window: the frames it shows, the double-buffer image in the
// picture's place, stopping from inside the loop, errors, and closing the window meanwhile.
#include <gtest/gtest.h>

#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include "tests/ui/frames_fixture.h"

namespace qv {
namespace {

// One frame change as playback showed it.
struct Shown {
  int32_t frame;
  bool pictureVisible;       // Image1
  bool doubleBufferVisible;  // Image2
  bool operator==(const Shown&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Shown& s) {
  return out << "{" << s.frame << (s.pictureVisible ? " picture" : "") << (s.doubleBufferVisible ? " copy" : "")
             << "}";
}

class PlaybackTest : public test::FramesFixture {
 protected:
  PlaybackTest() {
    // The frame manager follows every frame change: a view of each one.
    f.Hooks.FrameManagerFollow = [this](const std::string&, int32_t frame) {
      shown.push_back({frame, f.Picture->Image1->isVisible(), f.Picture->Image2->isVisible()});
      if (onFrameChange) onFrameChange(frame);
    };
  }
  // The picture shown again, the double buffer hidden and released, nothing playing.
  void ExpectPictureBack() {
    EXPECT_FALSE(S.Playing);
    EXPECT_TRUE(f.Picture->Image1->isVisible());
    EXPECT_FALSE(f.Picture->Image2->isVisible());
    EXPECT_EQ(f.Picture->Image2->Picture(), nullptr);
  }
  NavigationButtons& N() { return *f.Navigation; }

  std::vector<Shown> shown;
  std::function<void(int32_t frame)> onFrameChange;
};

TEST_F(PlaybackTest, ThreeFramesFromTheFirstBehindTheDoubleBuffer) {
  Clip(3, 0);
  shown.clear();
  // While the next frame loads, the double buffer holds the previous picture, rendered.
  Bitmap24 held;
  onFrameChange = [&](int32_t frame) {
    if (frame == 2 && held.empty()) held = *f.Picture->Image2->Picture();
    EXPECT_EQ(f.Picture->Image2->geometry(), f.Picture->Image1->geometry());
  };
  test::Click(N().SpeedButton17);
  EXPECT_EQ(shown, (std::vector<Shown>{{1, false, true}, {2, false, true}, {2, false, true}}));
  EXPECT_FALSE(held == plain[1]);  // frame 1 with its effect drawn
  EXPECT_TRUE(Drawn());
  EXPECT_EQ(Frame(), 2);
  ExpectPictureBack();
  EXPECT_TRUE(errors.Messages.empty());
}

TEST_F(PlaybackTest, OneFrameAndShowTwoPointsOnly) {
  Clip(1, 0);
  shown.clear();
  test::Click(N().SpeedButton17);
  EXPECT_EQ(shown, (std::vector<Shown>{{0, false, true}}));
  ExpectPictureBack();

  N().CheckBox13->SetChecked(true);
  shown.clear();
  test::Click(N().SpeedButton17);
  EXPECT_EQ(shown, (std::vector<Shown>{{0, true, false}}));
  ExpectPictureBack();
}

TEST_F(PlaybackTest, PlayPressedFromInsideTheLoopStopsIt) {
  Clip(5, 0);
  f.Effect->CheckBox1->SetChecked(false);  // no Preview, whose drivers would let the click run first
  shown.clear();
  onFrameChange = [&](int32_t frame) {
    // Handled while the next step lets events run.
    if (frame == 1) QTimer::singleShot(0, &f, [this] { test::Click(N().SpeedButton17); });
  };
  test::Click(N().SpeedButton17);
  EXPECT_EQ(shown, (std::vector<Shown>{{1, false, true}, {2, true, false}}));
  ExpectPictureBack();
}

TEST_F(PlaybackTest, StopAfterShowTwoPointsOnlyWasTickedDuringPlayShowsThePicture) {
  Clip(7, 0);
  f.Effect->CheckBox1->SetChecked(false);
  shown.clear();
  onFrameChange = [&](int32_t frame) {
    if (frame == 1) N().CheckBox13->SetChecked(true);
    if (frame == 3) QTimer::singleShot(0, &f, [this] { test::Click(N().SpeedButton18); });
  };
  test::Click(N().SpeedButton17);
  EXPECT_EQ(shown, (std::vector<Shown>{{1, false, true}, {2, true, false}, {3, true, false}, {4, true, false}}));
  EXPECT_EQ(Frame(), 4);  // stopped before the end
  ExpectPictureBack();
}

TEST_F(PlaybackTest, BackwardAndEveryTypedNumberOfFrames) {
  Clip(5, 4);
  shown.clear();
  test::Click(N().SpeedButton19);
  std::vector<int32_t> frames;
  for (const Shown& s : shown) frames.push_back(s.frame);
  EXPECT_EQ(frames, (std::vector<int32_t>{3, 2, 1, 0, 0}));
  ExpectPictureBack();

  shown.clear();
  N().Edit6->SetText("2");
  test::Click(N().SpeedButton20);
  frames.clear();
  for (const Shown& s : shown) frames.push_back(s.frame);
  EXPECT_EQ(frames, (std::vector<int32_t>{2, 4, 4}));
  ExpectPictureBack();

  // Converted before anything starts; 0 starts nothing.
  shown.clear();
  S.PlayStep = 5;
  for (const char* text : {"x", "0"}) {
    N().Edit6->SetText(text);
    test::Click(N().SpeedButton20);
  }
  EXPECT_EQ(errors.Messages, std::vector<std::string>{"'x' is not a valid integer value"});
  EXPECT_TRUE(shown.empty());
  EXPECT_EQ(S.PlayStep, 5);
  ExpectPictureBack();
}

TEST_F(PlaybackTest, AnErrorInsidePlaybackEndsItWithThePictureShown) {
  Clip(5, 0);
  f.Bottom->Edit4->SetText("x");  // the frame change fails after loading the frame
  test::Click(N().SpeedButton17);
  EXPECT_EQ(errors.Messages, std::vector<std::string>{"'x' is not a valid integer value"});
  EXPECT_EQ(Frame(), 1);
  ExpectPictureBack();
  // And plays again once the layer is a number.
  f.Bottom->Edit4->SetText("0");
  test::Click(N().SpeedButton17);
  EXPECT_EQ(Frame(), 4);  // stopped before the end
  ExpectPictureBack();
}

TEST_F(PlaybackTest, ClosingDuringPlaybackWaitsForTheLoopThenAsks) {
  Clip(5, 0);
  int ended = 0;
  f.OnMainClosed = [&] { ++ended; };
  for (bool changed : {false, true}) {
    SCOPED_TRACE(changed ? "project changed: the question" : "no question");
    f.show();
    f.Bottom->TrackBar1->SetPosition(0);
    S.ProjectChanged = changed;
    ended = 0;
    shown.clear();
    bool openDuringLoop = false;
    onFrameChange = [&](int32_t frame) {
      if (frame != 1) return;
      f.close();
      openDuringLoop = f.isVisible();
    };
    bool loopRunningAtQuestion = true;
    test::ModalAnswerer answer([&](QWidget* w) {
      loopRunningAtQuestion = S.Loops.Any() || S.PlaybackLoop;
      static_cast<QMessageBox*>(w)->button(QMessageBox::Ok)->click();
    });
    test::Click(N().SpeedButton17);
    EXPECT_TRUE(openDuringLoop);
    EXPECT_EQ(shown.size(), 1u);  // playback stopped after that step
    ExpectPictureBack();
    EXPECT_EQ(ended, 0);
    QTRY_COMPARE_WITH_TIMEOUT(ended, 1, 2000);
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(answer.Seen.size(), changed ? 1u : 0u);
    if (changed) EXPECT_FALSE(loopRunningAtQuestion);
  }
  f.OnMainClosed = nullptr;
}

TEST_F(PlaybackTest, ClosingDuringARenderWaitsForIt) {
  Clip(3, 1);
  int ended = 0;
  f.OnMainClosed = [&] { ++ended; };
  // The close arrives while the layer driver lets events run.
  QTimer::singleShot(0, &f, [this] { f.close(); });
  test::Click(f.Effect->SpeedButton6);  // Render Frame
  EXPECT_EQ(ended, 0);
  EXPECT_TRUE(f.isVisible());
  EXPECT_TRUE(Drawn());  // the render went to its end
  QTRY_COMPARE_WITH_TIMEOUT(ended, 1, 2000);
  EXPECT_FALSE(f.isVisible());
  f.OnMainClosed = nullptr;
}

}  // namespace
}  // namespace qv
