#pragma once
// The program's secondary windows: the language dialog, the Messages window, and the windows
// that have no controls of their own here (a name and a caption, hidden).
#include <QListWidget>
#include <string>
#include <vector>

#include "widgets/vcl.h"

namespace qv {

struct LanguageFiles;

#define QV_SHELL_FORM(Class, Name, Caption)                                              \
  class Class : public DialogForm {                                                      \
   public:                                                                               \
    explicit Class(QWidget* parent = nullptr) : DialogForm(Name, Caption, parent) {}     \
  };

QV_SHELL_FORM(TForm8, "Form8", "Frame manager")
QV_SHELL_FORM(TForm9, "Form9", "Set Min and Max values")
QV_SHELL_FORM(TForm10, "Form10", "Open picture file")
QV_SHELL_FORM(Topenpict, "openpict", "Open picture")
QV_SHELL_FORM(TForm3, "Form3", "AVI")
QV_SHELL_FORM(TForm11, "Form11", "Flicker options")
QV_SHELL_FORM(TForm14, "Form14", "Interpolate options")
QV_SHELL_FORM(TForm15, "Form15", "Blade from hilt settings")
QV_SHELL_FORM(TForm16, "Form16", "Change screen resulution")
QV_SHELL_FORM(TForm18, "Form18", "Color generator")
QV_SHELL_FORM(TForm19, "Form19", "Modify point order")
QV_SHELL_FORM(TForm20, "Form20", "")
QV_SHELL_FORM(TForm22, "Form22", "Change attributes")
QV_SHELL_FORM(TForm24, "Form24", "About")

#undef QV_SHELL_FORM

// Language dialog: lists the offered languages; OK applies the selected one, Save stores it as
// the start-up choice and keeps the dialog open.
class TForm21 : public DialogForm {
  Q_OBJECT
 public:
  explicit TForm21(LanguageFiles& languages, QWidget* parent = nullptr);
  QListWidget* ListBox1;
  Button* Button1;  // OK
  Button* Button2;  // Cancel
  Button* Button3;  // Save

  void FormShow();
  void Button1Click();
  void Button3Click();
  bool HasSelection() const;
  // The selected entry; raises "List index out of bounds (-1)" when none is selected.
  std::string SelectedLanguage() const;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  LanguageFiles& languages_;
};

// Never shown: its label captions are the texts of the program's questions, so that language
// files translate them like any other caption.
class TForm23 : public DialogForm {
  Q_OBJECT
 public:
  explicit TForm23(QWidget* parent = nullptr);
  QLabel* Label1;  // the close question
  QLabel* Label2;  // the e-mail question
  QLabel* Label3;  // keyframe mark
  QLabel* Label4;  // frame-rate box caption
  QLabel* Label5;  // frame-rate box prompt
  QLabel* Label6;  // colour source browser caption
  QLabel* Label7;  // blade source browser caption
  QLabel* Label8;  // the question before an export replaces a file ("%s": its name)
};

}  // namespace qv
