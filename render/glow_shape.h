#pragma once
// The glow path of a render pass: a flat colour seen through the blurred white shape of the
// pass's quad, whose two end edges can be replaced by rounded ends.
#include <array>
#include <cstdint>
#include <vector>

#include "base/bitmap24.h"
#include "model/timeline.h"
#include "render/canvas.h"
#include "render/effect_box.h"
#include "render/grey_plane.h"

namespace qv {

// The four cubic Bezier points of one rounded end: start, two control points, end.
using tpontok = std::vector<Point64>;

// The rounded end from A to B: with d = B - A and divisions truncating toward zero,
// A, A + ((dx - dy) / D, (dy + dx) / D), A + (((D - 1)dx - dy) / D, ((D - 1)dy + dx) / D), B.
// Both control points stand |d| / D off the chord, on the right-hand side of the direction from
// A to B (y grows downward). D 0 raises "Division by zero".
void MakeRoundCap(Point64 a, Point64 b, int32_t d, tpontok& points);

// What the glow shape draws into the alpha buffer.
struct GlowOutline {
  bool rounded = false;                  // Roundness 2 or more
  std::array<Point64, 4> polygon{};      // plain quad: the corners in their given order
  tpontok end1, end2;                    // rounded: the two ends, each drawn as one Bezier
  std::array<Point64, 2> side1{}, side2{};  // rounded: the straight sides
  Point64 seed;                             // rounded: where the fill starts (mean of the corners)
};

// The outline for the corners: when `quadMode` is false the working points are the corners with
// 1 and 2 exchanged and 3 and 4 exchanged, which puts a two-point blade's rounded ends outside
// the quad; with `quadMode` true the ends bulge into the quad.
GlowOutline PlanGlowOutline(Point64 c1, Point64 c2, Point64 c3, Point64 c4, int32_t roundness,
                            bool quadMode);

// Draws the outline white on `alpha` and fills it (the plain quad as a polygon, the rounded
// outline by a flood fill from the seed). Returns the box of the pixels written, which on a
// black plane is the box of its non-black pixels.
WrittenBox DrawGlowOutline(GreyPlane& alpha, const GlowOutline& outline);

// The box-and-blur stage. `shape` is the box of every non-black pixel of `alpha` (none: the
// shape box is the whole buffer). The box grows by `blur` on every side (a negative `blur`
// counts as 0); the pixels from its minimum corner up to but not including its maximum corner
// are blurred as if everything outside them were black, with the radius `blur`. Returns the
// grown box clamped to the buffer.
EffectBox BlurGlowShape(GreyPlane& alpha, const WrittenBox& shape, int32_t blur);

// The whole glow path: fills `effect` with `color`, brings `alpha` to the effect buffer's size,
// draws the shape white on black into it, blurs around the shape, and returns the effect box.
// Every non-black pixel of `alpha` lies inside the box. The grey form is the faster one (a third
// of the bytes to clear and to read back); both give the same pixels.
EffectBox DrawGlowShape(Bitmap24& effect, GreyPlane& alpha, Point64 c1, Point64 c2, Point64 c3,
                        Point64 c4, Color color, int32_t blur, int32_t roundness, bool quadMode);
// The same with a 24-bit alpha buffer (three equal bytes in every pixel).
EffectBox DrawGlowShape(Bitmap24& effect, Bitmap24& alpha, Point64 c1, Point64 c2, Point64 c3,
                        Point64 c4, Color color, int32_t blur, int32_t roundness, bool quadMode);

}  // namespace qv
