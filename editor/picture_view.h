#pragma once
// How the picture area shows the pictures: the zoom ("Zoom", its slider, "100" and "OK") and the
// offset of the pictures inside the area ("Move image"). The zoom percentage and the offsets are
// session state that every marker conversion reads; the window's controls are reached through
// PictureViewHost.
#include <cstdint>
#include <string>

#include "model/timeline.h"

namespace qv {

class EditorSession;

// The zoom slider's range.
inline constexpr int32_t kZoomMin = 25;
inline constexpr int32_t kZoomMax = 400;
// The longest side a window control can have.
inline constexpr int32_t kMaxShownSide = 16777215;

// A picture side shown at `zoomPercent`: side x zoom div 100, formed in 64 bits and held to
// 0..kMaxShownSide.
int32_t ShownSide(int32_t side, int32_t zoomPercent);

class PictureViewHost {
 public:
  virtual ~PictureViewHost() = default;
  virtual bool ZoomTicked() const = 0;  // "Zoom"
  // Sets "Zoom" from code; when the state changes this runs the zoom switch again.
  virtual void SetZoomTicked(bool ticked) = 0;
  virtual int32_t ZoomSliderPosition() const = 0;
  // Sets the zoom slider from code (clamped to its range; runs no handler).
  virtual void SetZoomSlider(int32_t position) = 0;
  virtual void SetZoomCaption(const std::string& text) = 0;  // Label13
  // The frame picture stretches to the size it is given (zoom on) or sizes itself to its
  // picture (zoom off).
  virtual void SetStretch(bool stretch) = 0;
  // The frame picture and the mask image take their pictures' sizes at the session's zoom.
  virtual void SizePicturesToZoom() = 0;
  // The left and top edges of the frame picture, the double-buffer image and the mask image.
  virtual void MovePictures(int32_t left, int32_t top) = 0;
  // Every marker moves by (dx, dy) in the area.
  virtual void ShiftMarkers(int64_t dx, int64_t dy) = 0;
  virtual TPoint ScrollPosition() const = 0;
  virtual void SetMarkerPosition(int marker, TPoint leftTop) = 0;
  // The record being edited: the frame slider's position and the layer edit's text.
  virtual int32_t FramePosition() const = 0;
  virtual std::string LayerText() const = 0;
  virtual bool MaskTabShown() const = 0;
  virtual void TabSheet2Show() = 0;  // the "Mask" tab's show step
  virtual void FrameChange() = 0;
  virtual void setfocusClick() = 0;
};

// Marker 0..3 placed from a picture point with the session's zoom and offsets: Left =
// x * ZoomPercent div 100 - 3 - H + ImageOffsetX, Top likewise. Stores nothing.
void PlaceMarker(const EditorSession& session, PictureViewHost& host, int marker, TPoint point);

// The zoom apply (the slider moved, "OK"). With "Zoom" ticked: the slider's position becomes
// the zoom; with frames the markers are placed from the stored points of the record being
// edited (never interpolated; a layer number without a record places none, free text raises
// "'%s' is not a valid integer value" and the pictures keep their sizes); the pictures take the
// new size; the "Mask" tab's show step runs while it is shown; the label shows "N%". Then, ticked
// or not, the focus goes to the frame slider.
void ZoomApply(EditorSession& session, PictureViewHost& host);

// "100": the slider back to 100, then the zoom apply.
void ZoomTo100(EditorSession& session, PictureViewHost& host);

// The zoom switch ("Zoom" clicked or set from code). Unticked: the zoom is 100 and the frame
// change shows the frame at it. Ticked without frames: the box unticks itself (running the
// unticked switch). Ticked with frames: the slider's position becomes the zoom. In every case
// the focus goes to the frame slider, the slider and the label show the zoom and the frame
// picture stretches while the box is ticked. A tick with frames then applies the zoom at once,
// so the pictures and the markers agree with the percentage every conversion uses.
void ZoomSwitch(EditorSession& session, PictureViewHost& host);

// "Move image" x (tag 1) or y (tag 2) changed to `text`. A whole number becomes the offset and
// the pictures' edge; the markers move by as much as the pictures, so that each still stands for
// the picture point it stood for. Any other text changes nothing and shows no message.
void ImageOffsetChange(EditorSession& session, PictureViewHost& host, int tag, const std::string& text);

}  // namespace qv
