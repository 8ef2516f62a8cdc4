#include "render/quad_mapping.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace qv {
namespace {

using Wide = __int128;
constexpr int64_t kMax64 = std::numeric_limits<int64_t>::max();
constexpr int64_t kMin64 = std::numeric_limits<int64_t>::min();

int64_t Saturate(Wide v) { return v > kMax64 ? kMax64 : v < kMin64 ? kMin64 : int64_t(v); }
int64_t SatSub(int64_t a, int64_t b) { return Saturate(Wide(a) - b); }
int64_t SatMul(int64_t a, int64_t b) {
  int64_t r;
  if (!__builtin_mul_overflow(a, b, &r)) return r;
  return (a < 0) == (b < 0) ? kMax64 : kMin64;
}

// Nearest integer, ties to even, saturated into 64 bits (a point beyond that range is as good
// as infinitely far for everything that uses it).
int64_t RoundSatWide(double v) {
  if (std::isnan(v)) return 0;
  const double r = std::nearbyint(v);
  if (r >= 9223372036854775808.0) return kMax64;
  if (r < -9223372036854775808.0) return kMin64;
  return int64_t(r);
}
inline int64_t RoundSat(double v) {
  // Below 2^51 in size, adding 1.5 x 2^52 leaves no fraction bits, so the addition rounds to the
  // nearest integer, ties to even (the default mode), and the subtraction is exact.
  constexpr double kShift = 6755399441055744.0;
  if (v > -2251799813685248.0 && v < 2251799813685248.0) return int64_t((v + kShift) - kShift);
  return RoundSatWide(v);
}

int64_t SatAdd(int64_t a, int64_t b) {
  int64_t r;
  if (!__builtin_add_overflow(a, b, &r)) return r;
  return b > 0 ? kMax64 : kMin64;
}

// The difference b - a as a double (the exact difference, rounded once).
inline double Difference(int64_t a, int64_t b) {
  int64_t d;
  if (!__builtin_sub_overflow(b, a, &d)) return double(d);
  return double(Wide(b) - a);
}

// Floor of a / b for b > 0.
Wide FloorDiv(Wide a, Wide b) {
  Wide q = a / b;
  if (a % b != 0 && a < 0) --q;
  return q;
}

// One edge's outline cells in row y: the cells (A.x + (dx i) div s, A.y + (dy i) div s) for
// i = 0..s with s = max(|dx|, |dy|), which in one row form a single horizontal run.
bool EdgeSpanInRow(Point64 a, Point64 b, int64_t y, int64_t& x0, int64_t& x1) {
  if (a == b) {
    if (y != a.y) return false;
    x0 = x1 = a.x;
    return true;
  }
  const Wide dx = Wide(b.x) - a.x, dy = Wide(b.y) - a.y;
  const Wide adx = dx < 0 ? -dx : dx, ady = dy < 0 ? -dy : dy;
  const Wide steps = adx > ady ? adx : ady;
  const Wide t = Wide(y) - a.y;
  if (ady >= adx) {
    // One cell per row: (dy i) div steps is exactly +-i.
    const Wide i = dy > 0 ? t : -t;
    if (i < 0 || i > steps) return false;
    x0 = x1 = int64_t(a.x + (dx * i) / steps);
    return true;
  }
  // steps = |dx|: x moves by one cell per i, y by (dy i) div steps.
  Wide i0, i1;
  if (dy == 0) {
    if (t != 0) return false;
    i0 = 0, i1 = steps;
  } else {
    const Wide u = dy > 0 ? t : -t;  // |(dy i) div steps| = floor(|dy| i / steps) = u
    if (u < 0) return false;
    i0 = FloorDiv(u * steps + ady - 1, ady);    // first i with |dy| i >= u steps
    i1 = FloorDiv(u * steps + steps - 1, ady);  // last i with |dy| i <= u steps + steps - 1
    if (i0 < 0) i0 = 0;
    if (i1 > steps) i1 = steps;
    if (i0 > i1) return false;
  }
  if (dx > 0) {
    x0 = int64_t(a.x + i0), x1 = int64_t(a.x + i1);
  } else {
    x0 = int64_t(a.x - i1), x1 = int64_t(a.x - i0);
  }
  return true;
}

// Square roots of a batch, two at a time where the processor has vector lanes (the square root
// is correctly rounded either way; the library call would also set errno, which keeps the
// compiler from using the lanes itself).
template <int N>
inline void SquareRoots(const double (&in)[N], double (&out)[N]) {
#if defined(__SSE2__)
  static_assert(N % 2 == 0);
  for (int i = 0; i < N; i += 2) _mm_storeu_pd(out + i, _mm_sqrt_pd(_mm_loadu_pd(in + i)));
#else
  for (int i = 0; i < N; ++i) out[i] = std::sqrt(in[i]);
#endif
}

inline double Distance(Point64 a, Point64 b) {
  const double dx = Difference(a.x, b.x), dy = Difference(a.y, b.y);
  const double d = std::sqrt(dx * dx + dy * dy);
  return d < 0.000001 ? 0.000001 : d;
}

// The per-pixel lines in doubles, for quads whose every product is exact there: Q and the line's
// second point Q + (ex, ey) within 2^26, so Q.y B.x - Q.x B.y is below 2^53 and every step is the
// same operation on the same values as in the 64-bit form.
//
// One side of the per-pixel mapping on the fast path: the meeting point of the line through Q
// and Q + (ex, ey) with an edge line, its distance from C1 as a fraction of the edge's length,
// and the picture coordinate that fraction gives. When the direction is the same for every
// pixel (a parallel pair), the result depends on Q only through the intercept's numerator
// Q.y B.x - Q.x B.y, so it is kept for the next pixel with the same numerator (every pixel of
// a row when the direction is horizontal).
struct Side {
  const EdgeLine* edge;
  Point64 c1;
  double c1x, c1y, length, span;
  int64_t start;  // the source corner's coordinate
  bool fixedDirection;
  double ex, ey, m;  // the fixed direction and its slope
  bool cached = false;
  double cachedNumerator = 0;
  int64_t cachedCoordinate = 0;

