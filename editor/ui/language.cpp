#include "editor/ui/language.h"

#include <QAction>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "base/ini_file.h"
#include "base/text_encoding.h"
#include "editor/ui/forms.h"
#include "editor/ui/main_window.h"
#include "widgets/vcl.h"

namespace qv {

namespace {
std::string LanguagesIni(const LanguageFiles& languages) { return languages.ProgramFolder + "languages.ini"; }

// Texts of ini files are shown decoded line by line (files saved on Windows hold Windows-1252).
// A language name keeps its bytes beside its shown text, so that it names its file and is saved
// as it was read; a caption changed since (by a language file) is taken as it now reads.
QString Shown(const std::string& iniText) { return ToQ(LineTextToUtf8(iniText)); }
QByteArray NameData(const std::string& name) { return QByteArray(name.data(), qsizetype(name.size())); }
std::string NameOf(const QString& caption, const QVariant& data) {
  const std::string read = data.toByteArray().toStdString();
  return caption == Shown(read) ? read : FromQ(caption);
}
}  // namespace

// The name is joined to ProgramFolder to form a file name, so it may hold no separator and no
// "..": "English" passes, "a/b" does not. An empty name passes too.
bool IsSafeLanguageName(const std::string& name) {
  return name.find('/') == std::string::npos && name.find('\\') == std::string::npos &&
         name.find("..") == std::string::npos;
}

std::vector<std::string> RadioItemsFromValue(std::string v, int old) {
  std::vector<std::string> items;
  const std::string end = kItemEnd;
  // Yields at least old items, and more if the value has more. With E for the item ending, "AEBE"
  // and old 3 give A, B and an empty item; with old 1 they give A and B. Text after the last
  // ending becomes an item of its own, and an empty value with old 0 gives none.
  while (v.find(end) != std::string::npos || !v.empty() || old > 0) {
    --old;
    const size_t at = v.find(end);
    if (at != std::string::npos) {
      items.push_back(v.substr(0, at));
      v.erase(0, at + end.size());
    } else {
      items.push_back(v);
      v.clear();
    }
  }
  return items;
}

void LoadLanguage(LanguageFiles& languages, const std::string& name) {
  if (IsSafeLanguageName(name)) {
    IniFile file(languages.ProgramFolder + name + ".ini");
    for (const std::string& section : file.ReadSections()) {
      for (Form* form : *languages.Windows) {
        if (form->Name() != section) continue;  // window names match exactly, case included
        for (const Component& c : form->Components()) {
          const std::string v = file.ReadString(section, c.Name, kMissingKey);
          if (v == kMissingKey) continue;
          if (c.Kind != ComponentKind::RadioGroup) {
            SetComponentCaption(c, Shown(v));
            continue;
          }
          auto* group = static_cast<RadioGroup*>(c.Object);
          const int saved = group->ItemIndex();
          const int old = group->Count();
          group->ClearItems();
          for (const std::string& item : RadioItemsFromValue(v, old)) group->AddItem(Shown(item));
          group->SetItemIndexQuietly(saved);  // no click: translating stores nothing
        }
      }
    }
  }
  languages.CurrentLanguage = name;
}

void CreateLanguageTemplate(const LanguageFiles& languages) {
  IniFile file(languages.ProgramFolder + "lang.ini");
  for (Form* form : *languages.Windows) {
    for (const Component& c : form->Components()) {
      std::string value;
      switch (c.Kind) {
        case ComponentKind::SpeedButton:
          value = FromQ(ComponentCaption(c));
          break;
        case ComponentKind::RadioGroup: {
          for (const QString& item : static_cast<RadioGroup*>(c.Object)->Items()) value += FromQ(item) + kItemEnd;
          if (value.empty()) value = " ";
          break;
        }
        default:
          // An empty caption would read back as a missing translation; a blank keeps the key.
          if (ComponentCaption(c).isEmpty()) SetComponentCaption(c, " ");
          value = FromQ(ComponentCaption(c));
          break;
      }
      file.WriteString(form->Name(), c.Name, value);
    }
  }
}

void SaveLanguageChoice(const LanguageFiles& languages, const std::string& name) {
  IniFile file(LanguagesIni(languages));
  file.WriteString("Actual_lang", "Actual_lang", name);
}

std::vector<std::string> OfferedLanguages(const LanguageFiles& languages) {
  IniFile file(LanguagesIni(languages));
  return file.ReadSection("Languages");
}

// ---------------------------------------------------------------------------------------------
// The main window's Language menu.

void TForm1::Lang1Click() {
  const std::vector<std::string> names = OfferedLanguages(languages_);
  for (QAction* item : languageItems_) {
    Remove(item);
    delete item;
  }
  languageItems_.clear();
  for (size_t i = 0; i < names.size(); ++i) {
    auto* item = new QAction(Shown(names[i]), this);
    item->setData(NameData(names[i]));
    Add("lang_menu_" + std::to_string(i), ComponentKind::MenuItem, item, -1);
    connect(item, &QAction::triggered, this, [this, item] { Entry([this, item] { English1Click(item); }); });
    // Each goes to the top, so the last name in the file stands first.
    const QList<QAction*> present = Lang1->actions();
    Lang1->insertAction(present.isEmpty() ? nullptr : present.first(), item);
    languageItems_.insert(languageItems_.begin(), item);
  }
}

void TForm1::English1Click(QAction* item) { LoadLanguage(languages_, NameOf(item->text(), item->data())); }

void TForm1::Createtemplate1Click() { CreateLanguageTemplate(languages_); }

void TForm1::Save1Click() { SaveLanguageChoice(languages_, languages_.CurrentLanguage); }

// ---------------------------------------------------------------------------------------------
// The language dialog.

TForm21::TForm21(LanguageFiles& languages, QWidget* parent)
    : DialogForm("Form21", "Select language", parent), languages_(languages) {
  // A fixed dialog border: no resizing, no minimise or maximise.
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint |
                 Qt::WindowStaysOnTopHint);
  auto* box = new QVBoxLayout(this);
  ListBox1 = new QListWidget(this);
  ListBox1->setObjectName("ListBox1");
  ListBox1->setSelectionMode(QAbstractItemView::SingleSelection);
  box->addWidget(ListBox1);
  auto* row = new QHBoxLayout;
  Button1 = Add("Button1", ComponentKind::Button, new Button("OK", mrOk, this));
  Button2 = Add("Button2", ComponentKind::Button, new Button("Cancel", mrCancel, this));
  Button3 = Add("Button3", ComponentKind::Button, new Button("Save", mrNone, this));
  Button1->setDefault(true);
  for (Button* b : {Button1, Button2, Button3}) row->addWidget(b);
  box->addLayout(row);
  Button1->OnClick = [this] { Button1Click(); };
  Button3->OnClick = [this] { Button3Click(); };
  setFixedSize(260, 240);
}

