#pragma once
// A region of the main window. It builds its controls into the parent it is given and registers
// the translatable ones under the main window ("Form1"), so language files address them as
// "Form1"/"Label4" wherever they sit. It holds no logic: the main window's handlers read and set
// its controls.
#include "widgets/vcl.h"

namespace qv {

// The "Effect" tab: the layer panel.
class LayerPanel {
 public:
  LayerPanel(Form& form, TabSheet* page);
  RadioGroup* RadioGroup1;     // "Points"
  SpeedButton* SpeedButton4;   // "Set positions "L""
};

}  // namespace qv