  int64_t Coordinate(double qx, double qy, double dirX, double dirY) {
    const EdgeLine& e = *edge;
    Point64 u;
    if (dirX == 0) {
      if (e.vertical) u = {0, 0};
      else u = {int64_t(qx), RoundSat(qx * e.line.m + e.line.b)};
      return Map(u);
    }
    const double bx = qx + dirX, by = qy + dirY;
    const double numerator = qy * bx - qx * by;
    if (fixedDirection && cached && numerator == cachedNumerator) return cachedCoordinate;
    const double slope = fixedDirection ? m : dirY / dirX;
    const double b = numerator / dirX;
    if (e.vertical) {
      u = {int64_t(c1x), RoundSat(c1x * slope + b)};
    } else if (slope == e.line.m) {
      u = {0, 0};
    } else {
      const double X = (e.line.b - b) / (slope - e.line.m);
      u = {RoundSat(X), RoundSat(X * slope + b)};
    }
    const int64_t coordinate = Map(u);
    if (fixedDirection) cached = true, cachedNumerator = numerator, cachedCoordinate = coordinate;
    return coordinate;
  }
  int64_t Map(Point64 u) const { return SatAdd(start, RoundSat(Distance(c1, u) / length * span)); }

  // The coordinates of the n <= kBatch pixels (x0 + i, qy), direction (vx - qx, vy - qy) or the
  // fixed one. The steps run over the whole batch one after another, so the divisions and
  // square roots of neighbouring pixels overlap instead of waiting on each other; each value is
  // formed by the same operations as in Coordinate, and the rare pixels that take another
  // branch there (a vertical line through Q, parallel lines, a meeting point beyond 2^51) are
  // done by Coordinate itself.
  static constexpr int kBatch = 16;
  void Coordinates(double qy, int64_t x0, int n, double vx, double vy, int64_t* out) {
    if (fixedDirection && ey == 0 && ex != 0) {
      // A horizontal direction: the numerator Q.y (Q.x + ex) - Q.x Q.y is Q.y ex exactly for
      // every pixel of the row (products below 2^53), so the whole row has one coordinate.
      const int64_t c = Coordinate(double(x0), qy, ex, ey);
      for (int i = 0; i < n; ++i) out[i] = c;
      return;
    }
    if (fixedDirection && ex == 0) {
      for (int i = 0; i < n; ++i) out[i] = Coordinate(double(x0 + i), qy, ex, ey);
      return;
    }
    const EdgeLine& e = *edge;
    constexpr double kShift = 6755399441055744.0, kLimit = 2251799813685248.0;
    // Straight stages over a whole batch (lanes past n are computed and ignored), so the
    // compiler can run each stage in vector lanes.
    double dirX[kBatch], dirY[kBatch], slope[kBatch], b[kBatch], ux[kBatch], uy[kBatch];
    double f[kBatch];
    bool special[kBatch];
    static constexpr double kOffset[kBatch] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
    const double qx0 = double(x0);
    for (int i = 0; i < kBatch; ++i) {
      const double qx = qx0 + kOffset[i];
      dirX[i] = fixedDirection ? ex : vx - qx;
      dirY[i] = fixedDirection ? ey : vy - qy;
    }
    for (int i = 0; i < kBatch; ++i) {
      const double qx = qx0 + kOffset[i];
      const double safeX = dirX[i] == 0 ? 1 : dirX[i];
      const double numerator = qy * (qx + dirX[i]) - qx * (qy + dirY[i]);
      b[i] = numerator / safeX;
      slope[i] = fixedDirection ? m : dirY[i] / safeX;
    }
    if (e.vertical) {
      for (int i = 0; i < kBatch; ++i) ux[i] = c1x, uy[i] = c1x * slope[i] + b[i];
      for (int i = 0; i < kBatch; ++i) special[i] = dirX[i] == 0;
    } else {
      const double em = e.line.m, eb = e.line.b;
      double denominator[kBatch];
      for (int i = 0; i < kBatch; ++i) {
        const double dm = slope[i] - em;
        denominator[i] = dm == 0 ? 1 : dm;
      }
      for (int i = 0; i < kBatch; ++i) {
        const double X = (eb - b[i]) / denominator[i];
        ux[i] = X, uy[i] = X * slope[i] + b[i];
      }
      for (int i = 0; i < kBatch; ++i) special[i] = (dirX[i] == 0) | (slope[i] == em);
    }
    double square[kBatch], d[kBatch];
    for (int i = 0; i < kBatch; ++i) {
      const double dx = ((ux[i] + kShift) - kShift) - c1x;
      const double dy = ((uy[i] + kShift) - kShift) - c1y;
      square[i] = dx * dx + dy * dy;
    }
    SquareRoots(square, d);
    for (int i = 0; i < kBatch; ++i) f[i] = (d[i] < 0.000001 ? 0.000001 : d[i]) / length * span;
    for (int i = 0; i < kBatch; ++i)
      special[i] = special[i] | !(ux[i] > -kLimit) | !(ux[i] < kLimit) | !(uy[i] > -kLimit) |
                   !(uy[i] < kLimit);
    for (int i = 0; i < n; ++i) {
      if (special[i]) {
        const double qx = double(x0 + i);
        out[i] = fixedDirection ? Coordinate(qx, qy, ex, ey) : Coordinate(qx, qy, vx - qx, vy - qy);
      } else {
        out[i] = SatAdd(start, RoundSat(f[i]));
      }
    }
  }
};

constexpr int64_t kFastLimit = int64_t(1) << 25;
bool Small(int64_t v) { return v > -kFastLimit && v < kFastLimit; }
bool Small(Point64 p) { return Small(p.x) && Small(p.y); }

}  // namespace

