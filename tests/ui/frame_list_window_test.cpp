// The frame list window driven as a user does: its dialogs answered, its buttons clicked, and
// what the main window shows afterwards.
#include <gtest/gtest.h>

#include <QFileDialog>
#include <QInputDialog>
#include <QListView>
#include <QMenuBar>
#include <QScrollBar>
#include <QTest>

#include "base/bmp_file.h"
#include "base/jpeg_file.h"
#include "editor/ui/application.h"
#include "media/ui/picture_preview.h"
#include "model/project_file.h"
#include "tests/media/avi_fixture.h"
#include "tests/ui/ui_support.h"

extern "C" {
#include <libavutil/log.h>
}

namespace qv {
namespace {

// The names a file dialog lists in its folder, once it has read the folder.
QStringList Listed(QFileDialog* dialog, int atLeast) {
  // listView is the object name of the list in Qt's own file dialog, and its root index stands for
  // the folder shown.
  auto* view = dialog->findChild<QListView*>("listView");
  QStringList names;
  // Qt's file system model reads a folder in the background, so the rows are polled for up to two
  // seconds. A timeout is reported as a failure, yet the names found so far are still returned.
  const bool read = QTest::qWaitFor([&] { return view->model()->rowCount(view->rootIndex()) >= atLeast; }, 2000);
  EXPECT_TRUE(read);
  for (int i = 0; i < view->model()->rowCount(view->rootIndex()); ++i)
    names << view->model()->index(i, 0, view->rootIndex()).data().toString();
  return names;
}

// Chooses files in a file dialog: the folder, then the names typed as the name field takes
// several ("a" "b").
void Choose(QFileDialog* dialog, const std::string& folder, const QStringList& names) {
  // The folder is set first because the names typed afterwards are relative to it.
  dialog->setDirectory(QString::fromStdString(folder));
  QString typed;
  // A single name goes in as it is. Several are each put in quotes with a space after them, so
  // a.bmp and b.bmp become "a.bmp" "b.bmp" once trimmed() has removed the last space.
  for (const QString& n : names) typed += (names.size() > 1 ? "\"" + n + "\" " : n);
  dialog->findChild<QLineEdit*>("fileNameEdit")->setText(typed.trimmed());
  // accept() is protected in QFileDialog, so it is called by name through the meta-object system.
  QMetaObject::invokeMethod(dialog, "accept");
}

// Each test runs a whole Application on its own folder. Tests look at the list in two places, the
// session's model and the rows of the list box, which the window has to keep equal.
class FrameListWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // FFmpeg logs to stderr by default, which would mix its messages into the test output.
    av_log_set_level(AV_LOG_QUIET);
    app.Form1->show();
  }
  std::string Dir() const { return folder.Path(); }
  // Writes a one-colour picture and returns its full path, which serves directly as a list entry.
  // The colour lets a test recognise the frame from a single pixel.
  std::string Picture(const std::string& name, Color c, int w = 6, int h = 4) {
    Bitmap24 b(w, h);
    b.fill(c);
    WriteBmpFile(Dir() + name, b);
    return Dir() + name;
  }
  // The frame rate is rate divided by scale, so the defaults give 25. The returned path is not yet
  // a list entry: a video's entries add a slash and a frame number counted from 1, as in V.avi/1.
  std::string Raw(const std::string& name, int frames, uint32_t rate = 25, uint32_t scale = 1) {
    test::RawAviOptions o;
    o.width = 8, o.height = 8, o.frames = frames, o.rate = rate, o.scale = scale;
    o.handler = test::FourCC("tst1");
    test::WriteRawAvi(Dir() + name, o);
    return Dir() + name;
  }
  // Reads the rows of the widget and not the model, so comparing the result with FrameList shows
  // whether the two are in step.
  std::vector<std::string> Shown() const {
    std::vector<std::string> texts;
    for (int i = 0; i < f2().ListBox1->count(); ++i) texts.push_back(FromQ(f2().ListBox1->item(i)->text()));
    return texts;
  }
  // Writes the model directly and then lets the window refresh its rows. ProjectChanged stays
  // false on this way, so a test can see whether a button sets it.
  void SetList(std::vector<std::string> list) {
    app.Session.Model.FrameList = std::move(list);
    f2().SyncList();
  }
  TForm2& f2() const { return *app.Form2; }
  EditorSession& S() { return app.Session; }

