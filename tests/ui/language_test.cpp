// Language files applied to the windows, the Language menu, the template and the dialog.
#include <gtest/gtest.h>

#include <QDir>
#include <QMessageBox>
#include <QRadioButton>
#include <map>
#include <set>

#include "base/ini_file.h"
#include "editor/ui/application.h"
#include "editor/ui/language.h"
#include "tests/ui/ui_support.h"

namespace qv {
namespace {

// The window title goes in under "Form.title" and each component under "Form.Name", so two
// snapshots can be compared whole with ==, and a failing entry names the control at fault.
std::map<std::string, std::string> Captions(const Application& app) {
  std::map<std::string, std::string> out;
  for (Form* f : app.Forms()) {
    out[f->Name() + ".title"] = FromQ(f->Window()->windowTitle());
    for (const Component& c : f->Components()) {
      std::string text = FromQ(ComponentCaption(c));
      // A radio group's item texts are appended to its caption, each closed by "|", so a renamed,
      // added or dropped item shows up as a difference: items "a" and "b" add "a|b|".
      if (c.Kind == ComponentKind::RadioGroup)
        for (const QString& s : static_cast<RadioGroup*>(c.Object)->Items()) text += FromQ(s) + "|";
      out[f->Name() + "." + c.Name] = text;
    }
  }
  return out;
}

// The entries that differ between two caption snapshots.
std::map<std::string, std::string> Changed(const std::map<std::string, std::string>& before,
                                           const std::map<std::string, std::string>& after) {
  // Only the later snapshot is walked, so the result holds new or altered entries with their new
  // text. A key found only in `before` is not reported.
  std::map<std::string, std::string> out;
  for (const auto& [k, v] : after)
    if (!before.count(k) || before.at(k) != v) out[k] = v;
  return out;
}

// Members are built in the order declared: the folder has to exist before the application is given
// its path, and on teardown the application goes before the folder does.
class LanguageTest : public ::testing::Test {
 protected:
  test::ProgramFolder folder;
  test::ErrorList errors;
  Application app{folder.Path(), {}};
};

// The expected map is the whole difference over all the forms, so a key that touches one caption
// too many fails just as a key without effect does.
TEST_F(LanguageTest, WhatAFileChanges) {
  struct Case {
    const char* what;
    std::string file;
    std::map<std::string, std::string> changed;
  } cases[] = {
      {"one key", "[Form1]\nSpeedButton4=Setzen\n", {{"Form1.SpeedButton4", "Setzen"}}},
      {"key case ignored, value trimmed and unquoted", "[Form1]\nspeedbutton4 =  \"Setzen\" \n",
       {{"Form1.SpeedButton4", "Setzen"}}},
      {"section case must match", "[form1]\nSpeedButton4=Setzen\n", {}},
      {"edits, the window and unknown names are not translated",
       "[Form1]\nEdit4=7\nForm1=Title\nTrackBar1=x\nNoSuch=y\n", {}},
      {"empty value gives an empty caption", "[Form1]\nLabel4=\n", {{"Form1.Label4", ""}}},
      {"every kind", "[Form1]\nNew1=Neu\nLabel6=Ebene:\nCheckBox9=K\nTabSheet3=Einst.\nLang1=Sprache\n"
                     "[Form21]\nButton2=Abbrechen\n[Form23]\nLabel3=SCHL\n",
       {{"Form1.New1", "Neu"}, {"Form1.Label6", "Ebene:"}, {"Form1.CheckBox9", "K"},
        {"Form1.TabSheet3", "Einst."}, {"Form1.Lang1", "Sprache"}, {"Form21.Button2", "Abbrechen"},
        {"Form23.Label3", "SCHL"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new application for each case starts from the built-in captions. With a shared one,
    // "Setzen" from the first case would still be there in the second and show no change.
    Application fresh(folder.Path(), {});
    folder.Write("T.ini", c.file);
    const auto before = Captions(fresh);
    LoadLanguage(fresh.Languages, "T");
    EXPECT_EQ(Changed(before, Captions(fresh)), c.changed);
    EXPECT_EQ(fresh.Languages.CurrentLanguage, "T");
  }
  EXPECT_TRUE(errors.Messages.empty());
}

// The files behind "../evil" and "sub/x" really exist and hold a valid section, so unchanged
// captions show that such names are turned down, not merely that nothing was found. The name is
// still taken as the current language.
TEST_F(LanguageTest, MissingOrOutsideFilesChangeNothingButTheName) {
  folder.Write("../evil.ini", "[Form1]\nSpeedButton4=Evil\n");
  QDir(QString::fromStdString(folder.Path())).mkdir("sub");
  folder.Write("sub/x.ini", "[Form1]\nSpeedButton4=Evil\n");
  const auto before = Captions(app);
  for (const std::string name : {"Nothing", "../evil", "sub/x", "sub\\x", ".."}) {
    LoadLanguage(app.Languages, name);
    EXPECT_EQ(Captions(app), before) << name;
    EXPECT_EQ(app.Languages.CurrentLanguage, name);
  }
  // The file lies beside the program folder, not in it, so it is deleted here by hand.
  std::remove((folder.Path() + "../evil.ini").c_str());
}

// Each item text ends with "#@". The group starts with three items and never gets fewer: "a#@b"
// gives a and b, and one empty item fills up to three, while four texts give four. Index 2
// therefore stays valid in all the cases.
TEST_F(LanguageTest, RadioGroupItemsAreRebuiltWithTheSelectionKeptAndNoClick) {
  struct Case {
    std::string value;
    std::vector<QString> items;
  } cases[] = {
      {"a#@b#@", {"a", "b", ""}},                 // fewer texts: empty items fill up
      {"a#@b#@c#@d#@", {"a", "b", "c", "d"}},     // more texts: more items
      {"a#@b", {"a", "b", ""}},                   // a last text without "#@" counts
      {"", {"", "", ""}},
      {"#@#@#@#@#@", {"", "", "", "", ""}},
  };
  for (const Case& c : cases) {
    Application fresh(folder.Path(), {});
    RadioGroup* group = fresh.Form1->Effect->RadioGroup1;
    int clicks = 0;
    // The counter is in place before the quiet selection, so the zero expected below covers both
    // that call and the rebuilding of the buttons during the load.
    group->OnClick = [&] { ++clicks; };
    group->SetItemIndexQuietly(2);
    folder.Write("T.ini", "[Form1]\nRadioGroup1=" + c.value + "\n");
    LoadLanguage(fresh.Languages, "T");
    EXPECT_EQ(group->Items(), c.items) << c.value;
    EXPECT_EQ(group->ItemIndex(), 2) << c.value;
    EXPECT_TRUE(group->Button(2)->isChecked());
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(fresh.Form1->S.ProjectChanged);
  }
  // The second argument is the least number of items. With 0 nothing is filled up, so an empty
  // value gives no items, where the three-item group above got three blank ones.
  EXPECT_EQ(RadioItemsFromValue("x", 0), std::vector<std::string>{"x"});
  EXPECT_TRUE(RadioItemsFromValue("", 0).empty());
}

// A missing key is not the same as an empty value: "RadioGroup1=" blanks all three texts, while
// leaving the key out keeps them.
TEST_F(LanguageTest, AMissingRadioGroupKeyKeepsItemsAndSelection) {
  app.Form1->Effect->RadioGroup1->SetItemIndexQuietly(1);
  folder.Write("T.ini", "[Form1]\nSpeedButton4=x\n");
  LoadLanguage(app.Languages, "T");
  EXPECT_EQ(app.Form1->Effect->RadioGroup1->Items(),
            (std::vector<QString>{"2 points", "4 points", "Render 2 points as 4"}));
  EXPECT_EQ(app.Form1->Effect->RadioGroup1->ItemIndex(), 1);
}

TEST_F(LanguageTest, MenuIsRebuiltAtEachOpeningInReverseFileOrder) {
  folder.Write("languages.ini", "[Languages]\nEnglish=\nGerman=\nKlingon=x\n");
  // Opened twice on purpose: if the second opening added to the first, the three languages would
  // appear six times above the two fixed entries.
  app.Form1->Lang1Click();
  app.Form1->Lang1Click();
  std::vector<std::string> texts, names;
  for (QAction* a : app.Form1->Lang1->actions()) {
    texts.push_back(FromQ(a->text()));
    names.push_back(FromQ(a->objectName()));
  }
  EXPECT_EQ(texts, (std::vector<std::string>{"Klingon", "German", "English", "Create template", "Save setting"}));
  // The number in the name is the language's place in languages.ini, not in the menu: English is
  // first in the file, so it is lang_menu_0 yet stands last of the three.
  EXPECT_EQ(names, (std::vector<std::string>{"lang_menu_2", "lang_menu_1", "lang_menu_0", "Createtemplate1", "Save1"}));
  // The form's component list has to be rebuilt along with the menu. Items left over from the
  // first opening would make this count six.
  int registered = 0;
  for (const Component& c : app.Form1->Components())
    if (c.Name.rfind("lang_menu_", 0) == 0) {
      ++registered;
      EXPECT_EQ(c.Tag, -1);
    }
  EXPECT_EQ(registered, 3);

  // Opening the menu through Qt runs the same rebuild; a click loads the language.
  folder.Write("languages.ini", "[Languages]\nGerman=\n");
  folder.Write("German.ini", "[Form1]\nSpeedButton4=Setzen\n");
  emit app.Form1->Lang1->aboutToShow();
  ASSERT_EQ(app.Form1->LanguageItems().size(), 1u);
  app.Form1->LanguageItems()[0]->trigger();
  EXPECT_EQ(app.Form1->Effect->SpeedButton4->text(), "Setzen");
  EXPECT_EQ(app.Languages.CurrentLanguage, "German");
  // One language plus the two fixed entries. The three languages of the earlier list are gone.
  EXPECT_EQ(app.Form1->Lang1->actions().size(), 3);

  // No languages.ini: an empty list.
  std::remove((folder.Path() + "languages.ini").c_str());
  app.Form1->Lang1Click();
  EXPECT_EQ(app.Form1->Lang1->actions().size(), 2);
}

TEST_F(LanguageTest, TemplateHoldsEveryCaptionAndLoadsBackUnchanged) {
  // Emptied to reach the special case for blank captions: writing the template turns an empty
  // label into " ", but leaves an empty speed button as it is.
  app.Form1->Bottom->Label9->setText("");
  app.Form1->Settings->SpeedButton33->setText("");
  app.Form1->Createtemplate1Click();
  IniFile t(folder.Path() + "lang.ini");
  // The text ends in a quote but does not begin with one, so reading it back must not strip
  // anything.
  EXPECT_EQ(t.ReadString("Form1", "SpeedButton4", "?"), "Set positions \"L\"");
  EXPECT_EQ(t.ReadString("Form1", "RadioGroup1", "?"), "2 points#@4 points#@Render 2 points as 4#@");
  EXPECT_EQ(t.ReadString("Form23", "Label1", "?"), "Project changed. Are you sure you want to exit?");
  EXPECT_EQ(t.ReadString("Form21", "Button3", "?"), "Save");
  EXPECT_TRUE(t.ValueExists("Form1", "Lang1"));
  EXPECT_FALSE(t.ValueExists("Form1", "Edit4"));
  // An empty label shows a blank now; an empty speed button stays empty.
  EXPECT_EQ(app.Form1->Bottom->Label9->text(), " ");
  EXPECT_EQ(app.Form1->Settings->SpeedButton33->text(), "");
  std::vector<std::string> sections = t.ReadSections();
  EXPECT_EQ(sections.front(), "Form1");

  // Taken after the template is written, so the emptied label already counts as " ". On loading,
  // that blank is trimmed to "", which is the one kind of difference allowed below.
  const auto before = Captions(app);
  LoadLanguage(app.Languages, "lang");
  auto changed = Changed(before, Captions(app));
  // A blank reads back trimmed; nothing visible changes.
  for (const auto& [k, v] : changed) EXPECT_EQ(before.at(k), " ") << k << " became '" << v << "'";

  // Keys already in lang.ini are overwritten, other keys stay.
  folder.Write("lang.ini", "[Form1]\nSpeedButton4=old\nMine=keep\n");
  app.Form1->Createtemplate1Click();
  IniFile again(folder.Path() + "lang.ini");
  EXPECT_EQ(again.ReadString("Form1", "SpeedButton4", "?"), "Set positions \"L\"");
  EXPECT_EQ(again.ReadString("Form1", "Mine", "?"), "keep");
}

// Language files saved on Windows hold Windows-1252 bytes; each line is shown as UTF-8 when it
// is valid UTF-8 and as Windows-1252 otherwise, so a file may even mix the two.
TEST_F(LanguageTest, WindowsLanguageFilesShowTheirLettersAndTheTemplateKeepsThem) {
  // The lone byte E9 is not valid UTF-8 and is read as Windows-1252, while the pair C3 A9 in the
  // next line is valid and gives the same letter. Bytes 93, 94 and 80 are curly quotes and the
  // euro sign in Windows-1252 but control codes in Latin-1, so they tell the two apart.
  folder.Write("T.ini", "[Form1]\r\nSpeedButton4=caf\xE9\r\nLabel6=d\xC3\xA9j\xC3\xA0\r\n"
                        "RadioGroup1=\x93zwei\x94#@vier \x80#@\r\n");
  LoadLanguage(app.Languages, "T");
  EXPECT_EQ(app.Form1->Effect->SpeedButton4->text(), QString::fromUtf8("caf\u00E9"));
  EXPECT_EQ(app.Form1->Bottom->Label6->text(), QString::fromUtf8("d\u00E9j\u00E0"));
  EXPECT_EQ(app.Form1->Effect->RadioGroup1->Items(),
            (std::vector<QString>{QString::fromUtf8("\u201Czwei\u201D"), QString::fromUtf8("vier \u20AC"), ""}));

  // The template holds the same letters (as UTF-8), and reads back to them.
  app.Form1->Createtemplate1Click();
  IniFile t(folder.Path() + "lang.ini");
  EXPECT_EQ(t.ReadString("Form1", "SpeedButton4", "?"), "caf\u00E9");
  // The group's third item is empty but still gets its own "#@", so the value holds three end
  // marks for three items.
  EXPECT_EQ(t.ReadString("Form1", "RadioGroup1", "?"), "\u201Czwei\u201D#@vier \u20AC#@#@");
  // A second application, since the first already shows these letters and would pass even if
  // lang.ini gave nothing.
  Application fresh(folder.Path(), {});
  LoadLanguage(fresh.Languages, "lang");
  EXPECT_EQ(fresh.Form1->Effect->SpeedButton4->text(), QString::fromUtf8("caf\u00E9"));
  EXPECT_TRUE(errors.Messages.empty());
}

// Left in place, the mark would be part of the first line, "[Form1]" would not be seen as a
// section and its keys would be lost. The list of languages is checked for the same reason.
TEST_F(LanguageTest, ByteOrderMarkDoesNotHideTheFirstSection) {
  folder.Write("T.ini", "\xEF\xBB\xBF[Form1]\r\nSpeedButton4=Setzen\r\n");
  LoadLanguage(app.Languages, "T");
  EXPECT_EQ(app.Form1->Effect->SpeedButton4->text(), "Setzen");
  folder.Write("languages.ini", "\xEF\xBB\xBF[Languages]\nDeutsch=\n");
  EXPECT_EQ(OfferedLanguages(app.Languages), std::vector<std::string>{"Deutsch"});
}

// A language name is shown decoded, but keeps its bytes: they name its file and are saved.
TEST_F(LanguageTest, LanguageNamesKeepTheirBytes) {
  // The literals are split after the escape because a hex escape takes in every hex digit that
  // follows: "\xE7ais" would swallow the "a".
  folder.Write("languages.ini", "[Languages]\nFran\xE7" "ais=\nFran\xC3\xA7" "ais UTF-8=\nEnglish=\n");
  folder.Write("Fran\xC3\xA7" "ais UTF-8.ini", "[Form1]\nSpeedButton4=Placer\n");
  app.Form1->Lang1Click();
  const std::vector<QAction*> items = app.Form1->LanguageItems();
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items[1]->text(), QString::fromUtf8("Fran\u00E7ais UTF-8"));
  EXPECT_EQ(items[2]->text(), QString::fromUtf8("Fran\u00E7ais"));
  items[1]->trigger();
  EXPECT_EQ(app.Form1->Effect->SpeedButton4->text(), "Placer");
  items[2]->trigger();
  // The single byte E7 must survive. The decoded caption turned back into UTF-8 would be C3 A7,
  // which names a different file.
  EXPECT_EQ(app.Languages.CurrentLanguage, "Fran\xE7" "ais");
  app.Form1->Save1Click();
  EXPECT_EQ(IniFile(folder.Path() + "languages.ini").ReadString("Actual_lang", "Actual_lang", "?"), "Fran\xE7" "ais");

  app.Form21->FormShow();
  ASSERT_EQ(app.Form21->ListBox1->count(), 3);
  EXPECT_EQ(app.Form21->ListBox1->item(0)->text(), QString::fromUtf8("Fran\u00E7ais"));
  // The dialog lists the languages in file order, unlike the menu, and preselects "English" even
  // though another language has just been saved.
  EXPECT_EQ(app.Form21->ListBox1->currentRow(), 2);  // "English"
  app.Form21->ListBox1->setCurrentRow(0);
  EXPECT_EQ(app.Form21->SelectedLanguage(), "Fran\xE7" "ais");
  app.Form21->ListBox1->setCurrentRow(1);
  EXPECT_EQ(app.Form21->SelectedLanguage(), "Fran\xC3\xA7" "ais UTF-8");

  // A language file may translate the items themselves: a click then takes the caption shown.
  folder.Write("T.ini", "[Form1]\nlang_menu_2=Anglais\n");
  LoadLanguage(app.Languages, "T");
  // lang_menu_2 is the third language in the file and so the top item. The pointers in `items`
  // come from the last opening of the menu, so the menu must not be rebuilt before they are used.
  ASSERT_EQ(items[0]->text(), "Anglais");
  items[0]->trigger();
  EXPECT_EQ(app.Languages.CurrentLanguage, "Anglais");
  EXPECT_TRUE(errors.Messages.empty());
}

TEST_F(LanguageTest, MessagesLabelChangesTheCloseQuestion) {
  folder.Write("T.ini", "[Form23]\nLabel1=Wirklich beenden?\n");
  LoadLanguage(app.Languages, "T");
  app.Form1->S.MarkProjectChanged();
  app.Form1->OnMainClosed = [] {};
  std::string asked;
  // Has to exist before close(), which waits in the message box until a button is pressed. The
  // text is copied first, while the box is still open.
  test::ModalAnswerer answer([&](QWidget* w) {
    asked = FromQ(static_cast<QMessageBox*>(w)->text());
    static_cast<QMessageBox*>(w)->button(QMessageBox::Cancel)->click();
  });
  app.Form1->show();
  app.Form1->close();
  EXPECT_EQ(asked, "Wirklich beenden?");
}

TEST_F(LanguageTest, SaveSettingAndTheDialogsSave) {
  folder.Write("languages.ini", "[Languages]\nEnglish=\nGerman=\n");
  app.Form1->Save1Click();  // nothing loaded yet: an empty choice
  // The "?" default tells a stored empty value from a key that was never written.
  EXPECT_EQ(IniFile(folder.Path() + "languages.ini").ReadString("Actual_lang", "Actual_lang", "?"), "");
  LoadLanguage(app.Languages, "German");
  app.Form1->Save1Click();
  EXPECT_EQ(IniFile(folder.Path() + "languages.ini").ReadString("Actual_lang", "Actual_lang", "?"), "German");

  app.Form21->FormShow();
  EXPECT_EQ(app.Form21->ListBox1->count(), 2);
  EXPECT_EQ(app.Form21->ListBox1->currentRow(), 0);  // "English"
  // The dialog saves its selected row, not the loaded language, so "German" gives way to
  // "English".
  app.Form21->Button3->click();
  EXPECT_EQ(IniFile(folder.Path() + "languages.ini").ReadString("Actual_lang", "Actual_lang", "?"), "English");
  EXPECT_FALSE(app.Form21->isVisible());  // Save has no modal result
  EXPECT_TRUE(errors.Messages.empty());
}

// Stands outside the fixture because it needs a folder that does not exist. Both writes fail, and
// each must report its own file by name, in the order of the clicks.
TEST(LanguageWriteTest, AFailedWriteIsShownNotPassedOver) {
  test::ErrorList errors;
  Application app("/nonexistent-quovantis-folder/", {});
  app.Form1->Save1->trigger();
  app.Form1->Createtemplate1->trigger();
  ASSERT_EQ(errors.Messages.size(), 2u);
  EXPECT_NE(errors.Messages[0].find("languages.ini"), std::string::npos) << errors.Messages[0];
  EXPECT_NE(errors.Messages[1].find("lang.ini"), std::string::npos) << errors.Messages[1];
}

TEST_F(LanguageTest, NothingSelectedInTheDialog) {
  folder.Write("languages.ini", "[Languages]\nDeutsch=\n[Actual_lang]\nActual_lang=Old\n");
  folder.Write("Deutsch.ini", "[Form1]\nSpeedButton4=Setzen\n");
  app.Form21->FormShow();
  ASSERT_EQ(app.Form21->ListBox1->count(), 1);
  EXPECT_TRUE(app.Form21->ListBox1->selectedItems().isEmpty());  // no "English" to preselect

  app.Form21->Button3->click();  // Save
  EXPECT_EQ(errors.Messages, std::vector<std::string>{"List index out of bounds (-1)"});
  // The earlier choice is still there, so the failed lookup of row -1 stopped the save before
  // anything was written.
  EXPECT_EQ(IniFile(folder.Path() + "languages.ini").ReadString("Actual_lang", "Actual_lang", "?"), "Old");

  errors.Messages.clear();
  int result = -1;
  // Queued before ShowModal, which does not return until the dialog closes. The click then runs
  // inside the dialog's own event loop.
  QTimer::singleShot(0, app.Form21.get(), [&] { app.Form21->Button1->click(); });
  result = app.Form21->ShowModal();
  EXPECT_EQ(result, mrOk);  // OK still closes the dialog
  EXPECT_EQ(errors.Messages, std::vector<std::string>{"List index out of bounds (-1)"});
  EXPECT_EQ(app.Form1->Effect->SpeedButton4->text(), "Set positions \"L\"");
  EXPECT_EQ(app.Languages.CurrentLanguage, "");
}

// Shown as the start shows it: a fixed border, and no row that looks chosen when none is.
TEST_F(LanguageTest, TheDialogHasAFixedBorderAndNoFalseSelection) {
  folder.Write("languages.ini", "[Languages]\nDeutsch=\nFrancais=\n");
  // Both start as true, so the checks below fail if the callback never runs.
  bool anyCurrent = true, anySelected = true;
  QSize minimum, maximum;
  test::ModalAnswerer look([&](QWidget* w) {
    // Pending show and focus events have to run first, because a Qt item view that gains focus can
    // make a row current by itself. Current and selected are separate states in Qt, so both are
    // read.
    QCoreApplication::processEvents();
    anyCurrent = app.Form21->ListBox1->currentIndex().isValid();
    anySelected = !app.Form21->ListBox1->selectedItems().isEmpty();
    minimum = w->minimumSize();
    maximum = w->maximumSize();
    static_cast<QDialog*>(w)->reject();
  });
  app.Form21->ShowModal();
  EXPECT_FALSE(anyCurrent);
  EXPECT_FALSE(anySelected);
  // Equal minimum and maximum sizes are what keep the window from being resized.
  EXPECT_EQ(minimum, maximum);
  const Qt::WindowFlags flags = app.Form21->windowFlags();
  EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
  EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
}

TEST(ShippedLanguagesTest, OfferedAndCoverTheCaptionsThatExist) {
  // The language files beside the test program are the ones shipped beside the editor.
  const std::string dir = ProgramFolderOfExecutable() + "../";
  Application app(dir, {});
  EXPECT_EQ(OfferedLanguages(app.Languages), (std::vector<std::string>{"English", "German"}));
  EXPECT_EQ(IniFile(dir + "languages.ini").ReadString("Actual_lang", "Actual_lang", ""), "");

  // Taken before any language is loaded. English must reproduce the built-in captions exactly, so
  // loading it changes nothing, radio items included.
  const auto designer = Captions(app);
  LoadLanguage(app.Languages, "English");
  EXPECT_EQ(Captions(app), designer);
  LoadLanguage(app.Languages, "German");
  EXPECT_EQ(app.Form1->TabSheet3->Caption(), "Einstellungen");
  EXPECT_EQ(app.Form23->Label1->text(), "Das Projekt wurde geändert. Wirklich beenden?");
  // Every translatable caption has its German text, but those the program writes itself: the
  // counter, the file name, the "Empty" labels, the render time and the mode buttons (they show
  // their menus' marked items, whose captions are translated).
  IniFile german(dir + "German.ini");
  const std::set<std::string> written = {"Label5",        "Label9",        "Label11",       "Label12",
                                         "Label14",       "SpeedButton27", "SpeedButton28", "SpeedButton29",
                                         "SpeedButton30", "SpeedButton34", "SpeedButton35"};
  // The exceptions hold for Form1 alone: a "Label5" on another form would still need its key.
  for (Form* f : app.Forms())
    for (const Component& c : f->Components())
      if (!(f->Name() == "Form1" && written.count(c.Name))) {
        // Only the presence of the key is checked, so a German text that equals the English one
        // passes.
        EXPECT_TRUE(german.ValueExists(f->Name(), c.Name)) << f->Name() << "." << c.Name;
      }
}

}  // namespace
}  // namespace qv
