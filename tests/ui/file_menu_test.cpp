// File menu: New, Open and Save as through the real file dialogs, answered from the test.
#include <gtest/gtest.h>

#include <QFileDialog>
#include <QFileInfo>
#include <QAbstractItemView>
#include <QCompleter>
#include <QMessageBox>
#include <QTest>

#include "editor/ui/application.h"
#include "model/project_file.h"
#include "tests/ui/ui_support.h"

namespace qv {
namespace {

// Answers the next file dialog with `path`, or cancels it when path is empty.
test::ModalAnswerer AnswerFileDialog(const std::string& path) {
  // The path is captured by value because the lambda runs later, when the dialog opens. By then a
  // temporary argument such as folder.Path() + "old.qvt" has already been destroyed.
  return test::ModalAnswerer([path](QWidget* w) {
    auto* dialog = qobject_cast<QFileDialog*>(w);
    if (!dialog) {  // the overwrite question
      // The cast relies on the overwrite question being the one other modal window these tests
      // raise. button() returns null for a message box without a Yes button.
      static_cast<QMessageBox*>(w)->button(QMessageBox::Yes)->click();
      return;
    }
    if (path.empty()) {
      dialog->reject();
      return;
    }
    test::TypeIntoFileDialog(dialog, path);

  });
}

// Each test gets its own program folder and a whole Application with the main window shown. Tests
// go through the menu actions, then compare the session's model, the controls and the collected
// error messages.
class FileMenuTest : public ::testing::Test {
 protected:
  void SetUp() override { app.Form1->show(); }

  // Opens `path` through File > Open.
  void Open(const std::string& path) {
    // The answerer has to exist before trigger(), because the dialog runs modally inside that call
    // and trigger() returns only once it is answered. As a named local it lives until the function
    // ends.
    auto answer = AnswerFileDialog(path);
    app.Form1->Open1->trigger();  // as the menu runs it, inside the error guard
  }
  void SaveAs(const std::string& path) {
    auto answer = AnswerFileDialog(path);
    app.Form1->Saveas1->trigger();
  }
  // Builds the project text with one marked record, on layer 3 of the last frame, so a test can
  // tell that reading got as far as the end. Project(8, 4) sets Width1 to 4 in frame 7 and lists
  // clip.avi/1 to clip.avi/8. frames must be at least 1, since frames - 1 is used as an index.
  std::string Project(int frames, int32_t width) {
    TimelineModel model;
    model.SetFrameCount(frames);
    SetLayerCount(model, 10);
    model.Timeline[size_t(frames - 1)].Layers[3].Point1 = {5, 6};
    model.Timeline[size_t(frames - 1)].Layers[3].Width1 = width;
    std::vector<std::string> list;
    for (int i = 0; i < frames; ++i) list.push_back("clip.avi/" + std::to_string(i + 1));
    return WriteProject(model, list, EditorSettings{});
  }

