// Start-up: the windows, the command-line file and the language, and the picture-area cursor.
#include <gtest/gtest.h>

#include "base/bmp_file.h"

#include <QDir>
#include <QFileDialog>

#include "editor/ui/application.h"
#include "media/avi_reader.h"
#include "model/project_file.h"
#include "tests/ui/ui_support.h"

namespace qv {
namespace {

// Every caption of every window, for "nothing else changed" checks.
std::vector<std::string> AllCaptions(const Application& app) {
  // Entries follow the forms' creation order and each form's component order, so two calls can be
  // compared as whole vectors. The form and component names in each entry let a failed comparison
  // say which control changed.
  std::vector<std::string> out;
  for (Form* f : app.Forms()) {
    out.push_back(f->Name() + ".title=" + FromQ(f->Window()->windowTitle()));
    for (const Component& c : f->Components()) {
      std::string text = FromQ(ComponentCaption(c));
      // A radio group's item texts are not part of its caption, so they are appended here, each
      // closed by "|". A group captioned "Mode" with items "A" and "B" yields "ModeA|B|".
      if (c.Kind == ComponentKind::RadioGroup)
        for (const QString& s : static_cast<RadioGroup*>(c.Object)->Items()) text += FromQ(s) + "|";
      out.push_back(f->Name() + "." + c.Name + "=" + text);
    }
  }
  return out;
}

// Three frames whose pictures a.bmp, b.bmp and c.bmp are written into `folder`.
std::vector<std::string> ThreePictures(const std::string& folder) {
  std::vector<std::string> list;
  for (const char* name : {"a.bmp", "b.bmp", "c.bmp"}) {
    // The name is appended without a separator, so the folder must end with one, as
    // ProgramFolder's path does where the tests add file names to it.
    WriteBmpFile(folder + name, Bitmap24(4, 3));
    list.push_back(folder + name);
  }
  return list;
}

// Returns the project's content and also writes the three pictures to the folder as a side effect;
// storing the returned text is left to the caller. The non-default values sit on frame 0, layer 1,
// which a test reads back as Record(0, 1).
std::string ThreeFrameProject(const std::string& folder) {
  TimelineModel model;
  model.SetFrameCount(3);
  // Four layers differ from the ten a new session starts with, so a test can tell a loaded layer
  // count from the initial one.
  SetLayerCount(model, 4);
  model.Timeline[0].Layers[1].Point1 = {10, 20};
  model.Timeline[0].Layers[1].Width1 = 7;
  return WriteProject(model, ThreePictures(folder), EditorSettings{});
}

TEST(StartupTest, WindowsInCreationOrderWithTheirNamesAndCaptions) {
  test::ProgramFolder folder;
  Application app(folder.Path(), {});
  // The list is compared by index, so the creation order is part of what is checked. It is not the
  // numeric order: Form3 comes after openpict.
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"Form1", "Quovantis by Tozwick 0.967beta"}, {"Form2", "Insert files to the list"},
      {"Form4", "Set JPEG Quality"}, {"Form5", "Select range"}, {"Form6", "Goto frame"},
      {"Form7", "Image properties"}, {"Form8", "Frame manager"}, {"Form9", "Set Min and Max values"},
      {"Form10", "Open picture file"}, {"openpict", "Open picture"}, {"Form3", "AVI"},
      {"Form11", "Flicker options"}, {"Form12", "Edit text"}, {"Form14", "Interpolate options"},
      {"Form15", "Blade from hilt settings"}, {"Form16", "Change screen resulution"},
      {"Form17", "Process status"}, {"Form18", "Color generator"}, {"Form19", "Modify point order"},
      {"Form20", ""}, {"Form21", "Select language"}, {"Form22", "Change attributes"},
      {"Form23", "Messages"}, {"Form24", "About"}};
  // This has to stop the test on a mismatch, because the loop below indexes both lists with the
  // same i.
  ASSERT_EQ(app.Forms().size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(app.Forms()[i]->Name(), expected[i].first);
    EXPECT_EQ(app.Forms()[i]->Window()->objectName().toStdString(), expected[i].first);
    EXPECT_EQ(FromQ(app.Forms()[i]->Window()->windowTitle()), expected[i].second);
  }
  EXPECT_EQ(QCoreApplication::applicationName(), "Quovantis by Tozwick");

