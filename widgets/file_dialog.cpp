/*
 * Readies the dialog's name field, waits in exec() and turns the outcome into a file list.
 */
#include "widgets/file_dialog.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QFileInfo>
#include <QLineEdit>

namespace qv {

namespace {
void HideCompletion(QLineEdit* name) {
  if (!name || !name->completer()) return;
  if (QAbstractItemView* popup = name->completer()->popup()) popup->hide();
}
}  // namespace

QStringList RunFileDialog(QFileDialog* dialog) {
  auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
  if (name) {
    const QString typed = name->text();
    // "/a/b.bmp" becomes "b.bmp"; a text ending in "/" becomes empty.
    if (!typed.isEmpty()) name->setText(QFileInfo(typed).fileName());
    name->selectAll();
  }
  const bool accepted = dialog->exec() == QDialog::Accepted;
  // Comes before the accepted check, so that a cancelled dialog's pop-up is hidden too.
  HideCompletion(name);
  if (!accepted) return {};
  return dialog->selectedFiles();
}

}  // namespace qv
