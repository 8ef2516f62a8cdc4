/*
 * Builds the dialog once, in the constructor: a row with label, edit and up-down above a row with
 * the two buttons, whose results are mrOk and mrCancel.
 */
#include "editor/ui/goto_dialog.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace qv {

TForm6::TForm6(QWidget* parent) : DialogForm("Form6", "Goto frame", parent) {
  // A fixed dialog border, on top of the other windows.
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint |
                 Qt::WindowStaysOnTopHint);
  auto* box = new QVBoxLayout(this);
  auto* number = new QHBoxLayout;
  Label1 = Add("Label1", ComponentKind::Label, NewLabel("Goto frame:", this));
  Edit1 = NewEdit("Edit1", "0", this);
  Edit1->setFixedWidth(90);
  // The up-down is built around Edit1, so the edit has to exist first.
  UpDown1 = new UpDown(Edit1, 0, 100, 0, this);
  UpDown1->setObjectName("UpDown1");
  number->addWidget(Label1);
  number->addWidget(Edit1);
  number->addWidget(UpDown1);
  number->addStretch(1);
  box->addLayout(number);
  auto* buttons = new QHBoxLayout;
  Button1 = Add("Button1", ComponentKind::Button, new Button("OK", mrOk, this));
  Button2 = Add("Button2", ComponentKind::Button, new Button("Cancel", mrCancel, this));
  Button1->setDefault(true);
  buttons->addStretch(1);
  buttons->addWidget(Button1);
  buttons->addWidget(Button2);
  box->addLayout(buttons);
  // Ties the window to the size its layout asks for: the user cannot resize it, yet it still
  // adapts when a translated caption is longer.
  layout()->setSizeConstraint(QLayout::SetFixedSize);
}

}  // namespace qv