Point64 ScalePoint(Point64 p, int32_t factor) { return {SatMul(p.x, factor), SatMul(p.y, factor)}; }

double SafePointDistance(Point64 a, Point64 b) { return Distance(a, b); }

bool LinesParallel(Point64 a, Point64 b, Point64 c, Point64 d) {
  if (a.x == b.x && c.x == d.x) return true;
  if (a.y == b.y && c.y == d.y) return true;
  if (a.x == b.x || a.y == b.y || c.x == d.x || c.y == d.y) return false;
  const double r1 = double(SatSub(a.x, b.x)) / double(SatSub(a.y, b.y));
  const double r2 = double(SatSub(c.x, d.x)) / double(SatSub(c.y, d.y));
  return r1 == r2;
}

SlopeLine LineThrough(Point64 p, Point64 r) {
  const double run = double(SatSub(r.x, p.x));
  return {double(SatSub(r.y, p.y)) / run,
          double(SatSub(SatMul(p.y, r.x), SatMul(p.x, r.y))) / run};
}

Point64 IntersectLines(Point64 a, Point64 b, Point64 c, Point64 d) {
  const bool abVertical = a.x == b.x, cdVertical = c.x == d.x;
  if (abVertical && cdVertical) return {0, 0};
  if (abVertical) {
    const SlopeLine l = LineThrough(c, d);
    return {a.x, RoundSat(double(a.x) * l.m + l.b)};
  }
  if (cdVertical) {
    const SlopeLine l = LineThrough(a, b);
    return {c.x, RoundSat(double(c.x) * l.m + l.b)};
  }
  const SlopeLine l1 = LineThrough(a, b), l2 = LineThrough(c, d);
  if (l1.m == l2.m) return {0, 0};
  const double X = (l2.b - l1.b) / (l1.m - l2.m);
  return {RoundSat(X), RoundSat(X * l1.m + l1.b)};
}