  test::ProgramFolder folder;
  test::ErrorList errors;
  // Declared last, so the application is gone before the folder and the error list it works with
  // are destroyed.
  Application app{folder.Path(), {}};
};

TEST_F(FrameListWindowTest, TheWindowItsControlsAndTheImportCommand) {
  EXPECT_EQ(f2().windowTitle(), "Insert files to the list");
  EXPECT_TRUE(f2().windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_FALSE(f2().isVisible());
  std::vector<std::string> names, captions;
  for (const Component& c : f2().Components()) {
    names.push_back(c.Name);
    captions.push_back(FromQ(ComponentCaption(c)));
  }
  EXPECT_EQ(names, (std::vector<std::string>{"SpeedButton1", "SpeedButton2", "SpeedButton3", "SpeedButton4",
                                             "SpeedButton5", "SpeedButton7", "SpeedButton8", "SpeedButton9",
                                             "SpeedButton6", "CheckBox1", "Label1", "Label3", "RadioGroup1",
                                             "Label2"}));
  // captions runs parallel to names, so index 4 belongs to SpeedButton5, the button that moves an
  // entry down.
  EXPECT_EQ(captions[4], "\u2193");
  EXPECT_EQ(f2().RadioGroup1->ItemIndex(), 0);
  EXPECT_EQ(f2().RadioGroup1->Count(), 3);
  EXPECT_EQ(f2().Edit1->Text(), "c:\\qv_temp.bmp");
  EXPECT_FALSE(f2().CheckBox1->Checked());
  EXPECT_EQ(f2().ListBox1->selectionMode(), QAbstractItemView::ExtendedSelection);
  EXPECT_EQ(f2().OpenPictureDialog1->fileMode(), QFileDialog::ExistingFiles);
  EXPECT_EQ(f2().OpenPictureDialog1->nameFilters().size(), 11);
  EXPECT_EQ(f2().OpenPictureDialog1->windowTitle(), "Insert files to timeline");
  EXPECT_EQ(f2().OpenDialog1->nameFilters(),
            (QStringList{"Video files files (*.avi *.mpg *.mpeg *.m2p)", "All files (*)"}));
  EXPECT_EQ(f2().SaveDialog1->nameFilters(), (QStringList{"AviSynth script (*.avs)", "All files (*)"}));
  EXPECT_EQ(f2().SaveDialog1->defaultSuffix(), "avs");

  // "Import" sits in the menu bar in front of the Language menu and shows the window, enabled.
  const QList<QAction*> bar = app.Form1->menuBar()->actions();
  // This has to be an assertion: indexOf gives -1 for a missing action, and -1 + 1 would match a
  // Language menu in first place.
  ASSERT_TRUE(bar.contains(app.Form1->BMPs2));
  EXPECT_EQ(bar.indexOf(app.Form1->BMPs2) + 1, bar.indexOf(app.Form1->Lang1->menuAction()));
  EXPECT_EQ(app.Form1->BMPs2->text(), "Import");
  // Disabled on purpose, so that the command has to enable the window and not just show it.
  f2().setEnabled(false);  // as the picture browser leaves it
  app.Form1->BMPs2->trigger();
  EXPECT_TRUE(f2().isVisible());
  EXPECT_TRUE(f2().isEnabled());
  EXPECT_FALSE(f2().isModal());
  test::Key(&f2(), Qt::Key_Escape);
  EXPECT_TRUE(f2().isVisible());  // only OK and the close box hide it
  f2().close();
  EXPECT_FALSE(f2().isVisible());
  // New shows the window too, since a new project starts with choosing its frames.
  app.Form1->New1Click();
  EXPECT_TRUE(f2().isVisible());
}

TEST_F(FrameListWindowTest, AddThroughTheDialogInEveryLetterCase) {
  Picture("A.JPG", 0);
  Picture("b.bmp", 0);
  folder.Write("notes.txt", "x");
  // One chosen file can give several entries: the three frames of this video appear as /1, /2 and
  // /3.
  const std::string v = Raw("V.avi", 3);
  test::ModalAnswerer answer([&](QWidget* w) {
    auto* dialog = static_cast<QFileDialog*>(w);
    dialog->setDirectory(QString::fromStdString(Dir()));
    // Three files should pass the dialog's filter: two pictures and the video. Waiting for all of
    // them keeps the checks below from running on a half-read folder.
    const QStringList listed = Listed(dialog, 3);
    EXPECT_TRUE(listed.contains("A.JPG")) << listed.join(",").toStdString();
    EXPECT_TRUE(listed.contains("V.avi"));
    EXPECT_FALSE(listed.contains("notes.txt"));
    Choose(dialog, Dir(), {"A.JPG", "b.bmp", "V.avi"});
  });
  // An entry that is already there shows that adding appends to the list and does not replace it.
  SetList({"before.bmp"});
  test::Click(f2().SpeedButton1);
  EXPECT_EQ(answer.Seen, std::vector<std::string>{"OpenPictureDialog1"});
  // In the dialog's order, after the entry that was there.
  const std::vector<std::string> expected{"before.bmp", Dir() + "A.JPG", Dir() + "b.bmp", v + "/1", v + "/2", v + "/3"};
  EXPECT_EQ(S().Model.FrameList, expected);
  EXPECT_EQ(Shown(), expected);
  EXPECT_EQ(f2().Label3->text(), "FourCC: tst1");
  EXPECT_TRUE(S().ProjectChanged);
  EXPECT_TRUE(errors.Messages.empty());
}

TEST_F(FrameListWindowTest, AVideoOtherThanAviSwitchesTheMethodForGood) {
  test::EncodedVideoOptions e;
  e.container = "mp4", e.encoder = "mpeg4", e.width = 16, e.height = 16, e.frames = 2;
  std::string why;
  // Encoding can fail for reasons outside the window, so the test stops here and prints the reason
  // instead of failing later on an empty list.
  ASSERT_TRUE(test::WriteEncodedVideo(Dir() + "clip.mp4", e, &why)) << why;
  // With the box ticked, the two frames are added as /2 and then /1.
  test::Click(f2().CheckBox1);  // "Import reversed"
  {
    // The inner scope ends this answerer before the one that cancels is made.
    test::ModalAnswerer answer([&](QWidget* w) { Choose(static_cast<QFileDialog*>(w), Dir(), {"clip.mp4"}); });
    test::Click(f2().SpeedButton1);
  }
  EXPECT_EQ(S().Model.FrameList, (std::vector<std::string>{Dir() + "clip.mp4/2", Dir() + "clip.mp4/1"}));
  // The group starts at index 0, and the mp4 file moves it to 1. The cancelled dialog further down
  // must leave it there.
  EXPECT_EQ(f2().RadioGroup1->ItemIndex(), 1);
  EXPECT_EQ(S().VideoImportMethod, 1);
  // A cancelled dialog adds nothing.
  test::ModalAnswerer cancel([](QWidget* w) { static_cast<QDialog*>(w)->reject(); });
  test::Click(f2().SpeedButton1);
  EXPECT_EQ(S().Model.FrameList.size(), 2u);
  EXPECT_EQ(S().VideoImportMethod, 1);
}

TEST_F(FrameListWindowTest, TheButtonsEditTheListAndTheMovedEntryStaysCurrent) {
  SetList({"a", "b", "c", "d"});
  f2().show();
  // Row 2 is c. One step up puts it in row 1, and two steps down put it in row 3, with the current
  // row following each time. The second step down only works on c because of that.
  f2().ListBox1->setCurrentRow(2);
  test::Click(f2().SpeedButton4);  // ^
  EXPECT_EQ(Shown(), (std::vector<std::string>{"a", "c", "b", "d"}));
  EXPECT_EQ(f2().ListBox1->currentRow(), 1);
  test::Click(f2().SpeedButton5);  // down
  test::Click(f2().SpeedButton5);
  EXPECT_EQ(Shown(), (std::vector<std::string>{"a", "b", "d", "c"}));
  EXPECT_EQ(f2().ListBox1->currentRow(), 3);
  // The copy goes in behind the current entry and becomes current itself, here as row 4 after the
  // last one.
  test::Click(f2().SpeedButton7);  // x2 at the end
  EXPECT_EQ(Shown(), (std::vector<std::string>{"a", "b", "d", "c", "c"}));
  EXPECT_EQ(f2().ListBox1->currentRow(), 4);
  EXPECT_TRUE(S().ProjectChanged);

  // The current row is still selected from the steps before. Without clearing, the copy of c would
  // be deleted together with the two rows chosen here.
  f2().ListBox1->clearSelection();
  f2().ListBox1->item(0)->setSelected(true);
  f2().ListBox1->item(3)->setSelected(true);
  test::Click(f2().SpeedButton2);  // Delete
  // Rows 0 and 3 go, which are a and the first c. Deleting row 0 shifts the others up, so the rows
  // must not be looked up by their old numbers afterwards.
  EXPECT_EQ(Shown(), (std::vector<std::string>{"b", "d", "c"}));
  EXPECT_EQ(S().Model.FrameList, Shown());
  test::Click(f2().SpeedButton3);  // Clear
  EXPECT_TRUE(Shown().empty());
  EXPECT_TRUE(S().Model.FrameList.empty());
}

TEST_F(FrameListWindowTest, EditShowsTheListAsTextAndTakesItsLinesOnOk) {
  SetList({"a.bmp", "v.avi/2"});
  test::ModalAnswerer cancel([&](QWidget* w) {
    EXPECT_EQ(w, app.Form12.get());
    // Every entry ends with a line break, the last one too.
    EXPECT_EQ(app.Form12->Memo1->toPlainText(), "a.bmp\nv.avi/2\n");
    app.Form12->Memo1->setPlainText("changed");
    app.Form12->Button2->click();
  });
  test::Click(f2().SpeedButton8);
  EXPECT_EQ(S().Model.FrameList, (std::vector<std::string>{"a.bmp", "v.avi/2"}));
  // Cancel drops the changed text and does not mark the project as changed either.
  EXPECT_FALSE(S().ProjectChanged);

  test::ModalAnswerer ok([&](QWidget*) {
    // Mixes the three kinds of line ending. The blank line becomes an empty entry, while the break
    // at the very end adds none, which makes four entries.
    app.Form12->Memo1->setPlainText("x.bmp\r\n\r\ny.avi/1\rz.bmp\n");
    app.Form12->Button1->click();
  });
  test::Click(f2().SpeedButton8);
  EXPECT_EQ(S().Model.FrameList, (std::vector<std::string>{"x.bmp", "", "y.avi/1", "z.bmp"}));
  EXPECT_EQ(Shown(), S().Model.FrameList);
  EXPECT_TRUE(S().ProjectChanged);
}

// Two entries that are not UTF-8 read alike in the memo: OK with nothing typed keeps both, and
// an edit of another line keeps them too.
TEST_F(FrameListWindowTest, EditKeepsEntriesThatReadAlike) {
  // Each name holds a byte that is not valid UTF-8. Both bytes are shown as U+FFFD, so the first
  // and third lines of the memo are equal and the text alone cannot give the original bytes back.
  const std::string a = "Szene_\xE4.avi/1", o = "Szene_\xF6.avi/1";
  SetList({a, "v.avi/2", o});
  QString memo;
  test::ModalAnswerer ok([&](QWidget*) {
    memo = app.Form12->Memo1->toPlainText();
    app.Form12->Button1->click();
  });
  test::Click(f2().SpeedButton8);
  EXPECT_EQ(memo, QString::fromUtf8("Szene_\uFFFD.avi/1\nv.avi/2\nSzene_\uFFFD.avi/1\n"));
  EXPECT_EQ(S().Model.FrameList, (std::vector<std::string>{a, "v.avi/2", o}));
  // The list taken over equals the old one byte for byte, so the project does not count as
  // changed.
  EXPECT_FALSE(S().ProjectChanged);

  test::ModalAnswerer edit([&](QWidget*) {
    // Only the middle line changes. The two equal lines around it must each get back their own
    // bytes, in their own places.
    app.Form12->Memo1->setPlainText(app.Form12->Memo1->toPlainText().replace("v.avi/2", "w.avi/3"));
    app.Form12->Button1->click();
  });
  test::Click(f2().SpeedButton8);
  EXPECT_EQ(S().Model.FrameList, (std::vector<std::string>{a, "w.avi/3", o}));
  EXPECT_TRUE(S().ProjectChanged);
}

TEST_F(FrameListWindowTest, CreateAviSynthScript) {
  QDir(QString::fromStdString(Dir())).mkdir("vids");
  const std::string video = Dir() + "vids/clip.mpg";
  // An empty file is enough, as only the video's path goes into the script.
  folder.Write("vids/clip.mpg", "");
  // The language file translates the title of the frame rate question. Its label has no entry here
  // and stays English, as checked below.
  folder.Write("T.ini", "[Form23]\nLabel4=Bildrate?\n");
  LoadLanguage(app.Languages, "T");
  // Answers the three questions: the video, the script's name, the frame rate.
  auto run = [&](const QString& scriptName, const std::function<void(QInputDialog*)>& rate) {
    test::ModalAnswerer answer([&](QWidget* w) {
      // The rate question is the one input dialog of the three. The two file dialogs are told
      // apart by comparing with OpenDialog1.
      if (auto* box = qobject_cast<QInputDialog*>(w)) return rate(box);
      auto* dialog = static_cast<QFileDialog*>(w);
      if (dialog == f2().OpenDialog1) return Choose(dialog, Dir() + "vids", {"clip.mpg"});
      EXPECT_EQ(dialog->directory().absolutePath().toStdString() + "/", Dir() + "vids/");  // the video's folder
      dialog->findChild<QLineEdit*>("fileNameEdit")->setText(scriptName);
      QMetaObject::invokeMethod(dialog, "accept");
    });
    test::Click(f2().SpeedButton9);
    return answer.Titles;
  };
  const std::vector<std::string> titles = run("cancelled", [](QInputDialog* box) {
    EXPECT_EQ(box->textValue(), "25");
    EXPECT_EQ(box->labelText(), "Fps (empty for auto, use \".\" as decimal point):");
    box->reject();
  });
  // Asserted before titles[2] is read, which needs all three questions to have come up.
  ASSERT_EQ(titles.size(), 3u);
  EXPECT_EQ(titles[2], "Bildrate?");
  // Cancelling the rate question does not cancel the script: it is written with the offered 25.
  // The name typed without a suffix gets .avs from the dialog.
  EXPECT_EQ(folder.Read("vids/cancelled.avs"), "DirectShowSource(\"" + video + "\", fps=25)\r\n");
  run("auto.avs", [](QInputDialog* box) {
    box->setTextValue("");
    box->accept();
  });
  // An accepted empty text differs from Cancel: the fps argument is left out altogether.
  EXPECT_EQ(folder.Read("vids/auto.avs"), "DirectShowSource(\"" + video + "\")\r\n");
  run("ntsc", [](QInputDialog* box) {
    box->setTextValue("23.976");
    box->accept();
  });
  EXPECT_EQ(folder.Read("vids/ntsc.avs"), "DirectShowSource(\"" + video + "\", fps=23.976)\r\n");
  EXPECT_TRUE(errors.Messages.empty());

  // The rate is checked before anything is written, so the script name chosen a step earlier
  // leaves no file behind.
  run("bad", [](QInputDialog* box) {
    box->setTextValue("abc");
    box->accept();
  });
  ASSERT_EQ(errors.Messages.size(), 1u);
  EXPECT_NE(errors.Messages[0].find("'abc'"), std::string::npos);
  EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(Dir() + "vids/bad.avs")));
}

