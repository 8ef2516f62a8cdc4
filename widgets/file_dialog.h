#pragma once
// Running the program's file dialogs. The dialogs are made once and reused, so each opening has
// to start clean: the name field holds the file name alone (never the full path typed last
// time), selected so that typing replaces it, and the name completion's pop-up never outlives
// the dialog.
#include <QFileDialog>
#include <QStringList>

namespace qv {

// Shows the dialog modally; the chosen files, or an empty list when it was cancelled.
QStringList RunFileDialog(QFileDialog* dialog);

}  // namespace qv
