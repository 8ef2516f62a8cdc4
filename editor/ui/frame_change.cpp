// The frame change: the redisplay of the current frame and layer, and the focus routine.
#include <QString>

#include "editor/ui/main_window.h"

namespace qv {

bool TForm1::LoadCurrentFrameImage() {
  return qv::LoadCurrentFrameImage(S, Bottom->TrackBar1->Position(), *this);
}

void TForm1::TrackBar1Change() {
  if (S.Model.FrameCount > 0) {
    const int32_t frame = Bottom->TrackBar1->Position();
    LoadCurrentFrameImage();
    Bottom->Label5->setText(QString::number(int64_t(frame) + 1) + "/" + QString::number(S.Model.FrameCount));
    Bottom->Label9->setText(ToQ(S.Model.FrameList.at(size_t(frame))));
  }
}

void TForm1::setfocusClick() { Bottom->TrackBar1->setFocus(); }

}  // namespace qv