  // Created state of the main window.
  const EditorSession& s = app.Form1->S;
  EXPECT_EQ(s.Model.LayerCount, 10);
  EXPECT_EQ(s.Model.FrameCount, 0);
  ASSERT_NE(s.AviReader, nullptr);
  EXPECT_EQ(s.AviReader->FileName, "");
  EXPECT_FALSE(s.MediaReader.MediaOpened);
  EXPECT_EQ(s.VideoImportMethod, 0);
  // The undo list starts with one entry holding a default record rather than empty, so the first
  // stored change brings its size to 2.
  ASSERT_EQ(s.Undo.Size(), 1u);
  EXPECT_EQ(s.Undo.Entries()[0].SavedRecord, tframe{});
  EXPECT_FALSE(s.ProjectChanged);
  EXPECT_EQ(app.Form1->Bottom->UpDown4->Max(), 10);
  EXPECT_EQ(app.Form1->Settings->Edit10->Text(), "10");
  EXPECT_EQ(app.Form1->Settings->Edit5->Text(), "2");
  EXPECT_EQ(app.Form1->Bottom->Label5->text(), "0/0");
  // The lookup goes by Qt object name through all descendants of the main window, so these
  // controls must keep their object names wherever they are nested.
  for (const char* name : {"TrackBar1", "Edit4", "UpDown4", "Label5", "CheckBox9", "Edit8", "Edit9",
                           "CheckBox8", "Edit5", "UpDown5", "Edit10", "SpeedButton4", "RadioGroup1"})
    EXPECT_NE(app.Form1->findChild<QObject*>(name), nullptr) << name;
  EXPECT_EQ(app.Form1->TabSheet3->Caption(), "Settings");
  EXPECT_EQ(app.Form1->Settings->CheckBox9->parentWidget(), app.Form1->TabSheet3);

  // Only the main window is shown.
  test::ModalAnswerer cancel([](QWidget* w) { static_cast<QDialog*>(w)->reject(); });
  // No languages.ini was written here, so the start opens the modal language dialog. The answerer
  // must already exist at this point, or the call would wait for a user.
  app.Start();
  for (Form* f : app.Forms()) EXPECT_EQ(f->Window()->isVisible(), f == app.Form1.get()) << f->Name();
  EXPECT_EQ(s.ZoomPercent, 100);
  EXPECT_TRUE(s.PictNeedsRefresh);
}