TEST_F(FrameListWindowTest, OkMakesTheListTheProjectsFrames) {
  // Three different colours, so that one pixel of the shown picture tells which frame is on
  // display.
  const std::string a = Picture("a.bmp", MakeColor(200, 0, 0));
  const std::string b = Picture("b.bmp", MakeColor(0, 200, 0));
  const std::string c = Picture("c.bmp", MakeColor(0, 0, 200));
  TrackBar* slider = app.Form1->Bottom->TrackBar1;
  app.Form1->BMPs2Click();
  SetList({a, b, c});
  test::Click(f2().SpeedButton6);
  EXPECT_FALSE(f2().isVisible());
  EXPECT_EQ(S().Model.FrameCount, 3);
  EXPECT_EQ(slider->Max(), 2);
  EXPECT_EQ(app.Form1->Bottom->Label5->text(), "1/3");
  EXPECT_EQ(S().ShownPicture.pixel(0, 0), MakeColor(200, 0, 0));
  EXPECT_EQ(app.Form1->Picture->Image1->size(), QSize(6, 4));

  // End moves the slider to its maximum of 2, the blue picture.
  test::Key(slider, Qt::Key_End);
  EXPECT_EQ(S().ShownPicture.pixel(0, 0), MakeColor(0, 0, 200));
  // Position 2 no longer exists with two entries. The slider goes to 1, and the picture must
  // follow it to the green one.
  SetList({a, b});  // shorter: the slider's position moves onto the new end
  f2().SpeedButton6Click();
  EXPECT_EQ(slider->Position(), 1);
  EXPECT_EQ(app.Form1->Bottom->Label5->text(), "2/2");
  EXPECT_EQ(S().ShownPicture.pixel(0, 0), MakeColor(0, 200, 0));

  // A layer count that is no number shows the error and changes nothing.
  app.Form1->BMPs2Click();
  SetList({a, b, c, a});
  app.Form1->Settings->Edit10->SetText("abc");
  test::Click(f2().SpeedButton6);
  EXPECT_EQ(errors.Messages, std::vector<std::string>{"'abc' is not a valid integer value"});
  // The window stays open and the project keeps its two frames, so the number can be corrected and
  // OK pressed again.
  EXPECT_TRUE(f2().isVisible());
  EXPECT_EQ(S().Model.FrameCount, 2);
  EXPECT_EQ(slider->Max(), 1);

  // An empty list: no frames, the slider keeps its maximum.
  app.Form1->Settings->Edit10->SetText("3");
  SetList({});
  test::Click(f2().SpeedButton6);
  EXPECT_EQ(S().Model.FrameCount, 0);
  EXPECT_EQ(slider->Max(), 1);
  EXPECT_EQ(S().Model.LayerCount, 3);
  // Layers are counted from 0, so 3 layers give a maximum of 2.
  EXPECT_EQ(app.Form1->Bottom->UpDown4->Max(), 2);
}

