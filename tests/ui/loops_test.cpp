// Loops inside loops on the real main window: a frame change handled while Preview or Render
// Frame lets events run, an export whose frame is moved away from while it renders, an export
// chosen inside a render, and playback and export started inside each other.
#include <gtest/gtest.h>

#include <QFileDialog>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <functional>

#include "base/bmp_file.h"
#include "editor/ui/timer.h"
#include "media/ui/range_dialog.h"
#include "tests/ui/frames_fixture.h"

namespace qv {
namespace {

class LoopsTest : public test::FramesFixture {
 protected:
  LoopsTest() {
    f.Hooks.FrameManagerFollow = [this](const std::string&, int32_t frame) {
      playbackSeen = playbackSeen || S.PlaybackLoop;
      if (onFrameChange) onFrameChange(frame);
    };
    std::filesystem::create_directory(out);
  }
  // `event` handled by the next message pump (a driver's, the export's or playback's).
  void Soon(std::function<void()> event) { QTimer::singleShot(0, &f, std::move(event)); }
  // The user moves the frame slider: the frame change runs.
  void UserMovesTo(int32_t frame) {
    Soon([this, frame] { f.Bottom->TrackBar1->setValue(frame); });
  }
  // A BMP export of the 1-based frames from..to as "out/shot.bmp".
  void ExportBmps(const char* from, const char* to) {
    test::ModalAnswerer answer([this, from, to](QWidget* w) {
      if (w == app.Form5.get()) {
        app.Form5->Edit1->setText(from);
        app.Form5->Edit2->setText(to);
        test::Click(app.Form5->Button3);
      } else if (auto* dialog = qobject_cast<QFileDialog*>(w)) {
        test::TypeIntoFileDialog(dialog, out + "shot.bmp");
      } else {
        w->close();
      }
    });
    f.BMPs1->trigger();
  }
  std::string Written(int32_t index) const { return out + "shot000" + std::to_string(index) + ".BMP"; }
  size_t FilesWritten() const { return size_t(std::distance(std::filesystem::directory_iterator(out), {})); }
  // Exactly `count` files were written, each what Render Frame shows for its frame, undisturbed.
  void ExpectFilesRenderedAlone(size_t count) {
    onFrameChange = nullptr;
    ASSERT_EQ(FilesWritten(), count);
    for (int32_t i = 0; i < int32_t(count); ++i) {
      f.Bottom->TrackBar1->SetPosition(i);
      f.TrackBar1Change();
      EXPECT_TRUE(f.Button3Click());
      EXPECT_EQ(ReadBmpFile(Written(i)), S.ShownPicture) << i;
    }
  }