// What the start does with languages.ini, a saved language and the command-line argument.
TEST(StartupTest, StartTable) {
  enum Arg { None, Project, DamagedProject, Bmp, Missing, Folder };
  struct Case {
    const char* what;
    bool savedLanguage;
    Arg arg;
    bool dialogShown;
    std::string speedButton4;  // caption after the start
    std::string label5;
    int frames;
    // True when the file name reaches the AddMediaFile hook instead of being opened as a project.
    bool handedToFrameList;
    // Expected number of error messages. A missing file or a folder as the argument is passed over
    // silently, while a damaged project reports one error.
    size_t errors;
  } cases[] = {
      {"no languages.ini", false, None, true, "Set positions \"L\"", "0/0", 0, false, 0},
      {"saved language", true, None, false, "Setzen", "0/0", 0, false, 0},
      // The language changes Label5 as well: it keeps the translation, so the frame was
      // shown before the language was applied.
      {"project argument", true, Project, false, "Setzen", "Bild", 3, false, 0},
      {"damaged project argument", true, DamagedProject, false, "Setzen", "0/0", 0, false, 1},
      {"bmp argument", false, Bmp, true, "Set positions \"L\"", "0/0", 0, true, 0},
      {"missing file argument", false, Missing, true, "Set positions \"L\"", "0/0", 0, false, 0},
      {"folder argument", false, Folder, true, "Set positions \"L\"", "0/0", 0, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::ProgramFolder folder;
    test::ErrorList errors;
    if (c.savedLanguage) {
      folder.Write("languages.ini", "[Languages]\nTest=\n[Actual_lang]\nActual_lang=Test\n");
      folder.Write("Test.ini", "[Form1]\nSpeedButton4=Setzen\n");
      // Only this case translates Label5. Its final text "Bild" replaces the counter, which would
      // read "1/3" for the first of three frames.
      if (c.arg == Project) folder.Write("Test.ini", "[Form1]\nSpeedButton4=Setzen\nLabel5=Bild\n");
    }
    QStringList args;
    const std::string dir = folder.Path();
    switch (c.arg) {
      case None: break;
      case Project: folder.Write("p.qvt", ThreeFrameProject(dir)); args << QString::fromStdString(dir + "p.qvt"); break;
      // Keeping only the first 30 characters makes the load fail; the model must then still have
      // no frames.
      case DamagedProject: folder.Write("p.qvt", ThreeFrameProject(dir).substr(0, 30)); args << QString::fromStdString(dir + "p.qvt"); break;
      // Two bytes are enough, because the hook set below only records the name and does not read
      // the picture.
      case Bmp: folder.Write("frame.bmp", "BM"); args << QString::fromStdString(dir + "frame.bmp"); break;
      case Missing: args << QString::fromStdString(dir + "nothing.qvt"); break;
      // The folder's name ends in .qvt, so a check of the extension alone would take it for a
      // project.
      case Folder: QDir(QString::fromStdString(dir)).mkdir("sub.qvt"); args << QString::fromStdString(dir + "sub.qvt"); break;
    }
    Application app(dir, args);
    std::vector<std::string> handed;
    // Set between construction and Start, because the command-line argument is handled during
    // Start.
    app.Form1->Hooks.AddMediaFile = [&](const std::string& name) { handed.push_back(name); };
    // Taken before Start as the baseline for the check that Cancel changes no text.
    const std::vector<std::string> designer = AllCaptions(app);

    test::ModalAnswerer cancel([](QWidget* w) { static_cast<QDialog*>(w)->reject(); });
    app.Start();

    EXPECT_EQ(!cancel.Seen.empty(), c.dialogShown);
    if (c.dialogShown) {
      EXPECT_EQ(cancel.Seen, std::vector<std::string>{"Form21"});
      EXPECT_EQ(AllCaptions(app), designer);  // Cancel keeps every designer text
      EXPECT_EQ(app.Languages.CurrentLanguage, "");
    }
    EXPECT_EQ(FromQ(app.Form1->Effect->SpeedButton4->text()), c.speedButton4);
    EXPECT_EQ(FromQ(app.Form1->Bottom->Label5->text()), c.label5);
    EXPECT_EQ(app.Form1->S.Model.FrameCount, c.frames);
    EXPECT_EQ(app.Form1->S.Model.FrameList.size(), size_t(c.frames));
    EXPECT_EQ(!handed.empty(), c.handedToFrameList);
    if (c.handedToFrameList) {
      EXPECT_EQ(handed, std::vector<std::string>{dir + "frame.bmp"});
      EXPECT_TRUE(app.Form1->S.ExternalAdd);
      EXPECT_EQ(app.Form1->S.ExternalAddFileName, dir + "frame.bmp");
    }
    EXPECT_EQ(errors.Messages.size(), c.errors);
    if (c.errors) {
      EXPECT_NE(errors.Messages[0].find(dir + "p.qvt"), std::string::npos) << errors.Messages[0];
    }
    // The flag must be down after every start, whether or not a project was opened.
    EXPECT_FALSE(app.Form1->S.OpenFromCommandLine);
  }
}

TEST(StartupTest, ProjectArgumentShowsFrameZeroAndBecomesTheDialogsFileName) {
  test::ProgramFolder folder;
  // A saved language is enough to skip the dialog, so this test needs no answerer. No English.ini
  // is written, and the counter below keeps its own text.
  folder.Write("languages.ini", "[Actual_lang]\nActual_lang=English\n");
  folder.Write("p.qvt", ThreeFrameProject(folder.Path()));
  Application app(folder.Path(), {QString::fromStdString(folder.Path() + "p.qvt")});
  app.Start();
  EXPECT_EQ(app.Form1->Bottom->TrackBar1->Position(), 0);
  EXPECT_EQ(app.Form1->Bottom->Label5->text(), "1/3");
  // The slider counts from 0 and the label from 1: three frames give a maximum of 2, and position
  // 0 reads "1/3".
  EXPECT_EQ(app.Form1->Bottom->TrackBar1->Max(), 2);
  EXPECT_EQ(app.Form1->S.Model.LayerCount, 4);
  // With four layers the highest selectable value is 3, the index of the last layer.
  EXPECT_EQ(app.Form1->Bottom->UpDown4->Max(), 3);
  EXPECT_EQ(app.Form1->S.Model.Record(0, 1)->Width1, 7);
  // Calling the helper again rewrites the same three files and returns the same list, so it serves
  // as the expected value.
  EXPECT_EQ(app.Form1->S.Model.FrameList, ThreePictures(folder.Path()));
  EXPECT_EQ(app.Form1->S.ShownPicture, Bitmap24(4, 3));  // frame 0's picture is shown
  EXPECT_FALSE(app.Form1->S.ProjectChanged);
  EXPECT_EQ(app.Languages.CurrentLanguage, "English");

  // The user moves the frame slider: the frame change shows the new counter.
  test::Key(app.Form1->Bottom->TrackBar1, Qt::Key_Right);
  EXPECT_EQ(app.Form1->Bottom->Label5->text(), "2/3");
  app.Form1->Bottom->TrackBar1->SetPosition(2);  // from code: no frame change
  EXPECT_EQ(app.Form1->Bottom->Label5->text(), "2/3");
}

TEST(StartupTest, OkInTheLanguageDialogAppliesTheSelectedLanguage) {
  test::ProgramFolder folder;
  // Without an [Actual_lang] entry no language counts as saved, so the dialog opens and lists the
  // two names.
  folder.Write("languages.ini", "[Languages]\nDeutsch=\nEnglish=\n");
  folder.Write("English.ini", "[Form1]\nSpeedButton4=Store\n");
  Application app(folder.Path(), {});
  // The checks run inside Start, while the dialog is open, since the preselection can only be seen
  // before OK closes it.
  test::ModalAnswerer ok([&](QWidget*) {
    EXPECT_EQ(app.Form21->ListBox1->count(), 2);
    EXPECT_EQ(app.Form21->ListBox1->currentItem()->text(), "English");  // preselected
    app.Form21->Button1->click();
  });
  app.Start();
  EXPECT_EQ(ok.Seen, std::vector<std::string>{"Form21"});
  EXPECT_EQ(app.Form1->Effect->SpeedButton4->text(), "Store");
  EXPECT_EQ(app.Languages.CurrentLanguage, "English");
}

// No "English" to preselect and the user presses OK at once: the list error is shown once (by
// the dialog's OK), nothing is loaded, and the start goes on with the designer texts.
TEST(StartupTest, OkWithNothingSelectedShowsTheListErrorOnce) {
  test::ProgramFolder folder;
  test::ErrorList errors;
  folder.Write("languages.ini", "[Languages]\nDeutsch=\n");
  folder.Write("Deutsch.ini", "[Form1]\nSpeedButton4=Setzen\n");
  Application app(folder.Path(), {});
  test::ModalAnswerer ok([&](QWidget*) {
    EXPECT_TRUE(app.Form21->ListBox1->selectedItems().isEmpty());
    app.Form21->Button1->click();
  });
  app.Start();
  EXPECT_EQ(ok.Seen, std::vector<std::string>{"Form21"});
  // With nothing selected the list's index is -1, which is the number in the message. Comparing
  // the whole vector also proves that it appears only once.
  EXPECT_EQ(errors.Messages, std::vector<std::string>{"List index out of bounds (-1)"});
  EXPECT_EQ(app.Form1->Effect->SpeedButton4->text(), "Set positions \"L\"");
  EXPECT_EQ(app.Languages.CurrentLanguage, "");
  EXPECT_TRUE(app.Form1->isVisible());
}

TEST(CursorTest, RightTriangleOutlineWithWhiteInnerRim) {
  const QImage img = TriangleCursorImage();
  ASSERT_EQ(img.size(), QSize(32, 32));
  // Maps a pixel to a letter: fully transparent is '.', otherwise zero red is 'B' and anything
  // else 'W'. Green and blue are not looked at.
  auto at = [&](int x, int y) -> char {
    const QRgb p = img.pixel(x, y);
    if (qAlpha(p) == 0) return '.';
    return qRed(p) == 0 ? 'B' : 'W';
  };
  // The hypotenuse is the line x + y = 15 and its white rim is x + y = 14. So (7, 8) is black, (6,
  // 8) white and (8, 8), with sum 16, outside. Along the legs the rim is the row or column at 1.
  struct Case { int x, y; char expected; } cases[] = {
      {0, 0, 'B'}, {15, 0, 'B'}, {0, 15, 'B'}, {7, 8, 'B'},   // the legs and the hypotenuse
      {16, 0, '.'}, {0, 16, '.'}, {8, 8, '.'},               // just outside
      {1, 1, 'W'}, {13, 1, 'W'}, {1, 13, 'W'}, {6, 8, 'W'},  // the inner rim
      {3, 3, '.'}, {31, 31, '.'},                            // inside and far away: transparent
  };
  for (const Case& c : cases) EXPECT_EQ(at(c.x, c.y), c.expected) << c.x << "," << c.y;

  test::ProgramFolder folder;
  Application app(folder.Path(), {});
  // The hot spot is the triangle's right-angled corner, so the pixel under that corner is the one
  // a click hits. The cursor is in place after construction, without Start.
  EXPECT_EQ(app.Form1->Picture->Image1->cursor().hotSpot(), QPoint(0, 0));
  // Qt reports BitmapCursor for a cursor made from an image. The scroll box is checked too,
  // because the pointer can also be beside the picture.
  EXPECT_EQ(app.Form1->Picture->ScrollBox1->cursor().shape(), Qt::BitmapCursor);
}

}  // namespace
}  // namespace qv