TEST_F(FrameListWindowTest, TheFrameRateOfTheVideoReadLastIsInImageProperties) {
  const std::string ntsc = Raw("ntsc.avi", 2, 30000, 1001);
  const std::string pal = Raw("pal.avi", 2);
  // The first frame comes from one video and the second from the other, so one step of the slider
  // changes the video being read.
  SetList({ntsc + "/1", pal + "/2"});
  f2().SpeedButton6Click();
  // 30000 / 1001 is 29.97002997..., shown rounded to 13 digits.
  EXPECT_EQ(app.Form7->Edit3->Text(), "29.97002997003");
  test::Key(app.Form1->Bottom->TrackBar1, Qt::Key_Right);
  EXPECT_EQ(app.Form7->Edit3->Text(), "25");
  // The fixture counts frames from 0, so its frame 1 is the entry /2.
  EXPECT_TRUE(S().ShownPicture == test::FixtureFrame(1, 8, 8));
}

TEST_F(FrameListWindowTest, OpenHandsAMediaFileToTheListWithoutShowingIt) {
  const std::string a = Picture("a.bmp", MakeColor(9, 8, 7));
  const std::string v = Raw("V.avi", 2);
  SetList({a});
  // The video adds two entries and the picture one. The picture is in the list already, and a
  // repeated entry is kept.
  for (const std::string& file : {v, a}) {
    test::ModalAnswerer answer([&](QWidget* w) { test::TypeIntoFileDialog(static_cast<QFileDialog*>(w), file); });
    app.Form1->Open1->trigger();
  }
  EXPECT_TRUE(errors.Messages.empty()) << errors.Messages[0];
  EXPECT_EQ(S().Model.FrameList, (std::vector<std::string>{a, v + "/1", v + "/2", a}));
  // The timeline takes the new length at once, without OK being pressed in the window.
  EXPECT_EQ(S().Model.FrameCount, 4);
  EXPECT_EQ(app.Form1->Bottom->TrackBar1->Max(), 3);
  EXPECT_FALSE(f2().isVisible());
  EXPECT_FALSE(S().ExternalAdd);
  EXPECT_EQ(Shown(), S().Model.FrameList);
}

