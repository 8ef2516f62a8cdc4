#pragma once
// The Goto frame dialog: one edit with its up-down for a 1-based frame number, OK and Cancel.
// It has no handlers of its own; "GoTo" fills it, shows it and reads it.
#include <QLabel>

#include "widgets/vcl.h"

namespace qv {

class TForm6 : public DialogForm {
  Q_OBJECT
 public:
  explicit TForm6(QWidget* parent = nullptr);
  QLabel* Label1;   // "Goto frame:"
  Edit* Edit1;      // the frame number
  UpDown* UpDown1;  // 32-bit limits: clips may have more frames than 16 bits count
  Button* Button1;  // OK, the default button
  Button* Button2;  // Cancel
};

}  // namespace qv
