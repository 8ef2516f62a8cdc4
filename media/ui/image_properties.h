#pragma once
// "Image properties": the settings of an AVI export (bits per pixel, the multiples the frame
// size is rounded up to, the frame rate, and resampling to an output size). Every video frame
// the editor reads writes its video's frame rate into "Framerate", so the export offers it.
#include <QLabel>

#include "widgets/vcl.h"

namespace qv {

class TForm7 : public DialogForm {
  Q_OBJECT
 public:
  explicit TForm7(QWidget* parent = nullptr);
  RadioGroup* RadioGroup1;  // "Bits/pixel"
  QLabel* Label1;           // "Width mult. of"
  Edit* Edit1;
  QLabel* Label2;           // "Height mult. of"
  Edit* Edit2;
  QLabel* Label3;           // "Framerate"
  Edit* Edit3;
  CheckBox* CheckBox1;      // "Resample output"
  QLabel* Label4;           // "Output width"
  Edit* Edit4;
  QLabel* Label5;           // "Output height"
  Edit* Edit5;
  Button* Button1;          // OK
  Button* Button2;          // Cancel
};

}  // namespace qv