void FlagVerticalEdges(Point64 c1, Point64 c2, Point64 c4, bool& vertical12, bool& vertical14) {
  vertical12 = c1.x == c2.x;
  vertical14 = c1.x == c4.x;
}

Point64 IntersectWithEdgeLine(Point64 a, Point64 b, const EdgeLine& edge, int64_t c1x) {
  if (edge.vertical) {
    if (a.x == b.x) return {0, 0};
    const SlopeLine l = LineThrough(a, b);
    return {c1x, RoundSat(double(c1x) * l.m + l.b)};
  }
  if (a.x == b.x) return {a.x, RoundSat(double(a.x) * edge.line.m + edge.line.b)};
  const SlopeLine l = LineThrough(a, b);
  if (l.m == edge.line.m) return {0, 0};
  const double X = (edge.line.b - l.b) / (l.m - edge.line.m);
  return {RoundSat(X), RoundSat(X * l.m + l.b)};
}

void ClampPoint(Point64& p, int64_t minX, int64_t minY, int64_t maxX, int64_t maxY) {
  if (p.y > maxY) p.y = maxY;
  if (p.x > maxX) p.x = maxX;
  if (p.y < minY) p.y = minY;
  if (p.x < minX) p.x = minX;
}

// ---------------------------------------------------------------------------------------------

QuadMask::QuadMask(Point64 c1, Point64 c2, Point64 c3, Point64 c4, int64_t bufferHeight) {
  min_ = {std::min({c1.x, c2.x, c3.x, c4.x}), std::min({c1.y, c2.y, c3.y, c4.y})};
  max_ = {std::max({c1.x, c2.x, c3.x, c4.x}), std::max({c1.y, c2.y, c3.y, c4.y})};
  oneColumn_ = min_.x == max_.x;
  const int64_t top = std::max<int64_t>(min_.y, 0);
  const int64_t bottom = std::min<int64_t>(max_.y, bufferHeight - 1);
  firstRow_ = top;
  if (top > bottom) return;
  rows_.resize(size_t(bottom - top + 1));
  if (oneColumn_) return;  // a one-column mask has no outline
  const Point64 edges[4][2] = {{c1, c2}, {c2, c3}, {c3, c4}, {c4, c1}};
  for (int64_t y = top; y <= bottom; ++y) {
    Row& row = rows_[size_t(y - top)];
    for (const auto& e : edges) {
      Span s;
      if (EdgeSpanInRow(e[0], e[1], y, s.x0, s.x1)) row.spans[row.count++] = s;
    }
    std::sort(row.spans, row.spans + row.count,
              [](const Span& a, const Span& b) { return a.x0 < b.x0; });
  }
}

// ---------------------------------------------------------------------------------------------

