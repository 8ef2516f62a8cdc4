#pragma once
// A region of the main window. It builds its controls into the parent it is given and registers
// the translatable ones under the main window ("Form1"), so language files address them as
// "Form1"/"Label4" wherever they sit. It holds no logic: the main window's handlers read and set
// its controls.
#include <QLabel>

#include "widgets/vcl.h"

namespace qv {

// The "Effect" tab: the layer panel, the six mode menus its buttons pop up, and the column of
// automatic boxes under the tabs.
class LayerPanel {
 public:
  // page: the "Effect" tab; underTabs: the column below the tab control.
  LayerPanel(Form& form, TabSheet* page, QWidget* underTabs);

  // Colour pass.
  QLabel* Label1;              // "Color:"
  Swatch* Panel4;              // colour swatch (Color1)
  QLabel* Label11;             // "Empty" while there is no colour source
  SpeedButton* SpeedButton1;   // "..." colour chooser
  SpeedButton* SpeedButton34;  // render mode of the colour pass, pops up PopupMenu6
  QLabel* Label25;             // "Blur:"
  Edit* Edit12;                // Blur1
  QLabel* Label26;             // "Roundness:"
  Edit* Edit11;                // Roundness1
  // Blade pass.
  QLabel* Label10;             // "Blade:"
  Swatch* Panel9;              // blade swatch (Color2)
  QLabel* Label12;             // "Empty" while there is no blade source
  SpeedButton* SpeedButton2;   // "..." blade chooser
  SpeedButton* SpeedButton35;  // render mode of the blade pass, pops up PopupMenu7
  QLabel* Label27;             // "Blur:"
  Edit* Edit13;                // Blur2
  QLabel* Label28;             // "Roundness:"
  Edit* Edit14;                // Roundness2
  // Widths and lightness.
  QLabel* Label2;              // "First width:"
  Edit* Edit1;
  UpDown* UpDown1;
  QLabel* Label3;              // "Second width:"
  Edit* Edit2;
  UpDown* UpDown2;
  QLabel* Label7;              // "Lightness:"
  Edit* Edit3;
  UpDown* UpDown3;
  TrackBar* TrackBar2;         // lightness slider, 0 to 100
  // The "Render mode" group: the mode buttons and their captions.
  QLabel* Label21;             // "Effect mode"
  SpeedButton* SpeedButton29;  // PopupMenu4
  QLabel* Label20;             // "Interpolate mode"
  SpeedButton* SpeedButton30;  // PopupMenu5
  QLabel* Label18;             // "Color"
  SpeedButton* SpeedButton27;  // PopupMenu2
  QLabel* Label19;             // "Blade"
  SpeedButton* SpeedButton28;  // PopupMenu3
  RadioGroup* RadioGroup1;     // "Points"
  CheckBox* CheckBox4;         // "Lock"
  CheckBox* CheckBox2;         // "Transparent color"
  Swatch* Panel8;              // the transparent colour
  QLabel* Label14;             // render time of the last blade layer
  SpeedButton* SpeedButton4;   // "Set positions "L""

  // The mode menus: radio items whose checked position is the mode's value.
  RadioMenu* PopupMenu2;  // colour mix: Add1, Subtract1, Mix1, Replace1, Addnew1
  RadioMenu* PopupMenu3;  // blade mix: Add2, Subtract2, Mix2, Replace2, Addnew2
  RadioMenu* PopupMenu4;  // effect mode: Normal1, Clash1, Image4, Originalimage1
  RadioMenu* PopupMenu5;  // interpolate mode: Normal2, Shoot1, Dontinterpolate1
  RadioMenu* PopupMenu6;  // colour render mode: N1Renderusingimage1, N2Renderusingcolor1, N3Dontrender1
  RadioMenu* PopupMenu7;  // blade render mode: MenuItem1, MenuItem2, MenuItem3

  // Under the tabs.
  CheckBox* CheckBox1;  // "Auto preview "U""
  CheckBox* CheckBox3;  // "Auto render"
  SpeedButton* SpeedButton5;  // "Preview "K""
  SpeedButton* SpeedButton6;  // "Render Frame "J""
};

}  // namespace qv
