// "Import" of the main menu: shows the frame list window.
#include <QMenuBar>

#include "editor/ui/main_window.h"

namespace qv {

void TForm1::BuildImportMenu() {
  BMPs2 = Add("BMPs2", ComponentKind::MenuItem, new QAction("Import", this));
  menuBar()->insertAction(Lang1->menuAction(), BMPs2);
  connect(BMPs2, &QAction::triggered, this, [this] { Entry([this] { BMPs2Click(); }); });
}

void TForm1::BMPs2Click() {
  if (Hooks.ShowFrameList) Hooks.ShowFrameList();
}

}  // namespace qv