QuadMapper::QuadMapper(const Bitmap24& picture, const Bitmap24* alphaPicture, Point64 c1,
                       Point64 c2, Point64 c3, Point64 c4, int64_t bufferWidth,
                       int64_t bufferHeight)
    : picture_(picture),
      alpha_(alphaPicture),
      bufferWidth_(bufferWidth),
      bufferHeight_(bufferHeight),
      mask_(c1, c2, c3, c4, bufferHeight) {
  Point64 lo = mask_.boxMin(), hi = mask_.boxMax();
  ClampPoint(lo, 0, 0, bufferWidth - 1, bufferHeight - 1);
  ClampPoint(hi, 0, 0, bufferWidth - 1, bufferHeight - 1);
  box_ = {{int32_t(lo.x), int32_t(lo.y)}, {int32_t(hi.x), int32_t(hi.y)}};

  const int64_t ew = picture.width(), eh = picture.height();
  drawable_ = ew >= 2 && eh >= 2;
  s1_ = {1, 1}, s2_ = {ew - 1, 1}, s3_ = {ew - 1, eh - 1}, s4_ = {1, eh - 1};
  if (SafePointDistance(c1, c2) < SafePointDistance(c3, c4)) {
    std::swap(c1, c4), std::swap(c2, c3);
    std::swap(s1_, s4_), std::swap(s2_, s3_);
  }
  if (SafePointDistance(c1, c4) < SafePointDistance(c2, c3)) {
    std::swap(c1, c2), std::swap(c4, c3);
    std::swap(s1_, s2_), std::swap(s4_, s3_);
  }
  c1_ = c1, c2_ = c2, c3_ = c3, c4_ = c4;

  par12_ = LinesParallel(c2, c1, c3, c4);
  par14_ = LinesParallel(c1, c4, c2, c3);
  FlagVerticalEdges(c1, c2, c4, edge12_.vertical, edge14_.vertical);
  if (!par12_) v1_ = IntersectLines(c1, c2, c4, c3);
  if (!edge12_.vertical) edge12_.line = LineThrough(c1, c2);
  if (!par14_) v2_ = IntersectLines(c1, c4, c2, c3);
  if (!edge14_.vertical) edge14_.line = LineThrough(c1, c4);
  len12_ = SafePointDistance(c1, c2);
  len14_ = SafePointDistance(c1, c4);

  const Point64 d12{SatSub(c2.x, c1.x), SatSub(c2.y, c1.y)};
  const Point64 d14{SatSub(c4.x, c1.x), SatSub(c4.y, c1.y)};
  fast_ = bufferWidth < kFastLimit && bufferHeight < kFastLimit && Small(c1) &&
          (par12_ ? Small(d12) : Small(v1_)) && (par14_ ? Small(d14) : Small(v2_));
}

Point64 QuadMapper::MapToSourcePixel(int64_t x, int64_t y) const {
  const Point64 q{x, y};
  const Point64 bu =
      par14_ ? Point64{SatSub(q.x, SatSub(c1_.x, c4_.x)), SatSub(q.y, SatSub(c1_.y, c4_.y))} : v2_;
  const Point64 bv =
      par12_ ? Point64{SatSub(q.x, SatSub(c1_.x, c2_.x)), SatSub(q.y, SatSub(c1_.y, c2_.y))} : v1_;
  const Point64 u = IntersectWithEdgeLine(q, bu, edge12_, c1_.x);
  const Point64 v = IntersectWithEdgeLine(q, bv, edge14_, c1_.x);
  const double fu = SafePointDistance(c1_, u) / len12_;
  const double fv = SafePointDistance(c1_, v) / len14_;
  return {SatAdd(s1_.x, RoundSat(fu * double(s2_.x - s1_.x))),
          SatAdd(s1_.y, RoundSat(fv * double(s4_.y - s1_.y)))};
}

Point64 QuadMapper::SourcePixel(int64_t x, int64_t y) const {
  Point64 s = MapToSourcePixel(x, y);
  ClampPoint(s, 1, 1, picture_.width() - 1, picture_.height() - 1);
  return s;
}

