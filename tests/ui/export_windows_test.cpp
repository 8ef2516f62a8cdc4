// The export's windows driven as a user drives them: the JPEG quality window, the range dialog
// and its buttons, the progress window with a fake clock, Mark in and Mark out with the frame
// slider's selection, Stop, and a BMP export through the main window's menu.
#include <gtest/gtest.h>

#include <QFileDialog>
#include <QImage>
#include <QPushButton>
#include <QTest>
#include <filesystem>

#include "base/bmp_file.h"
#include "editor/ui/application.h"
#include "tests/ui/ui_support.h"

namespace qv {
namespace {

class ExportWindowsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    app.Form1->OnMainClosed = [this] { ++ended; };
    app.Form1->show();
  }
  void TearDown() override { app.Form1->OnMainClosed = nullptr; }
  // A clip of `count` BMP pictures, frame i of its own colour, loaded as the frame list.
  void LoadClip(int count) {
    for (int i = 0; i < count; ++i) {
      Bitmap24 b(12, 8);
      b.fill(MakeColor(uint8_t(30 * i), 90, uint8_t(200 - 20 * i)));
      const std::string path = folder.Path() + "frame" + std::to_string(i) + ".bmp";
      WriteBmpFile(path, b);
      app.Session.Model.FrameList.push_back(path);
      pictures.push_back(b);
    }
    app.Session.Model.SetFrameCount(count);
    app.Form1->Bottom->TrackBar1->SetRange(0, count - 1);
  }

  test::ProgramFolder folder;
  test::ErrorList errors;
  Application app{folder.Path(), {}};
  std::vector<Bitmap24> pictures;
  int ended = 0;
};

TEST_F(ExportWindowsTest, JpegQualityTypedIsAppliedByADoubleClickAndKeptAsTyped) {
  TForm4& d = *app.Form4;
  EXPECT_EQ(d.TrackBar1->Position(), 97);
  EXPECT_EQ(d.Edit1->Text(), "97");
  d.Edit1->setText("150");
  QTest::mouseDClick(d.Edit1, Qt::LeftButton);
  EXPECT_EQ(d.TrackBar1->Position(), 100);
  EXPECT_EQ(d.Edit1->Text(), "150");
  d.Edit1->setText("12");
  QTest::mouseDClick(d.Edit1, Qt::LeftButton);
  EXPECT_EQ(d.TrackBar1->Position(), 12);
  // The user moves the slider: the edit follows.
  d.TrackBar1->setFocus();
  test::Key(d.TrackBar1, Qt::Key_Right);
  EXPECT_EQ(d.Edit1->Text(), "13");
  d.Edit1->setText("lots");
  QTest::mouseDClick(d.Edit1, Qt::LeftButton);
  EXPECT_EQ(errors.Messages, std::vector<std::string>{"'lots' is not a valid integer value"});
  EXPECT_EQ(d.TrackBar1->Position(), 13);
}

TEST_F(ExportWindowsTest, RangeDialogButtonsReadTheFrameSliderAndOkConvertsTheEdits) {
  LoadClip(12);
  app.Form1->Bottom->TrackBar1->SetPosition(4);
  TForm5& d = *app.Form5;
  test::Click(d.Button2);  // End
  test::Click(d.Button5);  // Actual under From
  EXPECT_EQ(d.Edit1->Text(), "5");
  EXPECT_EQ(d.Edit2->Text(), "12");
  test::Click(d.Button1);  // Start
  EXPECT_EQ(d.Edit1->Text(), "1");
  test::Click(d.Button6);  // Actual under To
  EXPECT_EQ(d.Edit2->Text(), "5");

  int32_t from = -1, to = -1;
  {
    test::ModalAnswerer ok([&](QWidget*) { test::Click(d.Button3); });
    EXPECT_TRUE(d.AskFrameRange(from, to));
  }
  EXPECT_EQ(from, 1);
  EXPECT_EQ(to, 5);
  // Cancel with texts that are no numbers: no error, nothing changed.
  d.Edit1->setText("a");
  d.Edit2->setText("b");
  {
    test::ModalAnswerer cancel([&](QWidget* w) { test::Key(w, Qt::Key_Escape); });
    EXPECT_FALSE(d.AskFrameRange(from, to));
  }
  EXPECT_EQ(from, 1);
  EXPECT_TRUE(errors.Messages.empty());
  {
    test::ModalAnswerer ok([&](QWidget*) { test::Click(d.Button3); });
    EXPECT_THROW(d.AskFrameRange(from, to), Error);
  }
  EXPECT_EQ(d.Edit1->Text(), "a");  // the texts stay for the next use
}

