#include "editor/navigation.h"

#include <algorithm>
#include <limits>

#include "base/numbers.h"

namespace qv {

namespace {

int32_t ToInt32(int64_t v) {
  return int32_t(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

}  // namespace

void GotoFrame(NavigationHost& host, int32_t index) {
  host.SetFramePosition(index);
  host.FrameChange();
}

void StepForward(NavigationHost& host) {
  if (host.FramePosition() >= host.FrameMax()) return;
  host.PlacePointsAtCursor('0');
  host.SetFramePosition(ToInt32(int64_t(host.FramePosition()) + 1));
  host.FrameChange();
}

void StepBackward(NavigationHost& host) {
  if (host.FramePosition() <= host.FrameMin()) return;
  host.PlacePointsAtCursor('0');
  host.SetFramePosition(ToInt32(int64_t(host.FramePosition()) - 1));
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
  GotoFrame(host, ToInt32(int64_t(StrToInt(typed)) - 1));
}

}  // namespace qv
