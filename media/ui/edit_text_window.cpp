/*
 * Builds the modal editor for the frame list's text: a memo that takes all spare height above an
 * OK/Cancel row, whose mrOk or mrCancel is the result the caller of ShowModal() tests.
 */
#include "media/ui/edit_text_window.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace qv {

TForm12::TForm12(QWidget* parent) : DialogForm("Form12", "Edit text", parent) {
  auto* box = new QVBoxLayout(this);
  Memo1 = new QPlainTextEdit(this);
  Memo1->setObjectName("Memo1");
  // A line stands for one entry, so a wrapped long path would look like two.
  Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
  Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  box->addWidget(Memo1, 1);
  Button1 = Add("Button1", ComponentKind::Button, new Button("OK", mrOk, this));
  Button2 = Add("Button2", ComponentKind::Button, new Button("Cancel", mrCancel, this));
  Button1->setDefault(true);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(Button1);
  buttons->addWidget(Button2);
  box->addLayout(buttons);
  resize(560, 420);
}

}  // namespace qv