TEST_F(FrameListWindowTest, AProjectOpenedWhileTheWindowIsShownReplacesItsList) {
  SetList({"old.bmp"});
  f2().show();
  TimelineModel model;
  model.SetFrameCount(2);
  folder.Write("p.qvt", WriteProject(model, {"x.bmp", "y.bmp"}, EditorSettings{}));
  // The project is opened while the list window is visible, so its rows must be refreshed without
  // the window being shown again.
  test::ModalAnswerer answer([&](QWidget* w) { test::TypeIntoFileDialog(static_cast<QFileDialog*>(w), Dir() + "p.qvt"); });
  app.Form1->Open1->trigger();
  EXPECT_EQ(Shown(), (std::vector<std::string>{"x.bmp", "y.bmp"}));
}

TEST_F(FrameListWindowTest, ActivatingTheWindowClearsExternalAdd) {
  S().ExternalAdd = true;
  // The event is sent straight to the window, so the test does not depend on the window system
  // giving it the focus.
  QEvent activate(QEvent::WindowActivate);
  QCoreApplication::sendEvent(&f2(), &activate);
  EXPECT_FALSE(S().ExternalAdd);
}

TEST_F(FrameListWindowTest, APictureLargerThanTheViewScrolls) {
  SetList({Picture("big.bmp", MakeColor(1, 2, 3), 1600, 1200)});
  f2().SpeedButton6Click();
  // Pending layout events have to run first, as the scroll bars get their ranges from them.
  QCoreApplication::processEvents();
  EXPECT_EQ(app.Form1->Picture->Image1->size(), QSize(1600, 1200));
  EXPECT_GT(app.Form1->Picture->ScrollBox1->horizontalScrollBar()->maximum(), 0);
  EXPECT_GT(app.Form1->Picture->ScrollBox1->verticalScrollBar()->maximum(), 0);
}

TEST_F(FrameListWindowTest, ThePictureDialogPreviewsPictures) {
  auto* preview = f2().OpenPictureDialog1->findChild<PicturePreview*>();
  ASSERT_NE(preview, nullptr);
  const std::string jpg = Dir() + "p.jpg";
  Bitmap24 picture(40, 20);
  // At 40 by 20 the picture is smaller than the preview, so a width of 160 shows that it is
  // enlarged four times.
  picture.fill(MakeColor(0, 0, 255));
  WriteJpegFile(jpg, picture, 90, false);
  preview->ShowFile(QString::fromStdString(jpg));
  ASSERT_FALSE(preview->pixmap().isNull());
  EXPECT_EQ(preview->pixmap().width(), 160);  // scaled to fit the box
  // Two bytes are too short for a picture. The preview must then be emptied and not go on showing
  // the JPEG from before.
  folder.Write("broken.bmp", "BM");
  preview->ShowFile(QString::fromStdString(Dir() + "broken.bmp"));
  EXPECT_TRUE(preview->pixmap().isNull());
}

}  // namespace
}  // namespace qv
