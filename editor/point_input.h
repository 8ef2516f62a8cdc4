#pragma once
// Placing the blade's points by hand: which marker a press, a drag, a point key or a swap moves,
// when the store runs and when "Next" steps to another frame. Positions are view coordinates of
// the picture area (relative to its visible top-left corner); the window converts whatever the
// mouse reports into them.
#include <cstdint>

#include "model/timeline.h"

namespace qv {

// The mouse button of a press.
enum class PressButton { Left, Right, Other };

// The "Input mode" menu's marked item: "Fast input (left or right click)", or the "Extra fast
// input" item of point 1 to 4 (the value is the point's number).
inline constexpr int32_t kFastInput = 0;

// The "Direction" group's selection.
enum class StepDirection { None, Forward, Backward };

// Where a press on a marker sends marker 1 or 2: just off the picture's top-left corner, so the
// store makes the record a keyframe with a point outside the picture.
inline constexpr TPoint kMarkerSentAway{-10, -10};

// What point input reads from and does in the main window.
class PointInputHost {
 public:
  virtual ~PointInputHost() = default;
  // Left and Top of marker 0..3 (Shape1 to Shape4), in view coordinates.
  virtual TPoint MarkerPosition(int marker) const = 0;
  virtual void SetMarkerPosition(int marker, TPoint leftTop) = 0;
  virtual int32_t InputMode() const = 0;
  virtual bool NextTicked() const = 0;  // "Next"
  virtual StepDirection Direction() const = 0;
  // The frame slider: its position and maximum; setting the position clamps it to the slider's
  // range and runs no frame change.
  virtual int32_t FramePosition() const = 0;
  virtual int32_t FrameMax() const = 0;
  virtual void SetFramePosition(int32_t position) = 0;
  // The mouse pointer's present position, wherever it is, in view coordinates.
  virtual TPoint PointerPosition() const = 0;
  virtual void Store() = 0;        // the store ("Set positions")
  virtual void FrameChange() = 0;  // the redisplay of the current frame and layer
};

// The marker's centre goes under the pointer: Left and Top are the pointer less the half size
// (64-bit, held to a coordinate). Nothing else moves.
void PlaceMarkerOnPointer(PointInputHost& host, int marker, TPoint pointer);

// A press on the picture, the double-buffer image, the picture area or its frame panel. Left
// places marker 1 (with Shift marker 3), right marker 2 (with Shift marker 4); any other button
// does nothing at all. Then the store in "Fast input", and with "Next" ticked one frame forward
// (below the last frame only) and the frame change.
void PicturePress(PointInputHost& host, PressButton button, bool shift, TPoint pointer);

// A move over the picture area or a marker with the buttons held: left places marker 1 (Shift:
// 3), right marker 2 (Shift: 4), left first; with either held, the store in every input mode.
void PictureDrag(PointInputHost& host, bool left, bool right, bool shift, TPoint pointer);

// A press on any marker: left sends marker 1 away, right marker 2, then the store in every
// input mode; other buttons do nothing.
void MarkerPress(PointInputHost& host, PressButton button);

// The point keys "1", "3", "7", "9" place marker 1, 2, 3, 4 under the pointer and store; the
// marked "Extra fast input" item places and stores its own marker too (in point order, so with
// point 2 marked, "1" stores marker 1 and then marker 2). With "Next" ticked a point key then
// steps one frame in the selected direction (clamped at the ends) and runs the frame change even
// when the frame stayed. Any other key (the frame steps pass '0') never steps here.
void PlacePointsAtCursor(PointInputHost& host, char key);

// "P1><P2": markers 1 and 2 exchange places, then the store.
void SwapPoints12(PointInputHost& host);
// "P3><P4": markers 3 and 4 exchange places; the store only in "Fast input".
void SwapPoints34(PointInputHost& host);

}  // namespace qv
