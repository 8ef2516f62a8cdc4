#pragma once
// Integer-point geometry the blade effects are built on: points along a line, distances, the quad
// of a two-point blade, lengthening a segment, growing a quad, the motion quad of "Render 2 points
// as 4" and the rectangles of the effect modes "Clash", "Image" and "Original image".
//
// Points are frame-picture pixels, x to the right, y downward; "left" of A->B is as seen on the
// screen (for A->B along +x it is -y). Every conversion to a coordinate rounds to nearest, ties to
// even. Distances are long double (extended precision); a factor handed from one operation to the
// next is held as a double, and the product factor x difference is formed in long double before
// it is rounded.
//
// Coordinate differences, sums and squares are formed in 64 bits, so no input overflows. A result
// that does not fit a 32-bit coordinate raises "Integer overflow".
#include <array>
#include <cstdint>
#include <optional>

#include "model/timeline.h"

namespace qv {

inline constexpr const char* kIntegerOverflow = "Integer overflow";

// A point of the renderer's own arithmetic. Corners times the anti-aliasing factor, vanishing
// points of nearly parallel edges and the control points of rounded ends can leave the 32-bit
// range of a frame point, so the renderer works on these.
struct Point64 {
  int64_t x = 0;
  int64_t y = 0;
  bool operator==(const Point64&) const = default;
};
inline Point64 ToPoint64(TPoint p) { return {p.x, p.y}; }

// Four corners in outline order: each corner joins the next one and the last joins the first.
struct Quad {
  std::array<TPoint, 4> corners{};
  TPoint& operator[](size_t i) { return corners[i]; }
  const TPoint& operator[](size_t i) const { return corners[i]; }
  bool operator==(const Quad&) const = default;
};

// The outline of a record's four points: Point1, Point2, Point4, Point3.
Quad FourPointQuad(const tframe& record);
// The inverse: Point1, Point2, Point4, Point3 of the record become the quad's corners.
void SetFourPoints(tframe& record, const Quad& quad);

// A 64-bit intermediate as a 32-bit coordinate; raises kIntegerOverflow when it does not fit.
int32_t CoordFrom64(int64_t v);

// Round((A + B) / 2) per coordinate, ties to even: (-3 + 0) / 2 gives -2.
TPoint Midpoint(TPoint A, TPoint B);

// A + Round(t x (B - A)) per coordinate: t = 0 gives A, t = 1 gives B, t = 2 reflects A through B.
TPoint PointAlong(TPoint A, TPoint B, double t);

// The Euclidean distance between A and B.
long double PointDistance(TPoint A, TPoint B);

// The two points about D from A across the line A->B: R1 on the left, R2 its reflection through
// A on the right. A = B gives R1 = R2 = A; a negative D swaps the sides.
void PerpendicularPoints(TPoint A, TPoint B, int32_t D, TPoint& R1, TPoint& R2);

// The quad of a two-point blade, in outline order C1, C2, C4, C3: C1 = P1 + W1 n, C2 = P1 - W1 n,
// C3 = P2 + W2 n, C4 = P2 - W2 n, n the unit normal left of P1->P2 (C1 and C3 on its left).
Quad SegmentToQuad(TPoint P1, TPoint P2, int32_t W1, int32_t W2);

// Moves both ends outward along the segment by D (inward for a negative D). P1 = P2 stays.
void ExtendSegment(TPoint& P1, TPoint& P2, int32_t D);

bool PointsDiffer(TPoint A, TPoint B);

// Every corner pushed by Amount away from each of its two neighbours in the order the corners are
// held (towards them for a negative Amount). All four are computed from the old corners.
Quad GrowQuad(const Quad& quad, int32_t Amount);

// "Render 2 points as 4": the quad a two-point blade sweeps between the halfway positions towards
// the previous and the next frame, from the stored records of Layer at Frame - 1, Frame and
// Frame + 1. Nothing on the first and the last frame and where one of the three frames has no
// record at Layer. The quad's outline is Q1, Q2, Q4, Q3, where Q1..Q4 are the points to use as
// Point1..Point4 (SetFourPoints writes them so).
//
// While keyframe editing is on, a neighbouring record without key points stands for a frame whose
// blade is interpolated, not one at (0,0): it takes the current frame's points, so that end of the
// quad stays at the frame's own blade. `Shown`, when given, is the current frame's record as the
// caller shows it (its interpolated values); otherwise the stored record at Frame is used.
std::optional<Quad> MotionQuad(const ttimeline& Timeline, int32_t Frame, int32_t Layer,
                               bool KeyframeEditing, const tframe* Shown = nullptr);

// Rectangles around the centre C, corners top-left, top-right, bottom-right, bottom-left.
// "Clash": half sizes |C.x - P.x| and |C.y - P.y|.
Quad RectFromCenterCorner(TPoint C, TPoint P);
// "Image" (W x H the effect picture's size): half width |C.x - P.x|, half height in the picture's
// aspect, Round(hx / W x H); a square when W x H is 0. P.y plays no part.
Quad RectFromCenterAspect(TPoint C, TPoint P, int32_t W, int32_t H);
// "Original image": half sizes W div 2 and H div 2, truncated (a picture 7 wide gives a
// rectangle 6 wide).
Quad RectFromCenterSize(TPoint C, int32_t W, int32_t H);

}  // namespace qv
