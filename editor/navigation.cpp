/*
 * Moves the frame slider or the layer position through the host, then runs the frame change; no
 * state is kept here. Typed numbers and the two frame buttons go through GotoFrame. The forward
 * and backward steps bypass it because they must place points before the slider moves.
 */
#include "editor/navigation.h"

#include "base/numbers.h"
#include "base/rounding.h"

namespace qv {

void GotoFrame(NavigationHost& host, int32_t index) {
  host.SetFramePosition(index);
  host.FrameChange();
}

void StepForward(NavigationHost& host) {
  if (host.FramePosition() >= host.FrameMax()) return;
  // Must come before the slider moves, or the points would land on the next frame. The slider is
  // read again afterwards.
  host.PlacePointsAtCursor('0');
  host.SetFramePosition(ClampToInt32(int64_t(host.FramePosition()) + 1));
  host.FrameChange();
}

void StepBackward(NavigationHost& host) {
  if (host.FramePosition() <= host.FrameMin()) return;
  host.PlacePointsAtCursor('0');
  host.SetFramePosition(ClampToInt32(int64_t(host.FramePosition()) - 1));
  host.FrameChange();
}

void NextLayer(NavigationHost& host) {
  const int32_t layer = host.LayerPosition();
  if (layer < host.LayerMax()) host.SetLayerPosition(layer + 1);
  host.FrameChange();
}

void PreviousLayer(NavigationHost& host) {
  const int32_t layer = host.LayerPosition();
  if (layer > host.LayerMin()) host.SetLayerPosition(layer - 1);
  host.FrameChange();
}

void NextFrameButton(NavigationHost& host) {
  const int32_t position = host.FramePosition();
  // Being below an int32 maximum, position + 1 cannot overflow, so no clamp is needed.
  if (position < host.FrameMax()) GotoFrame(host, position + 1);
  host.FocusFrameSlider();
}

void PreviousFrameButton(NavigationHost& host) {
  const int32_t position = host.FramePosition();
  if (position > host.FrameMin()) GotoFrame(host, position - 1);
  host.FocusFrameSlider();
}

void GotoTypedFrame(NavigationHost& host, std::string_view typed) {
  // Formed in 64 bits: the lowest whole number minus one still names the first frame.
  GotoFrame(host, ClampToInt32(int64_t(StrToInt(typed)) - 1));
}

}  // namespace qv
