// The frame change: the redisplay of the current frame and layer, and the focus routine.
#include <QString>

#include "editor/ui/main_window.h"

namespace qv {

void TForm1::TrackBar1Change() {
  if (S.Model.FrameCount > 0) {
    Bottom->Label5->setText(QString::number(int64_t(Bottom->TrackBar1->Position()) + 1) + "/" +
                            QString::number(S.Model.FrameCount));
  }
}

void TForm1::setfocusClick() { Bottom->TrackBar1->setFocus(); }

}  // namespace qv