  // Members are built in this order and destroyed in reverse, so the folder exists before the
  // application that takes its path and is still there while the application shuts down.
  test::ProgramFolder folder;
  test::ErrorList errors;
  Application app{folder.Path(), {}};
};

TEST_F(FileMenuTest, DialogsHaveTheirTitlesFiltersAndSuffix) {
  for (QFileDialog* d : {app.Form1->OpenDialog1, app.Form1->SaveDialog1}) {
    EXPECT_EQ(d->nameFilters(), (QStringList{"All files (*)", "Quovantis Project files (*.qvt)",
                                             "Text files (*.txt)"}));
    EXPECT_EQ(d->defaultSuffix(), "qvt");
    // Qt's own dialog has real child widgets that a test can find and type into. A platform dialog
    // would offer none.
    EXPECT_TRUE(d->testOption(QFileDialog::DontUseNativeDialog));
    // The overwrite question has to stay on, as AnswerFileDialog's message box branch and the
    // save-over test depend on it.
    EXPECT_FALSE(d->testOption(QFileDialog::DontConfirmOverwrite));
  }
  EXPECT_EQ(app.Form1->OpenDialog1->windowTitle(), "Open project file");
  EXPECT_EQ(app.Form1->SaveDialog1->windowTitle(), "Save project file");
  EXPECT_EQ(app.Form1->SaveDialog1->acceptMode(), QFileDialog::AcceptSave);
}

TEST_F(FileMenuTest, ADamagedProjectLeavesTheOpenProjectAsItWas) {
  folder.Write("good.qvt", Project(4, 9));
  Open(folder.Path() + "good.qvt");
  ASSERT_TRUE(errors.Messages.empty()) << errors.Messages[0];
  // Slider, shown frame and undo list are moved away from their state after opening, so a failed
  // open that resets one of them is noticed.
  app.Form1->Bottom->TrackBar1->SetPosition(3);
  app.Form1->TrackBar1Change();
  app.Form1->S.Undo.PushBeforeStore(app.Form1->S.Model, 3, 3);
  const TimelineModel model = app.Form1->S.Model;
  const std::vector<std::string> list = app.Form1->S.Model.FrameList;
  // Six frames against the four of the open project: even a partly applied load would change the
  // counts checked below.
  const std::string damaged = Project(6, 1);

  // The text is cut after 2 bytes, after 40 bytes and 3 bytes before its end, so reading fails at
  // different depths, the last time with nearly everything already read.
  for (size_t cut : {size_t(2), size_t(40), damaged.size() - 3}) {
    SCOPED_TRACE(cut);
    errors.Messages.clear();
    folder.Write("bad.qvt", damaged.substr(0, cut));
    Open(folder.Path() + "bad.qvt");
    ASSERT_EQ(errors.Messages.size(), 1u);
    std::string expected;
    // Reading the same file directly supplies the expected message. If this did not throw,
    // expected would stay empty and the comparisons below would fail.
    try {
      ReadProjectFile(folder.Path() + "bad.qvt");
    } catch (const Error& e) {
      expected = e.what();
    }
    EXPECT_EQ(errors.Messages[0], expected);  // the reader's message, naming the file
    EXPECT_NE(expected.find("bad.qvt"), std::string::npos);
    EXPECT_EQ(app.Form1->S.Model.Timeline, model.Timeline);
    EXPECT_EQ(app.Form1->S.Model.FrameCount, 4);
    EXPECT_EQ(app.Form1->S.Model.FrameList, list);
    EXPECT_EQ(app.Form1->Bottom->TrackBar1->Max(), 3);
    // The slider counts from 0 and the label from 1, so position 3 of 4 frames reads 4/4.
    EXPECT_EQ(app.Form1->Bottom->Label5->text(), "4/4");
    // One entry left by opening good.qvt and the one pushed above.
    EXPECT_EQ(app.Form1->S.Undo.Size(), 2u);
  }
}

TEST_F(FileMenuTest, OpenReplacesTheProjectClampsTheSliderAndResetsTheUndoList) {
  folder.Write("big.qvt", Project(8, 4));
  folder.Write("small.qvt", Project(2, 11));
  Open(folder.Path() + "big.qvt");
  // Position 6 is valid for 8 frames but lies past the maximum of 1 that the two-frame project
  // brings.
  app.Form1->Bottom->TrackBar1->SetPosition(6);
  app.Form1->S.Undo.PushBeforeStore(app.Form1->S.Model, 6, 3);
  Open(folder.Path() + "small.qvt");
  EXPECT_TRUE(errors.Messages.empty());
  EXPECT_EQ(app.Form1->S.Model.FrameCount, 2);
  EXPECT_EQ(app.Form1->Bottom->TrackBar1->Position(), 1);  // moved onto the new maximum
  EXPECT_EQ(app.Form1->Bottom->Label5->text(), "2/2");
  EXPECT_EQ(app.Form1->S.Model.Record(1, 3)->Width1, 11);
  EXPECT_EQ(app.Form1->S.Model.FrameList.size(), 2u);
  // Neither the pushed entry nor the old first one survives: the list starts again with a single
  // entry that holds a default record.
  ASSERT_EQ(app.Form1->S.Undo.Size(), 1u);
  EXPECT_EQ(app.Form1->S.Undo.Entries()[0].SavedRecord, tframe{});
  EXPECT_FALSE(app.Form1->S.ProjectChanged);
}

TEST_F(FileMenuTest, CancelledDialogsDoNothing) {
  Open("");
  SaveAs("");
  EXPECT_TRUE(errors.Messages.empty());
  EXPECT_EQ(app.Form1->S.Model.FrameCount, 0);
  EXPECT_TRUE(QDir(QString::fromStdString(folder.Path())).entryList(QDir::Files).isEmpty());
}

TEST_F(FileMenuTest, SettingsRoundTripThroughTheControls) {
  folder.Write("p.qvt", Project(3, 5));
  Open(folder.Path() + "p.qvt");
  TForm1& f = *app.Form1;
  f.Settings->CheckBox9->SetChecked(true);
  f.Settings->Edit8->SetText("-20");
  f.Settings->Edit9->SetText("7");
  f.Settings->CheckBox8->SetChecked(true);
  f.Settings->Edit5->SetText("3");
  // Saved here with the values set above, which the second Open must bring back.
  SaveAs(folder.Path() + "saved");  // the default suffix is added
  ASSERT_TRUE(errors.Messages.empty()) << errors.Messages[0];
  ASSERT_TRUE(QFileInfo::exists(QString::fromStdString(folder.Path() + "saved.qvt")));

  // All controls are moved to other values, so what is seen after the second Open can only have
  // come from the file.
  f.Settings->CheckBox9->SetChecked(false);
  f.Settings->Edit8->SetText("0");
  f.Settings->Edit9->SetText("0");
  f.Settings->CheckBox8->SetChecked(false);
  f.Settings->UpDown5->SetPosition(2);
  // Shows that the offset followed the edit back to 0, so the -20 further down is the work of the
  // load.
  EXPECT_EQ(f.S.ImageOffsetX, 0);

  // The counter is installed after the box was unticked, so it counts nothing but the opening.
  // Going from unticked to ticked must give exactly one click.
  int keyframeClicks = 0;
  f.Settings->CheckBox9->OnClick = [&] { ++keyframeClicks; };
  Open(folder.Path() + "saved.qvt");
  EXPECT_TRUE(errors.Messages.empty());
  EXPECT_TRUE(f.Settings->CheckBox9->Checked());
  EXPECT_EQ(keyframeClicks, 1);  // applied through the control: its handler ran
  EXPECT_EQ(f.Settings->Edit8->Text(), "-20");
  EXPECT_EQ(f.Settings->Edit9->Text(), "7");
  EXPECT_EQ(f.S.ImageOffsetX, -20);  // the edits' change handler set the picture offset
  EXPECT_EQ(f.S.ImageOffsetY, 7);
  EXPECT_EQ(f.Picture->Image1->pos(), QPoint(-20, 7));
  EXPECT_TRUE(f.Settings->CheckBox8->Checked());
  EXPECT_EQ(f.Settings->Edit5->Text(), "3");
  EXPECT_EQ(f.Settings->UpDown5->Position(), 3);
  EXPECT_EQ(f.S.Model.Record(2, 3)->Width1, 5);
}

TEST_F(FileMenuTest, AFactorOutsideTheUpDownsRangeIsTakenIntoIt) {
  TimelineModel model;
  EditorSettings settings;
  // 9 lies above the up-down's range, whose upper end is 4. The project has no frames and an empty
  // list, so the settings are all that it carries.
  settings.AAFactor = 9;
  folder.Write("p.qvt", WriteProject(model, {}, settings));
  Open(folder.Path() + "p.qvt");
  EXPECT_EQ(app.Form1->Settings->UpDown5->Position(), 4);
  EXPECT_EQ(app.Form1->Settings->Edit5->Text(), "4");
}

TEST_F(FileMenuTest, SaveWithATextThatIsNoNumberWritesNothing) {
  // The text is converted only when saving, and that has to fail before the file is created, or a
  // damaged project would be left on disk.
  app.Form1->Settings->Edit9->SetText("abc");
  SaveAs(folder.Path() + "x.qvt");
  EXPECT_EQ(errors.Messages, std::vector<std::string>{"'abc' is not a valid integer value"});
  EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(folder.Path() + "x.qvt")));
}

