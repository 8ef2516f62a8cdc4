/*
 * Turns mouse buttons and point keys into marker moves, followed by a store when the rules of the
 * action call for one. Marker positions live in the host, so the store must come after the move it
 * is to record. Stepping to another frame comes last, once the points have been stored for the
 * frame they belong to.
 */
#include "editor/point_input.h"

#include "base/rounding.h"
#include "editor/markers.h"

namespace qv {

namespace {

// The marker a button places: left 0, right 1; Shift adds 2.
int MarkerOf(bool right, bool shift) { return (right ? 1 : 0) + (shift ? 2 : 0); }

// The key that places marker 0..3.
constexpr char kPointKeys[kMarkerCount] = {'1', '3', '7', '9'};

bool IsPointKey(char key) {
  for (char k : kPointKeys)
    if (k == key) return true;
  return false;
}

void Swap(PointInputHost& host, int a, int b) {
  // Saved first because the next call overwrites marker a.
  const TPoint first = host.MarkerPosition(a);
  host.SetMarkerPosition(a, host.MarkerPosition(b));
  host.SetMarkerPosition(b, first);
}

}  // namespace

void PlaceMarkerOnPointer(PointInputHost& host, int marker, TPoint pointer) {
  host.SetMarkerPosition(marker, {ClampToInt32(int64_t(pointer.x) - MarkerHalfSize),
                                  ClampToInt32(int64_t(pointer.y) - MarkerHalfSize)});
}

void PicturePress(PointInputHost& host, PressButton button, bool shift, TPoint pointer) {
  if (button == PressButton::Other) return;
  PlaceMarkerOnPointer(host, MarkerOf(button == PressButton::Right, shift), pointer);
  if (host.InputMode() == kFastInput) host.Store();
  // At the last frame neither the slider nor the display changes, unlike the point keys, which
  // redisplay even when the frame stays.
  if (host.NextTicked() && host.FramePosition() < host.FrameMax()) {
    host.SetFramePosition(host.FramePosition() + 1);
    host.FrameChange();
  }
}

void PictureDrag(PointInputHost& host, bool left, bool right, bool shift, TPoint pointer) {
  if (left) PlaceMarkerOnPointer(host, MarkerOf(false, shift), pointer);
  if (right) PlaceMarkerOnPointer(host, MarkerOf(true, shift), pointer);
  // One store covers both markers when both buttons are held.
  if (left || right) host.Store();
}

void MarkerPress(PointInputHost& host, PressButton button) {
  if (button == PressButton::Other) return;
  host.SetMarkerPosition(button == PressButton::Left ? 0 : 1, kMarkerSentAway);
  host.Store();
}

void PlacePointsAtCursor(PointInputHost& host, char key) {
  for (int k = 0; k < kMarkerCount; ++k) {
    // Modes count from 1 and k from 0, so fast input (0) matches no marker here. Mode 2 with key
    // '3' meets k = 1 both ways and stores once; mode 2 with '9' stores for k = 1, then k = 3.
    if (host.InputMode() != k + 1 && key != kPointKeys[k]) continue;
    PlaceMarkerOnPointer(host, k, host.PointerPosition());
    host.Store();
  }
  if (!host.NextTicked() || !IsPointKey(key)) return;
  const StepDirection direction = host.Direction();
  const int64_t step = direction == StepDirection::Forward ? 1 : direction == StepDirection::Backward ? -1 : 0;
  // The sum is formed in 64 bits because step is, so it cannot overflow before the clamp.
  host.SetFramePosition(ClampToInt32(host.FramePosition() + step));
  host.FrameChange();
}

void SwapPoints12(PointInputHost& host) {
  Swap(host, 0, 1);
  host.Store();
}

void SwapPoints34(PointInputHost& host) {
  Swap(host, 2, 3);
  if (host.InputMode() == kFastInput) host.Store();
}

}  // namespace qv