void TForm21::showEvent(QShowEvent* event) {
  DialogForm::showEvent(event);
  Entry([this] { FormShow(); });
}

void TForm21::FormShow() {
  ListBox1->clear();
  for (const std::string& name : OfferedLanguages(languages_)) {
    auto* entry = new QListWidgetItem(Shown(name), ListBox1);
    entry->setData(Qt::UserRole, NameData(name));
  }
  ListBox1->setCurrentRow(-1);
  ListBox1->clearSelection();
  for (int i = 0; i < ListBox1->count(); ++i) {
    if (ListBox1->item(i)->text() == "English") {
      ListBox1->setCurrentRow(i);
      break;
    }
  }
  // A list that takes the focus without a current row makes its first row current, which looks
  // like a choice that was never made; the focus goes to OK instead.
  if (ListBox1->currentRow() < 0) Button1->setFocus();
}

bool TForm21::HasSelection() const {
  // In Qt an item can be current without being selected, so both are checked.
  const QListWidgetItem* item = ListBox1->currentItem();
  return item && item->isSelected();
}

std::string TForm21::SelectedLanguage() const {
  if (!HasSelection()) Raise("List index out of bounds (-1)");
  const QListWidgetItem* item = ListBox1->currentItem();
  return NameOf(item->text(), item->data(Qt::UserRole));
}

void TForm21::Button1Click() { LoadLanguage(languages_, SelectedLanguage()); }

void TForm21::Button3Click() { SaveLanguageChoice(languages_, SelectedLanguage()); }

}  // namespace qv
