#include "editor/ui/settings_tab.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <algorithm>

namespace qv {

SettingsTab::SettingsTab(Form& form, TabSheet* page) {
  auto* grid = new QGridLayout(page);
  CheckBox9 = form.Add("CheckBox9", ComponentKind::CheckBox, new CheckBox("Keyframe editing", false, page));
  Label22 = form.Add("Label22", ComponentKind::Label, NewLabel("Move image", page));
  Label23 = form.Add("Label23", ComponentKind::Label, NewLabel("x", page));
  Edit8 = NewEdit("Edit8", "0", page, 1);
  Label24 = form.Add("Label24", ComponentKind::Label, NewLabel("y", page));
  Edit9 = NewEdit("Edit9", "0", page, 2);
  CheckBox8 = form.Add("CheckBox8", ComponentKind::CheckBox, new CheckBox("Use Anti Aliasing", false, page));
  Edit5 = NewEdit("Edit5", "2", page);
  UpDown5 = new UpDown(Edit5, 2, 4, 2, page);
  UpDown5->setObjectName("UpDown5");
  SpeedButton33 = form.Add("SpeedButton33", ComponentKind::SpeedButton, new SpeedButton("Set layer count:", page));
  Edit10 = NewEdit("Edit10", "10", page);
  Label29 = form.Add("Label29", ComponentKind::Label, NewLabel("Auto step interval (ms):", page));
  Edit15 = NewEdit("Edit15", "1000", page);
  for (Edit* e : {Edit8, Edit9, Edit5, Edit10, Edit15}) e->setFixedWidth(50);

  grid->addWidget(CheckBox9, 0, 0, 1, 4);
  grid->addWidget(Label22, 1, 0);
  grid->addWidget(Label23, 1, 1);
  grid->addWidget(Edit8, 1, 2);
  grid->addWidget(Label24, 2, 1);
  grid->addWidget(Edit9, 2, 2);
  grid->addWidget(CheckBox8, 3, 0, 1, 2);
  grid->addWidget(Edit5, 3, 2);
  grid->addWidget(UpDown5, 3, 3);
  grid->addWidget(SpeedButton33, 4, 0, 1, 2);
  grid->addWidget(Edit10, 4, 2);
  grid->addWidget(Label29, 5, 0, 1, 2);
  grid->addWidget(Edit15, 5, 2);
  grid->setRowStretch(6, 1);
  grid->setColumnStretch(4, 1);
}

}  // namespace qv