TEST_F(FileMenuTest, SaveOverAnExistingFileAsksAndReplacesIt) {
  // The old content is no project, so the successful read at the end proves that the file was
  // replaced.
  folder.Write("old.qvt", "old");
  folder.Write("p.qvt", Project(2, 8));
  Open(folder.Path() + "p.qvt");
  // The answerer is made here instead of through SaveAs because its Seen list is read after the
  // action has run.
  auto answer = AnswerFileDialog(folder.Path() + "old.qvt");
  app.Form1->Saveas1->trigger();
  EXPECT_EQ(answer.Seen.size(), 2u);  // the dialog, then its overwrite question
  EXPECT_EQ(ReadProjectFile(folder.Path() + "old.qvt").FrameCount, 2);
}

TEST_F(FileMenuTest, MediaFilesGoToTheFrameList) {
  std::vector<std::string> handed;
  // Replacing the hook keeps the file out of the real frame list and records just the names handed
  // over.
  app.Form1->Hooks.AddMediaFile = [&](const std::string& name) { handed.push_back(name); };
  // The upper-case suffix checks that letter case does not matter when a media file is told from a
  // project.
  folder.Write("clip.AVI", "RIFF");
  folder.Write("a.jpeg", "");  // not a media name: read as a project, and refused
  Open(folder.Path() + "clip.AVI");
  EXPECT_EQ(handed, std::vector<std::string>{folder.Path() + "clip.AVI"});
  // The flag is still set because the recorder above stands in for the application's own hook.
  // With that hook in place it is false once Open has returned.
  EXPECT_TRUE(app.Form1->S.ExternalAdd);
  EXPECT_TRUE(app.Form1->S.ProjectChanged);
  Open(folder.Path() + "a.jpeg");
  EXPECT_EQ(handed.size(), 1u);
  EXPECT_EQ(errors.Messages.size(), 1u);
}

