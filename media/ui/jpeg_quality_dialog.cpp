/*
 * Couples a quality slider with a number edit, each direction by its own route. A slider change
 * writes its position into the edit at once, while a typed number waits for a double click, which
 * the event filter turns into Edit1Enter().
 */
#include "media/ui/jpeg_quality_dialog.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>

#include "base/numbers.h"

namespace qv {

TForm4::TForm4(QWidget* parent) : DialogForm("Form4", "Set JPEG Quality", parent) {
  setWindowFlag(Qt::WindowStaysOnTopHint);
  CheckBox1 = Add("CheckBox1", ComponentKind::CheckBox, new CheckBox("Grayscale", false, this));
  TrackBar1 = new TrackBar(Qt::Horizontal, this);
  TrackBar1->setObjectName("TrackBar1");
  TrackBar1->SetRange(1, 100);
  // Must agree with the edit's initial "97": OnChange is connected further down, so this call does
  // not fill the edit.
  TrackBar1->SetPosition(97);
  TrackBar1->setMinimumWidth(200);
  Edit1 = NewEdit("Edit1", "97", this);
  Edit1->setFixedWidth(50);
  Label1 = Add("Label1", ComponentKind::Label, NewLabel("Db click to set", this));
  Label2 = Add("Label2", ComponentKind::Label, NewLabel("Lower Q", this));
  Label3 = Add("Label3", ComponentKind::Label, NewLabel("Higher Q", this));
  Button1 = Add("Button1", ComponentKind::Button, new Button("OK", mrOk, this));
  Button2 = Add("Button2", ComponentKind::Button, new Button("Cancel", mrCancel, this));
  Button1->setDefault(true);

  auto* grid = new QGridLayout(this);
  grid->addWidget(CheckBox1, 0, 0, 1, 3);
  grid->addWidget(TrackBar1, 1, 0, 1, 2);
  grid->addWidget(Edit1, 1, 2);
  grid->addWidget(Label1, 1, 3);
  grid->addWidget(Label2, 2, 0, Qt::AlignLeft);
  grid->addWidget(Label3, 2, 1, Qt::AlignRight);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(Button1);
  buttons->addWidget(Button2);
  grid->addLayout(buttons, 3, 0, 1, 4);

  TrackBar1->OnChange = [this] { TrackBar1Change(); };
  // A double click goes to the edit and not to this window, so a filter is needed to see it.
  Edit1->installEventFilter(this);
}

void TForm4::TrackBar1Change() { Edit1->SetText(IntToStr(TrackBar1->Position())); }

// Typing 150 puts the slider at 100 while the edit still reads 150.
void TForm4::Edit1Enter() { TrackBar1->SetPosition(StrToInt(Edit1->Text())); }

bool TForm4::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Edit1 && event->type() == QEvent::MouseButtonDblClick) Entry([this] { Edit1Enter(); });
  return DialogForm::eventFilter(watched, event);
}

}  // namespace qv
