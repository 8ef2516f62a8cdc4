/*
 * Keeps the zoom percentage and image offsets in the session in step with the pictures and markers
 * on screen. ZoomSwitch settles the percentage and the controls, then hands over to ZoomApply,
 * which places markers and resizes pictures. PlaceMarker reads the session's values, so they have
 * to be updated before it is called.
 */
#include "editor/picture_view.h"

#include <algorithm>

#include "base/numbers.h"
#include "editor/current_record.h"
#include "editor/markers.h"
#include "editor/session.h"

namespace qv {

// The division drops the fraction: a side of 333 at 150 percent gives 49950 / 100 = 499.
int32_t ShownSide(int32_t side, int32_t zoomPercent) {
  return int32_t(std::clamp<int64_t>(int64_t(side) * zoomPercent / 100, 0, kMaxShownSide));
}

void PlaceMarker(const EditorSession& s, PictureViewHost& host, int marker, TPoint point) {
  host.SetMarkerPosition(marker, PictureToMarker(point, MarkerViewOf(s, host.ScrollPosition())));
}

void ZoomApply(EditorSession& s, PictureViewHost& host) {
  if (host.ZoomTicked()) {
    s.ZoomPercent = host.ZoomSliderPosition();
    if (const auto at = CurrentRecord(s.Model, host.FramePosition(), host.LayerText())) {
      const tframe& r = *s.Model.Record(at->Frame, at->Layer);
      const TPoint stored[kMarkerCount] = {r.Point1, r.Point2, r.Point3, r.Point4};
      for (int i = 0; i < kMarkerCount; ++i) PlaceMarker(s, host, i, stored[i]);
    }
    host.SizePicturesToZoom();
    if (host.MaskTabShown()) host.TabSheet2Show();
    host.SetZoomCaption(IntToStr(s.ZoomPercent) + "%");
  }
  host.setfocusClick();
}

void ZoomTo100(EditorSession& s, PictureViewHost& host) {
  host.SetZoomSlider(100);
  ZoomApply(s, host);
}

void ZoomSwitch(EditorSession& s, PictureViewHost& host) {
  // Taken before the box can be changed below: unticking it runs this function again inside the
  // call, and the outer run must still skip the final apply.
  const bool applies = host.ZoomTicked() && s.Model.FrameCount >= 1;
  if (!host.ZoomTicked()) {
    s.ZoomPercent = 100;
    host.FrameChange();
  } else if (!applies) {
    host.SetZoomTicked(false);
  } else {
    s.ZoomPercent = host.ZoomSliderPosition();
  }
  host.setfocusClick();
  host.SetZoomSlider(s.ZoomPercent);
  host.SetZoomCaption(IntToStr(s.ZoomPercent) + "%");
  host.SetStretch(host.ZoomTicked());
  if (applies) ZoomApply(s, host);
}

void ImageOffsetChange(EditorSession& s, PictureViewHost& host, int tag, const std::string& text) {
  int32_t value = 0;
  if (!TryStrToInt(text, value)) return;
  int64_t dx = 0, dy = 0;
  if (tag == 1) {
    // Pictures take the absolute offset but markers move by the difference: going from 10 to 25
    // shifts them by 15. It must be computed before the stored offset is overwritten.
    dx = int64_t(value) - s.ImageOffsetX;
    s.ImageOffsetX = value;
  } else if (tag == 2) {
    dy = int64_t(value) - s.ImageOffsetY;
    s.ImageOffsetY = value;
  } else {
    return;
  }
  host.MovePictures(s.ImageOffsetX, s.ImageOffsetY);
  host.ShiftMarkers(dx, dy);
}

}  // namespace qv
