// Edit menu of the main window: Undo, Copy and Paste of the layer being edited.
#include <QMenuBar>

#include "editor/edit_commands.h"
#include "editor/ui/main_window.h"

namespace qv {

void TForm1::BuildEditMenu() {
  Editmenu1 = menuBar()->addMenu("Edit");
  // A menu's title belongs to its action, so that action is what gets registered.
  Add("Editmenu1", ComponentKind::MenuItem, Editmenu1->menuAction());
  Undo1 = Add("Undo1", ComponentKind::MenuItem, Editmenu1->addAction("Undo"));
  Copy1 = Add("Copy1", ComponentKind::MenuItem, Editmenu1->addAction("Copy"));
  Paste1 = Add("Paste1", ComponentKind::MenuItem, Editmenu1->addAction("Paste"));
  Undo1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
  Copy1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
  Paste1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_V));
  // The connections run the handlers through Entry, as the Export menu's do; the window is the
  // context object, so they end with it.
  connect(Undo1, &QAction::triggered, this, [this] { Entry([this] { Undo1Click(); }); });
  connect(Copy1, &QAction::triggered, this, [this] { Entry([this] { Copy1Click(); }); });
  connect(Paste1, &QAction::triggered, this, [this] { Entry([this] { Paste1Click(); }); });
}

void TForm1::Undo1Click() {
  // The frame is shown again only if the undo reports true; otherwise the display stays as it is.
  if (UndoLastStore(S)) TrackBar1Change();
}

// The layer goes over as the text in the edit, not as a number. No frame change follows a copy.
void TForm1::Copy1Click() { CopyLayer(S, Bottom->TrackBar1->Position(), Bottom->Edit4->Text()); }

void TForm1::Paste1Click() {
  // As with undo, a paste that reports false causes no frame change.
  if (PasteLayer(S, Bottom->TrackBar1->Position(), Bottom->Edit4->Text())) TrackBar1Change();
}

}  // namespace qv
