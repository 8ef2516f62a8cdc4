#pragma once
// The program's own canvas: the few drawing operations the renderer needs, rasterised with
// integer arithmetic only, so a picture comes out the same on every machine and compiler.
//
// Conventions:
// - Pixel (x, y) is the integer point (x, y); x grows to the right, y downward.
// - Rectangles (PixelRect) include their left and top edge and exclude their right and bottom.
// - The pen is 2 pixels wide and round: a stroke paints every pixel whose point lies within
//   distance 1 of the stroked segment (round ends, so pieces that share an end point join
//   smoothly). Across the segment that is 2 or 3 pixels; the nearest pixel of every point of the
//   segment is among them, so a stroke is a connected band, and a closed outline drawn with it
//   cannot be crossed by a flood fill.
// - Points are 64-bit (points derived from corners, such as the control points of a rounded end,
//   can lie outside the 32-bit range). Everything is clipped to the picture; coordinates far
//   outside it are fine up to +-2^48, beyond any frame corner times any factor a buffer allows
//   (2^31 x 2^16).
#include <cstdint>

#include "base/bitmap24.h"
#include "model/geometry.h"
#include "render/grey_plane.h"

namespace qv {

struct PixelRect {
  int64_t left = 0;
  int64_t top = 0;
  int64_t right = 0;   // excluded
  int64_t bottom = 0;  // excluded
  bool empty() const { return right <= left || bottom <= top; }
  bool operator==(const PixelRect&) const = default;
};

// The smallest rectangle holding every pixel that drawing calls wrote (inclusive corners).
// Drawing calls that receive one extend it by the pixels they write.
struct WrittenBox {
  bool any = false;
  int minX = 0, minY = 0, maxX = 0, maxY = 0;
  void add(int x0, int y0, int x1, int y1) {  // inclusive, x0 <= x1, y0 <= y1
    if (!any) {
      any = true;
      minX = x0, minY = y0, maxX = x1, maxY = y1;
      return;
    }
    if (x0 < minX) minX = x0;
    if (y0 < minY) minY = y0;
    if (x1 > maxX) maxX = x1;
    if (y1 > maxY) maxY = y1;
  }
};

// Every pixel of the rectangle gets the colour (bytes blue, green, red).
void FillRect(Bitmap24& picture, PixelRect rect, Color color);
void FillRect(GreyPlane& plane, PixelRect rect, uint8_t value);

// The straight segment from a to b, stroked with the 2-pixel pen.
void DrawLine(GreyPlane& plane, Point64 a, Point64 b, uint8_t value, WrittenBox* written = nullptr);

// The cubic Bezier curve from p[0] to p[3] with p[1] and p[2] as control points, stroked with
// the 2-pixel pen. The curve is followed by short chords whose ends are the curve's points
// rounded to 1/16 pixel; it starts exactly at p[0] and ends exactly at p[3].
void DrawBezier(GreyPlane& plane, const Point64 (&p)[4], uint8_t value,
                WrittenBox* written = nullptr);

// The closed polygon through `count` points: its interior (even-odd rule, sampled at the pixel
// points) filled and its outline stroked with the 2-pixel pen, both with `value`.
void DrawPolygon(GreyPlane& plane, const Point64* points, int count, uint8_t value,
                 WrittenBox* written = nullptr);

// Flood fill to a border of `value` with `value`: the 4-connected region of pixels other than
// `value` that contains the seed gets `value`. Nothing happens when the seed already has `value`
// or lies outside the plane.
void FloodFill(GreyPlane& plane, Point64 seed, uint8_t value, WrittenBox* written = nullptr);

// Copies the rectangle `from` of `source` onto `to` of `target` (rectangles of equal size: the
// size is taken from `to`, and `from` gives the source's top-left corner). Source pixels outside
// the source count as black; target pixels outside the target are dropped. Source and target
// may be the same picture.
void CopyRect(Bitmap24& target, PixelRect to, const Bitmap24& source, Point64 from);
void CopyRect(GreyPlane& target, PixelRect to, const GreyPlane& source, Point64 from);

}  // namespace qv