TEST_F(ExportWindowsTest, ProgressWindowShowsTheRangeAndTimesAndRefusesToBeClosed) {
  TForm17& p = *app.Form17;
  auto now = std::chrono::steady_clock::time_point(std::chrono::hours(5));
  p.Now = [&] { return now; };
  int32_t frame = 149;
  p.FramePosition = [&] { return frame; };
  EXPECT_EQ(p.Gauge1->minimum(), 0);
  EXPECT_EQ(p.Gauge1->maximum(), 100);

  p.ProcessFirstFrame = 149;
  p.ProcessLastFrame = 199;
  p.show();
  EXPECT_EQ(p.Gauge1->minimum(), 0);  // the gauge shows the percentage done
  EXPECT_EQ(p.Gauge1->maximum(), 100);
  EXPECT_EQ(p.Gauge1->value(), 0);
  EXPECT_TRUE(p.Timer1->isActive());
  EXPECT_EQ(p.Timer1->interval(), 400);

  now += std::chrono::seconds(4);
  p.Timer1Timer();  // nothing done yet: the estimates keep their texts
  EXPECT_EQ(FromQ(p.Label4->text()), "00:00:04");
  EXPECT_EQ(FromQ(p.Label5->text()), "00:00:00");
  now += std::chrono::seconds(6);
  frame = 174;
  p.Timer1Timer();
  EXPECT_EQ(p.Gauge1->value(), 50);
  EXPECT_EQ(FromQ(p.Gauge1->text()), "50%");
  EXPECT_EQ(FromQ(p.Label4->text()), "00:00:10");
  EXPECT_EQ(FromQ(p.Label5->text()), "00:00:20");
  EXPECT_EQ(FromQ(p.Label6->text()), "00:00:10");

  // Neither the close box nor Escape closes it.
  EXPECT_FALSE(p.close());
  test::Key(&p, Qt::Key_Escape);
  EXPECT_TRUE(p.isVisible());

  // "Abort" asks the export to end and hides the window, which stops its timer.
  app.Session.AbortRequested = false;
  test::Click(p.SpeedButton2);
  EXPECT_TRUE(app.Session.AbortRequested);
  EXPECT_FALSE(p.isVisible());
  EXPECT_FALSE(p.Timer1->isActive());
}

TEST_F(ExportWindowsTest, ProgressWindowShowsNoProgressForAOneFrameRange) {
  TForm17& p = *app.Form17;
  int32_t frame = 0;
  p.FramePosition = [&] { return frame; };
  for (int32_t only : {5, 0}) {
    SCOPED_TRACE(only);
    frame = only;
    p.ProcessFirstFrame = p.ProcessLastFrame = only;
    p.show();
    p.Timer1Timer();
    EXPECT_EQ(p.Gauge1->value(), 0);
    EXPECT_EQ(p.Gauge1->maximum(), 100);  // not Qt's busy bar
    EXPECT_EQ(FromQ(p.Gauge1->text()), "0%");
    p.hide();
  }
}

TEST_F(ExportWindowsTest, MarkInAndOutFillTheRangeAndShowTheSelectionOnTheFrameSlider) {
  LoadClip(20);
  TrackBar* slider = app.Form1->Bottom->TrackBar1;
  slider->SetPosition(9);
  test::Click(app.Form1->Marks->SpeedButton15);
  EXPECT_EQ(app.Form5->Edit1->Text(), "10");
  EXPECT_EQ(slider->SelStart(), 9);
  EXPECT_FALSE(slider->SelectionShown());  // the end still lies before the start
  slider->SetPosition(14);
  test::Key(slider, Qt::Key_T, "t");  // the key runs Mark out
  EXPECT_EQ(app.Form5->Edit2->Text(), "15");
  EXPECT_EQ(slider->SelEnd(), 14);
  EXPECT_TRUE(slider->SelectionShown());
  slider->SetPosition(3);
  test::Key(slider, Qt::Key_F, "F");
  EXPECT_EQ(app.Form5->Edit1->Text(), "4");
  EXPECT_EQ(slider->SelStart(), 3);

  // The selection is drawn over the groove.
  slider->resize(400, slider->sizeHint().height());
  const QImage marked = slider->grab().toImage();
  slider->SetSelStart(0);
  slider->SetSelEnd(0);
  EXPECT_NE(slider->grab().toImage(), marked);

  EXPECT_FALSE(app.Session.AbortRequested);
  test::Click(app.Form1->Marks->SpeedButton14);  // "Stop"
  EXPECT_TRUE(app.Session.AbortRequested);
}

// Answers the export's range dialog with from..to and its save dialog with `path`.
test::ModalAnswerer AnswerExport(TForm5& range, const std::string& from, const std::string& to,
                                 const std::string& path, std::vector<std::string>* seen = nullptr) {
  return test::ModalAnswerer([&range, from, to, path, seen](QWidget* w) {
    if (seen) seen->push_back(FromQ(w->objectName()));
    if (w == &range) {
      range.Edit1->setText(ToQ(from));
      range.Edit2->setText(ToQ(to));
      test::Click(range.Button3);
    } else if (auto* dialog = qobject_cast<QFileDialog*>(w)) {
      test::TypeIntoFileDialog(dialog, path);
    } else {
      w->close();
    }
  });
}

