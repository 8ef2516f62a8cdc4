#pragma once
// A region of the main window. It builds its controls into the parent it is given and registers
// the translatable ones under the main window ("Form1"), so language files address them as
// "Form1"/"Label4" wherever they sit. It holds no logic: the main window's handlers read and set
// its controls.
#include <QLabel>

#include "widgets/vcl.h"

namespace qv {

// Under the frame slider: the step and Goto buttons, the play buttons and the auto step's light.
class NavigationButtons {
 public:
  NavigationButtons(Form& form, QWidget* parent);
  QWidget* Widget;
  SpeedButton* SpeedButton8;   // "<O" previous frame
  SpeedButton* SpeedButton7;   // "P>" next frame
  SpeedButton* SpeedButton9;   // "GoTo"
  SpeedButton* SpeedButton19;  // "<" play backward
  SpeedButton* SpeedButton18;  // "| |" stop
  SpeedButton* SpeedButton17;  // ">" play forward
  SpeedButton* SpeedButton20;  // ">" play every Edit6 frames
  QLabel* Label15;             // "every ... frame", with Edit6 in its gap
  Edit* Edit6;                 // frames a step of the second ">"
  CheckBox* CheckBox13;        // "Show 2 points only": play without the double-buffer image
  Swatch* Panel7;              // red while the auto step is on
};

// The button face colour as a colour value (Panel7 when the auto step is off).
Color ButtonFaceColor();

}  // namespace qv