void QuadMapper::DrawRows(int64_t y0, int64_t y1, int64_t x0, int64_t x1, uint8_t* effect,
                          uint8_t* alpha, ptrdiff_t stride) const {
  if (!drawable_) return;
  // Without an alpha picture every alpha pixel reads black.
  const Bitmap24* alphaPicture = alpha_;
  const int64_t ew = picture_.width(), eh = picture_.height();
  const int64_t aw = alphaPicture ? alphaPicture->width() : 0;
  const int64_t ah = alphaPicture ? alphaPicture->height() : 0;
  const int64_t ylo = std::max<int64_t>(y0, 0), yhi = std::min<int64_t>(y1, bufferHeight_);
  const int64_t xlo = std::max<int64_t>(x0, 0), xhi = std::min<int64_t>(x1, bufferWidth_);
  const double c1x = double(c1_.x);
  const double d14x = double(c4_.x - c1_.x), d14y = double(c4_.y - c1_.y);
  const double d12x = double(c2_.x - c1_.x), d12y = double(c2_.y - c1_.y);
  const double v1x = double(v1_.x), v1y = double(v1_.y);
  const double v2x = double(v2_.x), v2y = double(v2_.y);
  // U: edge 1-2 met by the line through Q and V2 (or the parallel to C1C4); it gives the column.
  const double c1y = double(c1_.y);
  Side uSide{&edge12_, c1_, c1x, c1y, len12_, double(s2_.x - s1_.x), s1_.x, par14_, d14x, d14y,
             d14x != 0 ? d14y / d14x : 0};
  // V: edge 1-4 met by the line through Q and V1 (or the parallel to C1C2); it gives the row.
  Side vSide{&edge14_, c1_, c1x, c1y, len14_, double(s4_.y - s1_.y), s1_.y, par12_, d12x, d12y,
             d12x != 0 ? d12y / d12x : 0};

  for (int64_t y = ylo; y < yhi; ++y) {
    uint8_t* erow = effect + (y - y0) * stride;
    uint8_t* arow = alpha ? alpha + (y - y0) * stride : nullptr;
    const double qy = double(y);
    mask_.ForEachInsideRun(y, xlo, xhi, [&](int64_t from, int64_t to) {
      int64_t sx[Side::kBatch], sy[Side::kBatch];
      for (int64_t x = from; x < to; x += Side::kBatch) {
        const int n = int(std::min<int64_t>(Side::kBatch, to - x));
        if (fast_) {
          uSide.Coordinates(qy, x, n, v2x, v2y, sx);
          vSide.Coordinates(qy, x, n, v1x, v1y, sy);
        } else {
          for (int i = 0; i < n; ++i) {
            const Point64 p = MapToSourcePixel(x + i, y);
            sx[i] = p.x, sy[i] = p.y;
          }
        }
        uint8_t* e = erow + (x - x0) * 3;
        uint8_t* a = arow ? arow + (x - x0) * 3 : nullptr;
        for (int i = 0; i < n; ++i, e += 3) {
          // Into columns 1..EW - 1 and rows 1..EH - 1 (both at least 1 wide here).
          const int64_t px = std::clamp<int64_t>(sx[i], 1, ew - 1);
          const int64_t py = std::clamp<int64_t>(sy[i], 1, eh - 1);
          const uint8_t* p = picture_.row(int(py)) + px * 3;
          e[0] = p[0], e[1] = p[1], e[2] = p[2];
          if (a) {
            if (px < aw && py < ah) {
              const uint8_t* q = alphaPicture->row(int(py)) + px * 3;
              a[0] = q[0], a[1] = q[1], a[2] = q[2];
            } else {
              a[0] = a[1] = a[2] = 0;
            }
            a += 3;
          }
        }
      }
    });
  }
}

EffectBox MapPictureIntoQuad(Bitmap24& effectBuffer, Bitmap24* alphaBuffer, const Bitmap24& picture,
                             const Bitmap24* alphaPicture, Point64 c1, Point64 c2, Point64 c3,
                             Point64 c4) {
  const QuadMapper mapper(picture, alphaPicture, c1, c2, c3, c4, effectBuffer.width(),
                          effectBuffer.height());
  if (alphaBuffer && (alphaBuffer->width() != effectBuffer.width() ||
                      alphaBuffer->height() != effectBuffer.height()))
    alphaBuffer->setSize(effectBuffer.width(), effectBuffer.height());
  if (!effectBuffer.empty())
    mapper.DrawRows(0, effectBuffer.height(), 0, effectBuffer.width(), effectBuffer.data(),
                    alphaBuffer ? alphaBuffer->data() : nullptr,
                    effectBuffer.stride());
  return mapper.effectBox();
}

}  // namespace qv
