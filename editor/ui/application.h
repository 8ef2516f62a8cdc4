#pragma once
// The program block: the application title, the editing session, the 24 windows created once
// each in a fixed order (the main window first and alone shown) and handed what they use, and the
// start that shows the main window.
#include <QStringList>
#include <memory>
#include <string>
#include <vector>

#include "editor/session.h"
#include "editor/ui/forms.h"
#include "editor/ui/goto_dialog.h"
#include "editor/ui/language.h"
#include "editor/ui/main_window.h"
#include "media/ui/edit_text_window.h"
#include "media/ui/frame_list_window.h"
#include "media/ui/image_properties.h"
#include "media/ui/jpeg_quality_dialog.h"
#include "media/ui/progress_window.h"
#include "media/ui/range_dialog.h"

namespace qv {

inline constexpr const char* kApplicationTitle = "Quovantis by Tozwick";

struct Application {
  // programFolder: the folder of the language files, with its trailing "/"; arguments: the
  // command-line arguments after the program name.
  Application(std::string programFolder, QStringList arguments);
  ~Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  std::string ProgramFolder;
  QStringList Arguments;
  // The editing session and the language files outlive every window.
  EditorSession Session;
  LanguageFiles Languages;

  // In creation order. Form1 is created before any other window exists.
  std::unique_ptr<TForm1> Form1;
  std::unique_ptr<TForm2> Form2;
  std::unique_ptr<TForm4> Form4;
  std::unique_ptr<TForm5> Form5;
  std::unique_ptr<TForm6> Form6;
  std::unique_ptr<TForm7> Form7;
  std::unique_ptr<TForm8> Form8;
  std::unique_ptr<TForm9> Form9;
  std::unique_ptr<TForm10> Form10;
  std::unique_ptr<Topenpict> openpict;
  std::unique_ptr<TForm3> Form3;
  std::unique_ptr<TForm11> Form11;
  std::unique_ptr<TForm12> Form12;
  std::unique_ptr<TForm14> Form14;
  std::unique_ptr<TForm15> Form15;
  std::unique_ptr<TForm16> Form16;
  std::unique_ptr<TForm17> Form17;
  std::unique_ptr<TForm18> Form18;
  std::unique_ptr<TForm19> Form19;
  std::unique_ptr<TForm20> Form20;
  std::unique_ptr<TForm21> Form21;
  std::unique_ptr<TForm22> Form22;
  std::unique_ptr<TForm23> Form23;
  std::unique_ptr<TForm24> Form24;

  // The application's list of windows, in creation order.
  const std::vector<Form*>& Forms() const { return forms_; }

  // Shows the main window and runs its show handler (command-line file, then the language).
  void Start();

 private:
  // The frame list window and the main window's commands that use it.
  void WireFrameList();
  std::vector<Form*> forms_;
};

// The folder of the running program file, with its trailing "/".
std::string ProgramFolderOfExecutable();

}  // namespace qv