  const std::string out = folder.Path() + "out/";
  std::function<void(int32_t frame)> onFrameChange;
  bool playbackSeen = false;
};

TEST_F(LoopsTest, AFrameChangeWhileARenderDrawsLeavesTheNewFrameAsTheFrameChangeShowsIt) {
  Clip(3, 0);
  S.Model.Record(0, 0)->ColorSource = "zero.bmp";
  S.Model.Record(1, 0)->ColorSource = "one.bmp";  // frame 1 has no blade source
  struct Case {
    const char* what;
    SpeedButton* button;
    bool autoPreview;
  } cases[] = {{"Render Frame", f.Effect->SpeedButton6, false},
               {"Preview", f.Effect->SpeedButton5, false},
               {"Render Frame, auto preview", f.Effect->SpeedButton6, true},
               {"Preview, auto preview", f.Effect->SpeedButton5, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    f.Effect->CheckBox1->SetChecked(false);
    f.Bottom->TrackBar1->SetPosition(0);
    f.TrackBar1Change();
    f.Effect->CheckBox1->SetChecked(c.autoPreview);
    S.CurrentColorSource = "before.bmp";
    S.CurrentBladeSource = "blade.bmp";
    UserMovesTo(1);  // while the first layer's driver lets events run
    test::Click(c.button);
    EXPECT_EQ(Frame(), 1);
    EXPECT_EQ(S.CurrentColorSource, "one.bmp");
    EXPECT_EQ(S.CurrentBladeSource, "blade.bmp");
    EXPECT_FALSE(S.Rendering);
    if (!c.autoPreview) {
      EXPECT_FALSE(Drawn());  // nothing of frame 0's layers over frame 1's picture
      continue;
    }
    // The frame change's own automatic Preview ran once the render it overtook had returned:
    // frame 1 shows what its Preview alone shows.
    EXPECT_TRUE(Drawn());
    const Bitmap24 shown = S.ShownPicture;
    test::Click(f.Effect->SpeedButton5);
    EXPECT_EQ(S.ShownPicture, shown);
  }
  f.Effect->CheckBox1->SetChecked(false);
  // Undisturbed, frame 1 renders again.
  test::Click(f.Effect->SpeedButton6);
  EXPECT_TRUE(Drawn());
  EXPECT_TRUE(errors.Messages.empty()) << errors.Messages[0];
}

TEST_F(LoopsTest, AFrameMovedAwayFromWhileItRendersIsExportedAsItsOwnRender) {
  Clip(4, 0);
  bool moved = false;
  onFrameChange = [&](int32_t frame) {
    // Frame 2 (index 1) is being shown: the user moves to the last frame during its render.
    if (S.Exporting && frame == 1 && !moved) {
      moved = true;
      UserMovesTo(3);
    }
  };
  ExportBmps("1", "4");
  ASSERT_TRUE(errors.Messages.empty()) << errors.Messages[0];
  EXPECT_TRUE(moved);
  ExpectFilesRenderedAlone(4);
}

// The auto step switched on while an export runs, ticking faster than frames render: the export
// is not disturbed, and the auto step ticks again after it.
TEST_F(LoopsTest, TheAutoStepWaitsWhileAnExportRuns) {
  Clip(4, 0);
  f.Settings->Edit15->setText("1");
  // Every frame change while the export runs: the export's own, and ticks if they came.
  std::vector<int32_t> shown;
  onFrameChange = [&](int32_t frame) {
    if (!S.Exporting) return;
    shown.push_back(frame);
    if (!f.Timer1->Enabled()) f.ToggleAutoStep();  // forward from the first frame
    QTest::qSleep(5);  // a frame that takes longer than the interval: a tick is due at the next pump
  };
  ExportBmps("1", "4");
  ASSERT_TRUE(errors.Messages.empty()) << errors.Messages[0];
  EXPECT_EQ(shown, (std::vector<int32_t>{0, 1, 2, 3}));  // each frame once, nothing in between
  // After it the ticks come again: at the last frame the first one switches the auto step off.
  for (int i = 0; i < 200 && f.Timer1->Enabled(); ++i) QTest::qWait(5);
  EXPECT_FALSE(f.Timer1->Enabled());
  ExpectFilesRenderedAlone(4);
}

TEST_F(LoopsTest, AFrameMovedAwayFromAtEveryRenderStopsTheExportWithAnError) {
  Clip(4, 0);
  onFrameChange = [&](int32_t frame) {
    if (S.Exporting && frame == 2) UserMovesTo(0);
  };
  ExportBmps("1", "4");
  EXPECT_EQ(errors.Messages,
            std::vector<std::string>{"Frame 3 could not be rendered: another frame was shown while it was drawn"});
  ExpectFilesRenderedAlone(2);
  EXPECT_FALSE(S.Exporting);
  EXPECT_FALSE(app.Form17->isVisible());
}

TEST_F(LoopsTest, AnExportChosenWhileARenderDrawsDoesNotStart) {
  Clip(3, 1);
  Soon([this] { f.BMPs1->trigger(); });
  test::ModalAnswerer answer([](QWidget* w) { w->close(); });
  test::Click(f.Effect->SpeedButton6);
  EXPECT_TRUE(answer.Seen.empty());
  EXPECT_EQ(FilesWritten(), 0u);
  EXPECT_TRUE(Drawn());  // the render went on to its end
  EXPECT_TRUE(errors.Messages.empty()) << errors.Messages[0];
}

TEST_F(LoopsTest, ThePlayButtonsDoNothingWhileAnExportRuns) {
  Clip(4, 0);
  onFrameChange = [&](int32_t frame) {
    if (S.Exporting && frame == 1) {
      Soon([this] {
        for (SpeedButton* play : {f.Navigation->SpeedButton17, f.Navigation->SpeedButton19, f.Navigation->SpeedButton20})
          test::Click(play);
      });
    }
  };
  ExportBmps("1", "4");
  ASSERT_TRUE(errors.Messages.empty()) << errors.Messages[0];
  EXPECT_FALSE(playbackSeen);
  ExpectFilesRenderedAlone(4);
}

TEST_F(LoopsTest, AnExportChosenDuringPlaybackDoesNotStart) {
  Clip(5, 0);
  f.Effect->CheckBox1->SetChecked(false);  // no Preview: the export is chosen from playback's own pump
  onFrameChange = [&](int32_t frame) {
    if (S.PlaybackLoop && frame == 1) Soon([this] { f.BMPs1->trigger(); });
  };
  test::ModalAnswerer answer([](QWidget* w) { w->close(); });
  test::Click(f.Navigation->SpeedButton17);
  EXPECT_TRUE(answer.Seen.empty());
  EXPECT_EQ(FilesWritten(), 0u);
  EXPECT_EQ(Frame(), 4);  // played to the end
  EXPECT_FALSE(S.Playing);
  EXPECT_TRUE(errors.Messages.empty()) << errors.Messages[0];
}

}  // namespace
}  // namespace qv
