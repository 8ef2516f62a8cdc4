// The main road a user takes, through the real main window: a clip is imported, a blade is
// marked with the mouse on each of its frames, the render modes are chosen, and three frames are
// exported as BMP pictures, which must be exactly what Render Frame shows for those frames.
#include <gtest/gtest.h>

#include <QFileDialog>
#include <QTest>
#include <filesystem>

#include "base/bmp_file.h"
#include "editor/ui/application.h"
#include "media/ui/range_dialog.h"
#include "tests/media/avi_fixture.h"
#include "tests/ui/ui_support.h"

namespace qv {
namespace {

class MainRoadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    f.show();
    QApplication::setActiveWindow(&f);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
  }
  // A click at picture pixel `at` of the shown picture, delivered through the window.
  void ClickPicture(QPoint at, Qt::MouseButton button) {
    QWindow* window = f.windowHandle();
    const QPoint inWindow = window->mapFromGlobal(f.Picture->Image1->mapToGlobal(at));
    QTest::mouseClick(window, button, Qt::NoModifier, inWindow);
  }

  test::ProgramFolder folder;
  test::ErrorList errors;
  Application app{folder.Path(), {}};
  TForm1& f = *app.Form1;
};

TEST_F(MainRoadTest, ImportMarkPreviewAndExportGiveWhatRenderFrameShows) {
  // The clip: five uncompressed frames, imported through File > Open (the hand-over to the frame
  // list's Add and OK).
  test::RawAviOptions clip;
  clip.width = 96;
  clip.height = 64;
  clip.frames = 5;
  const std::string video = folder.Path() + "clip.avi";
  test::WriteRawAvi(video, clip);
  {
    test::ModalAnswerer answer([&](QWidget* w) { test::TypeIntoFileDialog(qobject_cast<QFileDialog*>(w), video); });
    f.Open1->trigger();
  }
  ASSERT_TRUE(errors.Messages.empty()) << errors.Messages[0];
  ASSERT_EQ(f.S.Model.FrameCount, 5);
  EXPECT_EQ(f.S.Model.FrameList[2], video + "/3");
  QApplication::setActiveWindow(&f);

  // Both passes render with their colours; each choice is a store on the current record.
  f.Effect->PopupMenu6->ItemActions()[1]->trigger();
  f.Effect->PopupMenu7->ItemActions()[1]->trigger();
  // A blade on frames 1, 2 and 3: left click for the first point, right click for the second.
  for (int frame = 1; frame <= 3; ++frame) {
    f.Bottom->TrackBar1->setValue(frame);  // as the user moves the slider: the frame change runs
    f.Effect->PopupMenu6->ItemActions()[1]->trigger();
    f.Effect->PopupMenu7->ItemActions()[1]->trigger();
    ClickPicture({10 + 5 * frame, 50}, Qt::LeftButton);
    ClickPicture({80, 12 + 3 * frame}, Qt::RightButton);
    const tframe& r = *f.S.Model.Record(frame, 0);
    EXPECT_EQ(r.Point1, (TPoint{10 + 5 * frame, 50})) << frame;
    EXPECT_EQ(r.Point2, (TPoint{80, 12 + 3 * frame})) << frame;
    EXPECT_EQ(r.RenderMode1, 1);
    EXPECT_EQ(r.RenderMode2, 1);
  }
  ASSERT_TRUE(errors.Messages.empty()) << errors.Messages[0];
  EXPECT_TRUE(f.S.ProjectChanged);

  // Export of frames 2 to 4 (indices 1 to 3).
  const std::string out = folder.Path() + "out/";
  std::filesystem::create_directory(out);
  {
    test::ModalAnswerer answer([&](QWidget* w) {
      if (w == app.Form5.get()) {
        app.Form5->Edit1->setText("2");
        app.Form5->Edit2->setText("4");
        test::Click(app.Form5->Button3);
      } else if (auto* dialog = qobject_cast<QFileDialog*>(w)) {
        test::TypeIntoFileDialog(dialog, out + "blade.bmp");
      } else {
        w->close();
      }
    });
    f.BMPs1->trigger();
  }
  ASSERT_TRUE(errors.Messages.empty()) << errors.Messages[0];

  for (int frame = 1; frame <= 3; ++frame) {
    SCOPED_TRACE(frame);
    f.Bottom->TrackBar1->SetPosition(frame);
    f.TrackBar1Change();
    const Bitmap24 plain = f.S.ShownPicture;
    f.Button3Click();  // Render Frame
    const Bitmap24 rendered = f.S.ShownPicture;
    EXPECT_NE(rendered, plain);  // the blade was drawn
    EXPECT_EQ(ReadBmpFile(out + "blade000" + std::to_string(frame) + ".BMP"), rendered);
  }
  EXPECT_FALSE(std::filesystem::exists(out + "blade0000.BMP"));
  EXPECT_FALSE(std::filesystem::exists(out + "blade0004.BMP"));
}

}  // namespace
}  // namespace qv