TEST_F(ExportWindowsTest, BmpExportThroughTheMenuWritesTheFramesAndLeavesTheWindowAsBefore) {
  LoadClip(4);
  std::vector<bool> running;
  const auto wired = app.Form1->Hooks.ExportRunning;
  ASSERT_TRUE(wired);
  app.Form1->Hooks.ExportRunning = [&, wired](bool on) {
    wired(on);
    running.push_back(on);
    if (on) {  // while the frames are written nothing else may start
      for (QAction* a : {app.Form1->BMPs1, app.Form1->JPGs1, app.Form1->AVI2, app.Form1->New1, app.Form1->Open1})
        EXPECT_FALSE(a->isEnabled()) << FromQ(a->objectName());
      EXPECT_FALSE(app.Form2->SpeedButton6->isEnabled());  // the frame list's OK
    }
  };
  ASSERT_TRUE(app.Form1->Effect->CheckBox1->Checked());
  std::vector<std::string> seen;
  const std::string out = folder.Path() + "out/";
  std::filesystem::create_directory(out);
  {
    auto answer = AnswerExport(*app.Form5, "2", "4", out + "shot.bmp", &seen);
    app.Form1->BMPs1->trigger();
  }
  ASSERT_TRUE(errors.Messages.empty()) << errors.Messages[0];
  EXPECT_EQ(seen, (std::vector<std::string>{"Form5", "SavePictureDialog1"}));
  std::vector<std::string> files;
  for (const auto& e : std::filesystem::directory_iterator(out)) files.push_back(e.path().filename().string());
  std::sort(files.begin(), files.end());
  EXPECT_EQ(files, (std::vector<std::string>{"shot0001.BMP", "shot0002.BMP", "shot0003.BMP"}));
  for (int i = 1; i < 4; ++i) EXPECT_EQ(ReadBmpFile(out + "shot000" + std::to_string(i) + ".BMP"), pictures[size_t(i)]);
  EXPECT_EQ(running, (std::vector<bool>{true, false}));
  EXPECT_FALSE(app.Form1->Effect->CheckBox1->Checked());  // "Auto preview" stays unticked
  EXPECT_TRUE(app.Form2->SpeedButton6->isEnabled());
  EXPECT_FALSE(app.Form17->isVisible());
  EXPECT_FALSE(app.Session.Exporting);
  EXPECT_TRUE(app.Form1->New1->isEnabled());
  EXPECT_EQ(app.Form1->Bottom->TrackBar1->Position(), 3);  // on the last exported frame
  EXPECT_EQ(app.Session.ShownPicture, pictures[3]);
}

TEST_F(ExportWindowsTest, ClosingTheMainWindowDuringAnExportEndsItAndClosesAfterwards) {
  LoadClip(5);
  // The close request arrives while the first frame's messages run.
  app.Form1->Hooks.ExportRunning = [&](bool on) {
    if (on) QTimer::singleShot(0, app.Form1.get(), [this] { app.Form1->close(); });
  };
  const std::string out = folder.Path() + "out/";
  std::filesystem::create_directory(out);
  {
    auto answer = AnswerExport(*app.Form5, "1", "5", out + "clip.bmp");
    app.Form1->BMPs1->trigger();
  }
  EXPECT_TRUE(app.Form1->isVisible());  // not during the export
  EXPECT_EQ(ended, 0);
  QCoreApplication::processEvents();
  EXPECT_EQ(ended, 1);
  EXPECT_FALSE(app.Form1->isVisible());
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(out), {}), 1);
  EXPECT_TRUE(errors.Messages.empty());
}

TEST_F(ExportWindowsTest, AviExportPresetsTheOutputSizeFromTheShownPicture) {
  LoadClip(2);
  app.Form1->TrackBar1Change();
  TForm7& props = *app.Form7;
  props.CheckBox1->SetChecked(true);
  props.Edit4->setText("1");
  std::vector<std::string> seen;
  {
    // Cancel in "Image properties": nothing more happens.
    test::ModalAnswerer answer([&](QWidget* w) {
      seen.push_back(FromQ(w->objectName()));
      if (w == app.Form5.get()) test::Click(app.Form5->Button3);
      else test::Key(w, Qt::Key_Escape);
    });
    app.Form1->AVI2->trigger();
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"Form5", "Form7"}));
  EXPECT_EQ(props.Edit4->Text(), "12");
  EXPECT_EQ(props.Edit5->Text(), "8");
  EXPECT_FALSE(props.CheckBox1->Checked());
}

}  // namespace
}  // namespace qv
