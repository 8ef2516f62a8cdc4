/*
 * Builds a modal dialog with two number fields side by side and reads them back as a frame range.
 * The fill-in buttons only write text into the fields, and the numbers are parsed after OK. The
 * slider counts from one less than the fields do, so each handler adds 1.
 */
#include "media/ui/range_dialog.h"

#include <QGridLayout>
#include <QHBoxLayout>

#include "base/numbers.h"

namespace qv {

TForm5::TForm5(QWidget* parent) : DialogForm("Form5", "Select range", parent) {
  setWindowFlag(Qt::WindowStaysOnTopHint);
  // Creation order matters: Qt's default tab order follows it, so focus runs through the From
  // group before the To group.
  Label1 = Add("Label1", ComponentKind::Label, NewLabel("From:", this));
  Edit1 = NewEdit("Edit1", "1", this);
  Button1 = Add("Button1", ComponentKind::Button, new Button("Start", mrNone, this));
  Button5 = Add("Button5", ComponentKind::Button, new Button("Actual", mrNone, this));
  Label2 = Add("Label2", ComponentKind::Label, NewLabel("To:", this));
  Edit2 = NewEdit("Edit2", "1", this);
  Button2 = Add("Button2", ComponentKind::Button, new Button("End", mrNone, this));
  Button6 = Add("Button6", ComponentKind::Button, new Button("Actual", mrNone, this));
  Button3 = Add("Button3", ComponentKind::Button, new Button("OK", mrOk, this));
  Button4 = Add("Button4", ComponentKind::Button, new Button("Cancel", mrCancel, this));
  // With auto-default off, Enter pressed while one of these has the focus goes to OK instead of
  // clicking it.
  for (Button* b : {Button1, Button5, Button2, Button6, Button4}) b->setAutoDefault(false);
  Button3->setDefault(true);

  // Columns 0-1 hold From and 2-3 hold To; labels and edits span both columns of their half.
  auto* grid = new QGridLayout(this);
  grid->addWidget(Label1, 0, 0, 1, 2);
  grid->addWidget(Edit1, 1, 0, 1, 2);
  grid->addWidget(Button1, 2, 0);
  grid->addWidget(Button5, 2, 1);
  grid->addWidget(Label2, 0, 2, 1, 2);
  grid->addWidget(Edit2, 1, 2, 1, 2);
  grid->addWidget(Button2, 2, 2);
  grid->addWidget(Button6, 2, 3);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(Button3);
  buttons->addWidget(Button4);
  grid->addLayout(buttons, 3, 0, 1, 4);

  // The handlers look at FrameSlider when clicked, so it can be assigned after construction.
  Button1->OnClick = [this] { Button1Click(); };
  Button2->OnClick = [this] { Button2Click(); };
  Button5->OnClick = [this] { Button5Click(); };
  Button6->OnClick = [this] { Button6Click(); };
}

bool TForm5::AskFrameRange(int32_t& from, int32_t& to) {
  if (ShowModal() != mrOk) return false;
  // Numbers are returned as typed, still 1-based; their order and range are not checked here.
  from = StrToInt(Edit1->Text());
  to = StrToInt(Edit2->Text());
  return true;
}

void TForm5::Button1Click() {
  // Without a slider the text stays unchanged. A minimum of 0 gives "1".
  if (FrameSlider) Edit1->SetText(IntToStr(int64_t(FrameSlider->Min()) + 1));
}

void TForm5::Button2Click() {
  // Widening before the addition keeps the largest 32-bit position from overflowing; a maximum of
  // 249 gives "250".
  if (FrameSlider) Edit2->SetText(IntToStr(int64_t(FrameSlider->Max()) + 1));
}

void TForm5::Button5Click() {
  if (FrameSlider) Edit1->SetText(IntToStr(int64_t(FrameSlider->Position()) + 1));
}

void TForm5::Button6Click() {
  if (FrameSlider) Edit2->SetText(IntToStr(int64_t(FrameSlider->Position()) + 1));
}

}  // namespace qv
