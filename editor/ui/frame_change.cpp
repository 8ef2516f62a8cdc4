// The frame change: the redisplay of the current frame and layer, and the focus routine.
#include "editor/frame_change.h"

#include "editor/ui/main_window.h"
#include "editor/ui/panel_host.h"

namespace qv {

bool TForm1::LoadCurrentFrameImage() {
  return qv::LoadCurrentFrameImage(S, Bottom->TrackBar1->Position(), *this);
}

void TForm1::TrackBar1Change() { FrameChange(S, *panelHost_); }

void TForm1::setfocusClick() { Bottom->TrackBar1->setFocus(); }

}  // namespace qv
