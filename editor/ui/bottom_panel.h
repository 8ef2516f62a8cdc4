#pragma once
// A region of the main window. It builds its controls into the parent it is given and registers
// the translatable ones under the main window ("Form1"), so language files address them as
// "Form1"/"Label4" wherever they sit. It holds no logic: the main window's handlers read and set
// its controls.
#include <QLabel>
#include "widgets/vcl.h"

namespace qv {

// Below the picture: the frame slider and the frame and layer counters.
class BottomPanel {
 public:
  BottomPanel(Form& form, QWidget* parent);
  QWidget* Widget;
  TrackBar* TrackBar1;
  QLabel* Label4;  // "Frame:"
  SteadyLabel* Label5;  // frame counter
  QLabel* Label6;  // "Layer:"
  Edit* Edit4;     // the layer edit
  UpDown* UpDown4;
  SpeedButton* SpeedButton3;   // "Del points"
  SpeedButton* SpeedButton13;  // "Del layer"
  SpeedButton* SpeedButton23;  // "Hide points" / "Show points": its caption is its state
  SpeedButton* SpeedButton10;  // "P1><P2"
  SpeedButton* SpeedButton21;  // "P3><P4"
  QLabel* Label8;  // "Frame filename:"
  SteadyLabel* Label9;  // the frame list entry, with the keyframe mark
};

}  // namespace qv
