// Playback and the auto step of the main window.
#include "editor/playback.h"

#include "editor/auto_step.h"
#include "editor/ui/main_window.h"
#include "editor/ui/navigation_host.h"

namespace qv {

void TForm1::SpeedButton17Click() { PlayForward(S, *navHost_); }
void TForm1::SpeedButton18Click() { StopPlayback(S, *navHost_); }
void TForm1::SpeedButton19Click() { PlayBackward(S, *navHost_); }
void TForm1::SpeedButton20Click() { PlayEvery(S, *navHost_, Navigation->Edit6->Text()); }

void TForm1::ToggleAutoStep() { qv::ToggleAutoStep(*navHost_); }
// An export shows its frames itself: the auto step's ticks wait until it has ended.
void TForm1::Timer1Timer() {
  if (S.Exporting) return;
  qv::Timer1Timer(*navHost_, *navHost_);
}

}  // namespace qv
