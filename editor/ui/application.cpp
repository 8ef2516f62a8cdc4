/*
 * Builds the program's windows around one editing session, links them, and takes them down again.
 * The main window comes first because the others are attached to it afterwards through Peers and
 * Hooks, which hold plain pointers. The Application owns the windows through its unique pointers,
 * and forms_ lists the same windows without owning them. Start is a separate step that shows the
 * main window once the links are in place.
 */
#include "editor/ui/application.h"

#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>

namespace qv {

// forms_ is declared last and is not yet constructed when Languages is initialised, so just its
// address may be used at that point.
Application::Application(std::string programFolder, QStringList arguments)
    : ProgramFolder(std::move(programFolder)),
      Arguments(std::move(arguments)),
      Session(ProgramFolder),
      Languages{ProgramFolder, &forms_, {}} {
  QCoreApplication::setApplicationName(kApplicationTitle);
  // Closing the main window ends the program (TForm1::OnMainClosed), whatever else is open.
  QGuiApplication::setQuitOnLastWindowClosed(false);

  // Stores the owner and the list entry together, which keeps forms_ in creation order.
  auto add = [this](auto& slot, auto* form) {
    slot.reset(form);
    forms_.push_back(form);
  };
  add(Form1, new TForm1(Session, Languages, Arguments));
  Form1->BuildImportMenu();
  add(Form2, new TForm2(Session));
  add(Form4, new TForm4);
  add(Form5, new TForm5);
  add(Form6, new TForm6);
  add(Form7, new TForm7);
  add(Form8, new TForm8);
  add(Form9, new TForm9);
  add(Form10, new TForm10);
  add(openpict, new Topenpict);
  add(Form3, new TForm3);
  add(Form11, new TForm11);
  add(Form12, new TForm12);
  add(Form14, new TForm14);
  add(Form15, new TForm15);
  add(Form16, new TForm16);
  add(Form17, new TForm17);
  add(Form18, new TForm18);
  add(Form19, new TForm19);
  add(Form20, new TForm20);
  add(Form21, new TForm21(Languages));
  add(Form22, new TForm22);
  add(Form23, new TForm23);
  add(Form24, new TForm24);

  // Peers can be filled only now, since these windows did not exist when Form1 was constructed.
  Form1->Peers.GotoDialog = Form6.get();
  Form1->Peers.ImageProperties = Form7.get();
  Form1->Peers.LanguageDialog = Form21.get();
  Form1->Peers.Messages = Form23.get();
  WireFrameList();
  Form1->Peers.JpegQuality = Form4.get();
  Form1->Peers.FrameRange = Form5.get();
  Form1->Peers.Progress = Form17.get();
  // Needs the range and progress peers assigned just above; it skips one that is null.
  Form1->ConnectExportWindows();
}

Application::~Application() {
  // The other windows go first; the main window's destruction handler runs last.
  forms_.clear();
  // Reverse order of creation. The list was emptied first, so it never holds a pointer to a
  // destroyed window.
  Form24.reset();
  Form23.reset();
  Form22.reset();
  Form21.reset();
  Form20.reset();
  Form19.reset();
  Form18.reset();
  Form17.reset();
  Form16.reset();
  Form15.reset();
  Form14.reset();
  Form12.reset();
  Form11.reset();
  Form3.reset();
  openpict.reset();
  Form10.reset();
  Form9.reset();
  Form8.reset();
  Form7.reset();
  Form6.reset();
  Form5.reset();
  Form4.reset();
  Form2.reset();
  Form1.reset();
}

void Application::WireFrameList() {
  TForm2* list = Form2.get();
  list->Peers = {Form1.get(), Form12.get(), Form23.get()};
  // The hooks capture a bare pointer to Form2 and may run only while that window exists.
  Form1->Hooks.ShowFrameList = [list] { list->ShowAndEnable(); };
  // The path argument is ignored; EditorSession::Open leaves the name in ExternalAddFileName.
  Form1->Hooks.AddMediaFile = [list](const std::string&) {
    list->SpeedButton1Click();
    list->SpeedButton6Click();
  };
  // While an export writes its frames the frame list cannot change the frame count.
  Form1->Hooks.ExportRunning = [list](bool running) { list->SpeedButton6->setEnabled(!running); };
  // A project opened while the window is shown replaces the list it shows.
  QObject::connect(Form1->Open1, &QAction::triggered, list, [list] { list->SyncList(); });
}

void Application::Start() {
  Form1->show();
  Entry([this] { Form1->FormShow(); });
}

std::string ProgramFolderOfExecutable() {
  // applicationDirPath has no trailing slash in an ordinary folder, and ProgramFolder needs one
  // because names are appended directly, as in "picts/".
  return QFile::encodeName(QCoreApplication::applicationDirPath()).toStdString() + "/";
}

}  // namespace qv
