#pragma once
// The four point markers over the picture and the picture pixels they stand for. A marker's
// position is its Left and Top in view coordinates of the picture area (relative to the visible
// top-left corner); its centre lies MarkerHalfSize to the right and below. View position plus the
// scroll position gives the content position; the picture's top-left pixel lies at content
// position (ImageOffsetX, ImageOffsetY) and is shown at ZoomPercent.
#include <cstdint>

#include "model/timeline.h"

namespace qv {

class EditorSession;

inline constexpr int32_t MarkerSize = 6;
inline constexpr int32_t MarkerHalfSize = 3;
inline constexpr int kMarkerCount = 4;

// What both conversions depend on.
struct MarkerView {
  int32_t ZoomPercent = 100;
  int32_t ImageOffsetX = 0;
  int32_t ImageOffsetY = 0;
  int32_t ScrollH = 0;
  int32_t ScrollV = 0;
};

// ((Left + MarkerHalfSize + H - ImageOffsetX) * 100) div ZoomPercent, and the same for y. The
// sums and products are formed in 64 bits, the division truncates toward zero, and a result
// beyond a 32-bit coordinate is held at its limit. A zoom of 0 raises "Division by zero".
TPoint MarkerToPicture(TPoint markerLeftTop, const MarkerView& view);

// (x * ZoomPercent) div 100 - MarkerHalfSize - H + ImageOffsetX, and the same for y; 64-bit and
// held to the 32-bit range as above. At zoom 100 without offset or scrolling the two
// conversions are exact inverses.
TPoint PictureToMarker(TPoint picture, const MarkerView& view);

// The session's zoom and picture offset with the picture area's scroll position.
MarkerView MarkerViewOf(const EditorSession& session, TPoint scroll);

}  // namespace qv
