#pragma once
// Moving between frames and layers: every move ends in the frame change, which shows the frame
// and the layer's record (and renders them when the automatic boxes say so).
#include <cstdint>
#include <string_view>

namespace qv {

// What the moves read and drive in the main window. The window implements it over the frame
// slider and the layer up-down; tests fake it.
class NavigationHost {
 public:
  virtual ~NavigationHost() = default;
  // The frame slider. Setting its position keeps it in the range and runs nothing.
  virtual int32_t FramePosition() const = 0;
  virtual int32_t FrameMin() const = 0;
  virtual int32_t FrameMax() const = 0;
  virtual void SetFramePosition(int32_t position) = 0;
  // The layer up-down: its position (the number in the layer edit when that holds one) and its
  // range. Setting the position keeps it in the range and writes it into the layer edit.
  virtual int32_t LayerPosition() const = 0;
  virtual int32_t LayerMin() const = 0;
  virtual int32_t LayerMax() const = 0;
  virtual void SetLayerPosition(int32_t position) = 0;
  // The frame change.
  virtual void FrameChange() = 0;
  // Point input at the mouse pointer: key '1', '3', '7' or '9' places that key's marker, and any
  // key the markers of the selected "Extra fast input" item; '0' names no point.
  virtual void PlacePointsAtCursor(char key) = 0;
  // The keyboard focus back to the frame slider.
  virtual void FocusFrameSlider() = 0;
};

// The slider's position := index (kept in its range), then the frame change.
void GotoFrame(NavigationHost& host, int32_t index);
// Below the maximum: the extra fast points are placed on the frame being left, one frame on,
// the frame change. At the maximum nothing happens. StepBackward likewise towards the minimum.
void StepForward(NavigationHost& host);
void StepBackward(NavigationHost& host);
// The layer up-down one on (back) when it is not at its end; then the frame change in every
// case, so the layer's record is shown again.
void NextLayer(NavigationHost& host);
void PreviousLayer(NavigationHost& host);
// "P>" and "<O": one frame on (back) unless at the end, with no point capture; then the focus
// goes to the frame slider.
void NextFrameButton(NavigationHost& host);
void PreviousFrameButton(NavigationHost& host);
// The Goto dialog's OK: the typed 1-based frame number (a whole number, or
// "'%s' is not a valid integer value" and the frame stays); numbers beyond the clip go to its
// ends.
void GotoTypedFrame(NavigationHost& host, std::string_view typed);

}  // namespace qv
