/*
 * Converts marker positions to picture pixels and back, one axis at a time, by undoing or applying
 * zoom, offset and scroll.
 */
#include "editor/markers.h"

#include "base/rounding.h"
#include "editor/session.h"

namespace qv {

namespace {

int32_t ToPicture(int32_t leftTop, int32_t scroll, int32_t offset, int32_t zoom) {
  const int64_t content = int64_t(leftTop) + MarkerHalfSize + scroll - offset;
  // Left 47 at zoom 200 without scroll or offset: (47 + 3) * 100 / 200 = 25.
  return ClampToInt32(DivChecked(content * 100, zoom));
}

int32_t ToMarker(int32_t picture, int32_t scroll, int32_t offset, int32_t zoom) {
  // At zoom 50 picture 25 gives 12 - 3 = 9, which converts back to 24, since the division drops
  // the half.
  return ClampToInt32(int64_t(picture) * zoom / 100 - MarkerHalfSize - scroll + offset);
}

}  // namespace

TPoint MarkerToPicture(TPoint m, const MarkerView& v) {
  return {ToPicture(m.x, v.ScrollH, v.ImageOffsetX, v.ZoomPercent),
          ToPicture(m.y, v.ScrollV, v.ImageOffsetY, v.ZoomPercent)};
}

TPoint PictureToMarker(TPoint p, const MarkerView& v) {
  return {ToMarker(p.x, v.ScrollH, v.ImageOffsetX, v.ZoomPercent),
          ToMarker(p.y, v.ScrollV, v.ImageOffsetY, v.ZoomPercent)};
}

MarkerView MarkerViewOf(const EditorSession& s, TPoint scroll) {
  return {s.ZoomPercent, s.ImageOffsetX, s.ImageOffsetY, scroll.x, scroll.y};
}

}  // namespace qv