TEST_F(FileMenuTest, NewEmptiesTheTimelineKeepsTheRestAndMarksTheChange) {
  folder.Write("p.qvt", Project(5, 3));
  Open(folder.Path() + "p.qvt");
  app.Form1->S.Undo.PushBeforeStore(app.Form1->S.Model, 1, 1);
  std::vector<std::string> calls;
  app.Form1->Hooks.ShowFrameList = [&] { calls.push_back("frame list"); };
  app.Form1->Hooks.ChooseColorSource = [&] { calls.push_back("colour"); };
  app.Form1->Hooks.ChooseBladeSource = [&] { calls.push_back("blade"); };
  app.Form1->New1->trigger();
  EXPECT_EQ(calls, (std::vector<std::string>{"frame list", "colour", "blade"}));
  EXPECT_EQ(app.Form1->S.Model.FrameCount, 0);
  EXPECT_TRUE(app.Form1->S.Model.Timeline.empty());
  EXPECT_EQ(app.Form1->S.Model.LayerCount, 10);
  EXPECT_EQ(app.Form1->S.Model.FrameList.size(), 5u);  // the list stays
  // The slider keeps the maximum of the five-frame project, although the timeline is empty now.
  EXPECT_EQ(app.Form1->Bottom->TrackBar1->Max(), 4);
  EXPECT_EQ(app.Form1->S.Undo.Size(), 1u);
  EXPECT_TRUE(app.Form1->S.ProjectChanged);
}

// A reused file dialog starts each opening with the file name alone, selected, and the name
// completion's pop-up never stays behind.
TEST_F(FileMenuTest, EachOpeningOfAFileDialogStartsClean) {
  folder.Write("p.qvt", Project(2, 1));
  const QString full = QString::fromStdString(folder.Path() + "p.qvt");
  // fileNameEdit is the object name Qt gives the name field of its own file dialog. The dialog
  // object is reused, so this pointer holds for both rounds.
  QLineEdit* name = app.Form1->OpenDialog1->findChild<QLineEdit*>("fileNameEdit");
  ASSERT_NE(name, nullptr);
  // The first round leaves a full path behind in the field, and the second shows whether it was
  // cleared away.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    QString shown, selected;
    {
      test::ModalAnswerer typeAndReturn([&](QWidget* w) {
        // Text and selection have to be read before any typing. Typing replaces a selected name,
        // but without the selection the path would be added to it.
        shown = name->text();
        selected = name->selectedText();
        name->setFocus();
        QTest::keyClicks(name, full);  // the user types the whole path...
        // The pop-up is forced open, otherwise the check that it does not stay behind could pass
        // without ever having had one.
        if (name->completer()) name->completer()->complete();
        QTest::keyClick(name, Qt::Key_Return);  // ...and presses Return
        // With the pop-up open, Return may not reach the dialog. Accepting it here makes sure that
        // trigger() returns.
        if (w->isVisible()) static_cast<QDialog*>(w)->accept();
      });
      app.Form1->Open1->trigger();
    }
    EXPECT_TRUE(errors.Messages.empty()) << (errors.Messages.empty() ? "" : errors.Messages[0]);
    EXPECT_EQ(app.Form1->S.Model.FrameCount, 2);
    if (round == 1) {
      EXPECT_EQ(shown, "p.qvt");  // not the path typed last time
      EXPECT_EQ(selected, "p.qvt");
    }
    if (name->completer() && name->completer()->popup())
      EXPECT_FALSE(name->completer()->popup()->isVisible());
  }
}

}  // namespace
}  // namespace qv
