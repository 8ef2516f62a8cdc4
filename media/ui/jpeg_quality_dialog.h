#pragma once
// "Set JPEG Quality": the quality of exported JPG pictures (1..100) and whether they are grey.
// The edit beside the slider shows the slider's position; a number typed there is applied to
// the slider by a double click in the edit.
#include <QLabel>

#include "widgets/vcl.h"

namespace qv {

class TForm4 : public DialogForm {
  Q_OBJECT
 public:
  explicit TForm4(QWidget* parent = nullptr);
  CheckBox* CheckBox1;  // "Grayscale"
  TrackBar* TrackBar1;  // quality, 1..100
  Edit* Edit1;
  QLabel* Label1;       // "Db click to set"
  QLabel* Label2;       // "Lower Q"
  QLabel* Label3;       // "Higher Q"
  Button* Button1;      // OK
  Button* Button2;      // Cancel

  // The slider moved by the user: the edit shows its position.
  void TrackBar1Change();
  // A double click in the edit: the slider takes the edit's number (kept in 1..100 by the
  // slider; the edit keeps what was typed).
  void Edit1Enter();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace qv
