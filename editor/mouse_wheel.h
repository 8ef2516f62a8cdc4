#pragma once
// The mouse wheel over the main window: with Shift, Ctrl or Alt it steps the first width, the
// second width or the lightness up-down; with no modifier and no button it steps frames.
#include <cstdint>

#include "editor/navigation.h"

namespace qv {

// The three up-downs the modifiers step.
enum class WheelUpDown {
  Width1,     // UpDown1, with Shift
  Width2,     // UpDown2, with Ctrl
  Lightness,  // UpDown3, with Alt
};

// The three up-downs as the window holds them.
class WheelUpDowns {
 public:
  virtual ~WheelUpDowns() = default;
  // The up-down's position (from the number in its edit when that holds one) moved by `by`,
  // kept in its range and written into its edit. Nothing is stored.
  virtual void StepUpDown(WheelUpDown which, int32_t by) = 0;
};

// What one wheel message carries.
struct WheelMessage {
  int32_t Delta = 0;  // on the wheel's axis; 120 a notch away from the user
  bool Shift = false;
  bool Ctrl = false;
  bool Alt = false;
  // No modifier key and no mouse button down.
  bool EmptyShiftState = false;
};

// Shift, Ctrl and Alt each step their up-down by Delta div 100 (truncated: a notch is 1, less
// than 100 is nothing), independently of one another. With an empty shift state a delta away
// from the user steps a frame back, towards the user a frame on, one frame per message whatever
// its size. A message with no delta on its axis does nothing.
void FormMouseWheel(const WheelMessage& message, WheelUpDowns& upDowns, NavigationHost& frames);

}  // namespace qv
