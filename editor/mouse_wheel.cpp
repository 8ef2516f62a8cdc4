/*
 * Turns one wheel message into up-down steps, a single frame step or nothing.
 */
#include "editor/mouse_wheel.h"

namespace qv {

void FormMouseWheel(const WheelMessage& m, WheelUpDowns& upDowns, NavigationHost& frames) {
  if (m.Delta == 0) return;
  const int32_t by = m.Delta / 100;
  if (by != 0) {
    if (m.Shift) upDowns.StepUpDown(WheelUpDown::Width1, by);
    if (m.Ctrl) upDowns.StepUpDown(WheelUpDown::Width2, by);
    if (m.Alt) upDowns.StepUpDown(WheelUpDown::Lightness, by);
  }
  // Reached for small deltas too: 40 gives by = 0 yet still steps one frame.
  if (!m.EmptyShiftState) return;
  if (m.Delta > 0) StepBackward(frames);
  else StepForward(frames);
}

}  // namespace qv
