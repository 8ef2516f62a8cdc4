// Preview and Render Frame: the clean frame picture again, then the layers drawn over it.
#include "editor/ui/main_window.h"

namespace qv {

void TForm1::button1Click() {
  LoadCurrentFrameImage();
  if (S.Model.FrameCount < 1 || S.KeyHeld) return;
  if (S.AbortRequested) {
    S.AbortRequested = false;
    return;
  }
  setfocusClick();
}

void TForm1::Button3Click() {
  if (S.Model.FrameCount < 1) return;
  LoadCurrentFrameImage();
  setfocusClick();
}

}  // namespace qv
