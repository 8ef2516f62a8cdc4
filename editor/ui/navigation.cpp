// Navigation of the main window: the frame and layer steps, "<O", "P>" and the Goto frame dialog,
// and the wiring of the navigation and playback controls.
#include "editor/navigation.h"

#include <algorithm>

#include "base/numbers.h"
#include "editor/ui/goto_dialog.h"
#include "editor/ui/input_routing.h"
#include "editor/ui/main_window.h"
#include "editor/ui/navigation_host.h"
#include "editor/ui/timer.h"

namespace qv {

void TForm1::BuildNavigation() {
  navHost_ = std::make_unique<TForm1NavigationHost>(*this);
  Shortcuts = navHost_.get();
  Timer1 = new Timer(this);
  Timer1->setObjectName("Timer1");
  Timer1->OnTimer = [this] { Timer1Timer(); };

  NavigationButtons& n = *Navigation;
  n.SpeedButton8->OnClick = [this] { SpeedButton8Click(); };
  n.SpeedButton7->OnClick = [this] { SpeedButton7Click(); };
  n.SpeedButton9->OnClick = [this] { SpeedButton9Click(); };
  n.SpeedButton17->OnClick = [this] { SpeedButton17Click(); };
  n.SpeedButton18->OnClick = [this] { SpeedButton18Click(); };
  n.SpeedButton19->OnClick = [this] { SpeedButton19Click(); };
  n.SpeedButton20->OnClick = [this] { SpeedButton20Click(); };
  InstallFrameSliderKeys(*this);
  InstallWheelRouting(*this);
}

void TForm1::GotoFrame(int32_t index) { qv::GotoFrame(*navHost_, index); }
void TForm1::StepBackward() { qv::StepBackward(*navHost_); }
void TForm1::StepForward() { qv::StepForward(*navHost_); }
void TForm1::NextLayer() { qv::NextLayer(*navHost_); }
void TForm1::PreviousLayer() { qv::PreviousLayer(*navHost_); }
void TForm1::SpeedButton8Click() { PreviousFrameButton(*navHost_); }
void TForm1::SpeedButton7Click() { NextFrameButton(*navHost_); }

void TForm1::SpeedButton9Click() {
  TForm6* dialog = Peers.GotoDialog;
  if (!dialog) return;
  TrackBar* slider = Bottom->TrackBar1;
  dialog->Edit1->SetText(IntToStr(int64_t(slider->Position()) + 1));
  // 1-based, as the user counts; the last frame of the largest slider still has a number.
  auto oneBased = [](int v) { return int(std::min<int64_t>(int64_t(v) + 1, INT32_MAX)); };
  dialog->UpDown1->SetMax(oneBased(slider->Max()));
  dialog->UpDown1->SetMin(oneBased(slider->Min()));
  if (dialog->ShowModal() != mrOk) return;
  GotoTypedFrame(*navHost_, dialog->Edit1->Text());
}

}  // namespace qv
