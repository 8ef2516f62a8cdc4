#pragma once
// A region of the main window. It builds its controls into the parent it is given and registers
// the translatable ones under the main window ("Form1"), so language files address them as
// "Form1"/"Label4" wherever they sit. It holds no logic: the main window's handlers read and set
// its controls.
#include <QLabel>
#include "editor/session.h"
#include "widgets/vcl.h"

namespace qv {

// The "Settings" tab. Save as reads the project settings from it.
class SettingsTab : public SettingsFields {
 public:
  SettingsTab(Form& form, TabSheet* page);
  CheckBox* CheckBox9;  // "Keyframe editing"
  QLabel* Label22;
  QLabel* Label23;
  Edit* Edit8;          // "Move image" x
  QLabel* Label24;
  Edit* Edit9;          // "Move image" y
  CheckBox* CheckBox8;  // "Use Anti Aliasing"
  Edit* Edit5;          // anti-aliasing factor
  UpDown* UpDown5;
  SpeedButton* SpeedButton33;  // "Set layer count:"
  Edit* Edit10;
  CheckBox* CheckBox7;         // "Scroll image"
  SpeedButton* SpeedButton22;  // "Input mode", pops up PopupMenu1
  // The input mode: Fastinputclick1, then the "Extra fast input" items of points 1 to 4
  // (Extrafastinputp1 to Extrafastinputp4); the marked item's position is the mode.
  RadioMenu* PopupMenu1;
  CheckBox* CheckBox12;        // "Next"
  RadioGroup* RadioGroup2;     // "Direction": "Forward", "Backward"
  QLabel* Label29;      // "Auto step interval (ms):"
  Edit* Edit15;         // the auto step's interval

  bool KeyframeEditing() const override { return CheckBox9->Checked(); }
  std::string MoveImageXText() const override { return Edit8->Text(); }
  std::string MoveImageYText() const override { return Edit9->Text(); }
  bool AntiAliasing() const override { return CheckBox8->Checked(); }
  std::string AAFactorText() const override { return Edit5->Text(); }
};

}  // namespace qv
