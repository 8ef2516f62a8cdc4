/*
 * Plays the clip unattended: each timer tick moves one frame through the navigation functions or,
 * at the limit, turns timer and indicator off together.
 */
#include "editor/auto_step.h"

#include "base/numbers.h"

namespace qv {

namespace {

void SwitchOff(AutoStepHost& host) {
  host.SetTimerEnabled(false);
  host.ShowAutoStepOn(false);
}

void Tick(AutoStepHost& timer, NavigationHost& frames) {
  switch (timer.AutoStepDirection()) {
    case 0:
      // The limit is tested before stepping: with a maximum of 9, the tick that reaches 9 leaves
      // the timer on and the next one stops it.
      if (frames.FramePosition() >= frames.FrameMax()) SwitchOff(timer);
      else StepForward(frames);
      break;
    case 1:
      if (frames.FramePosition() <= frames.FrameMin()) SwitchOff(timer);
      else StepBackward(frames);
      break;
    default:
      break;
  }
}

}  // namespace

void ToggleAutoStep(AutoStepHost& host) {
  host.SetTimerInterval(StrToInt(host.IntervalText()));
  const bool on = !host.TimerEnabled();
  host.SetTimerEnabled(on);
  host.ShowAutoStepOn(on);
}

void Timer1Timer(AutoStepHost& timer, NavigationHost& frames) {
  try {
    Tick(timer, frames);
  } catch (...) {
    SwitchOff(timer);
    throw;
  }
}

}  // namespace qv
