#pragma once
// The auto step: a timer that steps one frame per tick in the chosen direction, switched on and
// off with the space key and off by itself at the end of the clip.
#include <cstdint>
#include <string>

#include "editor/navigation.h"

namespace qv {

class AutoStepHost {
 public:
  virtual ~AutoStepHost() = default;
  // The interval edit's text (milliseconds).
  virtual std::string IntervalText() const = 0;
  // The timer: on or off, and its interval. An interval of 0 or less brings no ticks while on.
  virtual bool TimerEnabled() const = 0;
  virtual void SetTimerEnabled(bool enabled) = 0;
  virtual void SetTimerInterval(int32_t milliseconds) = 0;
  // The indicator: red while the auto step is on, the button face otherwise.
  virtual void ShowAutoStepOn(bool on) = 0;
  // The direction group's selected item: 0 "Forward", 1 "Backward", -1 none.
  virtual int32_t AutoStepDirection() const = 0;
};

// Space: the interval is taken from its edit again (text that is no whole number raises
// "'%s' is not a valid integer value" and the timer keeps its state), then the timer is switched
// on when it was off and off when it was on, and the indicator follows.
void ToggleAutoStep(AutoStepHost& host);

// One tick. "Forward": at the slider's maximum the timer is switched off, otherwise one step on
// (which first stores the extra fast points). "Backward" the same towards the minimum. Nothing
// selected: nothing. A tick that raises switches the timer off before the error passes on, so
// the error is not shown again at every interval.
void Timer1Timer(AutoStepHost& timer, NavigationHost& frames);

}  // namespace qv
