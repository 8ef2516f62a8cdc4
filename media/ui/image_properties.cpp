/*
 * Lays out the AVI export settings and gives them their starting values. No handlers are attached
 * here: the check box does not switch the output size edits on or off, and the edits hold plain
 * text that whoever shows the window has to read and convert.
 */
#include "media/ui/image_properties.h"

#include <QGridLayout>
#include <QHBoxLayout>

namespace qv {

TForm7::TForm7(QWidget* parent) : DialogForm("Form7", "Image properties", parent) {
  setWindowFlag(Qt::WindowStaysOnTopHint);
  auto* grid = new QGridLayout(this);
  // The 1 is the index of the preselected item, "24 bit".
  RadioGroup1 = Add("RadioGroup1", ComponentKind::RadioGroup,
                    new RadioGroup("Bits/pixel", {"16 bit", "24 bit", "32 bit"}, 1, this));
  Label1 = Add("Label1", ComponentKind::Label, NewLabel("Width mult. of", this));
  // With the starting multiples 4 and 2, a 381 x 287 frame rounds up to 384 x 288.
  Edit1 = NewEdit("Edit1", "4", this);
  Label2 = Add("Label2", ComponentKind::Label, NewLabel("Height mult. of", this));
  Edit2 = NewEdit("Edit2", "2", this);
  Label3 = Add("Label3", ComponentKind::Label, NewLabel("Framerate", this));
  Edit3 = NewEdit("Edit3", "25", this);
  CheckBox1 = Add("CheckBox1", ComponentKind::CheckBox, new CheckBox("Resample output", false, this));
  Label4 = Add("Label4", ComponentKind::Label, NewLabel("Output width", this));
  Edit4 = NewEdit("Edit4", "384", this);
  Label5 = Add("Label5", ComponentKind::Label, NewLabel("Output height", this));
  Edit5 = NewEdit("Edit5", "288", this);
  Button1 = Add("Button1", ComponentKind::Button, new Button("OK", mrOk, this));
  Button2 = Add("Button2", ComponentKind::Button, new Button("Cancel", mrCancel, this));
  Button1->setDefault(true);

  grid->addWidget(RadioGroup1, 0, 0, 1, 2);
  // A label and its edit share a row, so row advances only with the edit. The pairs take rows 1 to
  // 3 and 5 to 6, the check box row 4, and the buttons row 7.
  int row = 1;
  for (auto [label, edit] : {std::pair{Label1, Edit1}, {Label2, Edit2}, {Label3, Edit3}}) {
    grid->addWidget(label, row, 0);
    grid->addWidget(edit, row++, 1);
  }
  grid->addWidget(CheckBox1, row++, 0, 1, 2);
  for (auto [label, edit] : {std::pair{Label4, Edit4}, {Label5, Edit5}}) {
    grid->addWidget(label, row, 0);
    grid->addWidget(edit, row++, 1);
  }
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(Button1);
  buttons->addWidget(Button2);
  grid->addLayout(buttons, row, 0, 1, 2);
}

}  // namespace qv
