#pragma once
// A region of the main window beside the bottom panel: "Stop" for a running export, and "Mark
// in" and "Mark out", which put the current frame into the range dialog and show the marked
// range on the frame slider. It registers its captions under the main window ("Form1") and holds
// no logic: the main window's handlers run on its buttons.
#include "widgets/vcl.h"

namespace qv {

class ExportButtons {
 public:
  ExportButtons(Form& form, QWidget* parent);
  QWidget* Widget;
  SpeedButton* SpeedButton14;  // "Stop"
  SpeedButton* SpeedButton15;  // "Mark in "F""
  SpeedButton* SpeedButton16;  // "Mark out "T""
};

}  // namespace qv
