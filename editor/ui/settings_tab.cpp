/*
 * Creates the controls of the settings page with their starting values and then places them in a
 * grid. Labels, check boxes, buttons, menu items and the radio group go through form.Add, which
 * makes them translatable; the edits, the up-down and the popup menu itself do not. No callback is
 * set here: the main window connects the controls afterwards, and the input mode, direction and
 * offsets are read back from the controls when needed, so the controls themselves hold the
 * settings.
 */
#include "editor/ui/settings_tab.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

namespace qv {

SettingsTab::SettingsTab(Form& form, TabSheet* page) {
  auto* grid = new QGridLayout(page);
  CheckBox9 = form.Add("CheckBox9", ComponentKind::CheckBox, new CheckBox("Keyframe editing", false, page));
  Label22 = form.Add("Label22", ComponentKind::Label, NewLabel("Move image", page));
  Label23 = form.Add("Label23", ComponentKind::Label, NewLabel("x", page));
  // The closing 1 here and 2 for Edit9 tell the two offset edits apart: both share the handler
  // Edit8Change, which passes on the sender's Tag and text.
  Edit8 = NewEdit("Edit8", "0", page, 1);
  Label24 = form.Add("Label24", ComponentKind::Label, NewLabel("y", page));
  Edit9 = NewEdit("Edit9", "0", page, 2);
  CheckBox8 = form.Add("CheckBox8", ComponentKind::CheckBox, new CheckBox("Use Anti Aliasing", false, page));
  Edit5 = NewEdit("Edit5", "2", page);
  // Edit5 must be created first, because the up-down is tied to it. The up-down is not registered
  // with the form, so its object name is set by hand.
  UpDown5 = new UpDown(Edit5, 2, 4, 2, page);
  UpDown5->setObjectName("UpDown5");
  SpeedButton33 = form.Add("SpeedButton33", ComponentKind::SpeedButton, new SpeedButton("Set layer count:", page));
  Edit10 = NewEdit("Edit10", "10", page);
  CheckBox7 = form.Add("CheckBox7", ComponentKind::CheckBox, new CheckBox("Scroll image", true, page));
  SpeedButton22 = form.Add("SpeedButton22", ComponentKind::SpeedButton, new SpeedButton("Input mode", page));
  PopupMenu1 = new RadioMenu("PopupMenu1", page);
  // The order of the rows is the input mode, because the mode is read as the position of the
  // marked item. Counting from 0, row 3 is the extra fast input of point 3; a row inserted or
  // moved changes the meaning of those after it. Names and captions can change without touching
  // the mode.
  const std::pair<const char*, const char*> modes[] = {
      {"Fastinputclick1", "Fast input (left or right click)"},
      {"Extrafastinputp1", "Extra fast input (Use \"O\" or \"P\" to step) - Point 1"},
      {"Extrafastinputp2", "Extra fast input (use \"O\" or \"P\" to step) - Point 2"},
      {"Extrafastinputp3", "Extra fast input (use \"O\" or \"P\" to step) - Point 3"},
      {"Extrafastinputp4", "Extra fast input (use \"O\" or \"P\" to step) - Point 4"}};
  for (const auto& [name, caption] : modes) form.Add(name, ComponentKind::MenuItem, PopupMenu1->AddItem(name, caption));
  CheckBox12 = form.Add("CheckBox12", ComponentKind::CheckBox, new CheckBox("Next", false, page));
  // The order matters here too: the view host reads item 0 as forward and item 1 as backward. The
  // group starts on item 0.
  RadioGroup2 = form.Add("RadioGroup2", ComponentKind::RadioGroup,
                         new RadioGroup("Direction", {"Forward", "Backward"}, 0, page));
  Label29 = form.Add("Label29", ComponentKind::Label, NewLabel("Auto step interval (ms):", page));
  Edit15 = NewEdit("Edit15", "1000", page);
  for (Edit* e : {Edit8, Edit9, Edit5, Edit10, Edit15}) e->setFixedWidth(50);

  // The numbers are row, column and, where given, row span and column span. PopupMenu1 has no
  // cell, since it opens at the pointer.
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
  grid->addWidget(CheckBox7, 5, 0, 1, 4);
  grid->addWidget(SpeedButton22, 6, 0, 1, 2);
  grid->addWidget(CheckBox12, 7, 0, 1, 2);
  grid->addWidget(RadioGroup2, 8, 0, 1, 4);
  grid->addWidget(Label29, 9, 0, 1, 2);
  grid->addWidget(Edit15, 9, 2);
  // Row 10 and column 4 hold no control. They take up the spare space, which keeps the controls
  // packed in the top left corner when the page grows.
  grid->setRowStretch(10, 1);
  grid->setColumnStretch(4, 1);
}

}  // namespace qv
