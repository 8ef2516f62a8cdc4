// Quovantis: the program block.
#include <QApplication>
#include <QLocale>

#include "editor/ui/application.h"
#include "media/ui/compressor_dialog.h"
#include "widgets/vcl.h"

int main(int argc, char** argv) {
  QApplication qapp(argc, argv);
  qv::InstallQtTranslations(QLocale::system());
  qv::InstallErrorBox();
  qv::InstallCompressorDialog();
  QStringList arguments = QApplication::arguments();
  if (!arguments.isEmpty()) arguments.removeFirst();
  qv::Application app(qv::ProgramFolderOfExecutable(), arguments);
  app.Start();
  // Closed already while starting (the loop's end request came before the loop ran).
  if (!app.Form1->isVisible()) return 0;
  return qapp.exec();
}
