#include "render/quad_mapping.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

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
int64_t RoundSat(double v) {
  if (std::isnan(v)) return 0;
  const double r = std::nearbyint(v);
  if (r >= 9223372036854775808.0) return kMax64;
  if (r < -9223372036854775808.0) return kMin64;
  return int64_t(r);
}


// Floor of a / b for b > 0.
Wide FloorDiv(Wide a, Wide b) {
  Wide q = a / b;
  if (a % b != 0 && a < 0) --q;
  return q;
}

// One edge's outline cells in row y: the cells (A.x + (dx i) div s, A.y + (dy i) div s) for
// i = 0..s with s = max(|dx|, |dy|), which in one row form a single horizontal run.
bool EdgeSpanInRow(QuadPoint a, QuadPoint b, int64_t y, int64_t& x0, int64_t& x1) {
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

// The per-pixel lines in doubles, for quads whose every product is exact there: Q and the line's
// second point Q + (ex, ey) within 2^26, so Q.y B.x - Q.x B.y is below 2^53.
struct FastPoint {
  int64_t x, y;
};
inline FastPoint FastIntersect(double qx, double qy, double ex, double ey, const EdgeLine& edge,
                               double c1x) {
  if (edge.vertical) {
    if (ex == 0) return {0, 0};
    const double bx = qx + ex, by = qy + ey;
    const double m = ey / ex, b = (qy * bx - qx * by) / ex;
    return {int64_t(c1x), RoundSat(c1x * m + b)};
  }
  if (ex == 0) return {int64_t(qx), RoundSat(qx * edge.line.m + edge.line.b)};
  const double bx = qx + ex, by = qy + ey;
  const double m = ey / ex, b = (qy * bx - qx * by) / ex;
  if (m == edge.line.m) return {0, 0};
  const double X = (edge.line.b - b) / (m - edge.line.m);
  return {RoundSat(X), RoundSat(X * m + b)};
}

constexpr int64_t kFastLimit = int64_t(1) << 25;
bool Small(int64_t v) { return v > -kFastLimit && v < kFastLimit; }
bool Small(QuadPoint p) { return Small(p.x) && Small(p.y); }

}  // namespace

QuadPoint ScalePoint(QuadPoint p, int32_t factor) {
  return {SatMul(p.x, factor), SatMul(p.y, factor)};
}

double SafePointDistance(QuadPoint a, QuadPoint b) {
  const double dx = double(Wide(b.x) - a.x), dy = double(Wide(b.y) - a.y);
  const double d = std::sqrt(dx * dx + dy * dy);
  return d < 0.000001 ? 0.000001 : d;
}

bool LinesParallel(QuadPoint a, QuadPoint b, QuadPoint c, QuadPoint d) {
  if (a.x == b.x && c.x == d.x) return true;
  if (a.y == b.y && c.y == d.y) return true;
  if (a.x == b.x || a.y == b.y || c.x == d.x || c.y == d.y) return false;
  const double r1 = double(SatSub(a.x, b.x)) / double(SatSub(a.y, b.y));
  const double r2 = double(SatSub(c.x, d.x)) / double(SatSub(c.y, d.y));
  return r1 == r2;
}

SlopeLine LineThrough(QuadPoint p, QuadPoint r) {
  const double run = double(SatSub(r.x, p.x));
  return {double(SatSub(r.y, p.y)) / run,
          double(SatSub(SatMul(p.y, r.x), SatMul(p.x, r.y))) / run};
}

QuadPoint IntersectLines(QuadPoint a, QuadPoint b, QuadPoint c, QuadPoint d) {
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

void FlagVerticalEdges(QuadPoint c1, QuadPoint c2, QuadPoint c4, bool& vertical12,
                       bool& vertical14) {
  vertical12 = c1.x == c2.x;
  vertical14 = c1.x == c4.x;
}

QuadPoint IntersectWithEdgeLine(QuadPoint a, QuadPoint b, const EdgeLine& edge, int64_t c1x) {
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

void ClampPoint(QuadPoint& p, int64_t minX, int64_t minY, int64_t maxX, int64_t maxY) {
  if (p.y > maxY) p.y = maxY;
  if (p.x > maxX) p.x = maxX;
  if (p.y < minY) p.y = minY;
  if (p.x < minX) p.x = minX;
}

// ---------------------------------------------------------------------------------------------

QuadMask::QuadMask(QuadPoint c1, QuadPoint c2, QuadPoint c3, QuadPoint c4, int64_t bufferHeight) {
  min_ = {std::min({c1.x, c2.x, c3.x, c4.x}), std::min({c1.y, c2.y, c3.y, c4.y})};
  max_ = {std::max({c1.x, c2.x, c3.x, c4.x}), std::max({c1.y, c2.y, c3.y, c4.y})};
  oneColumn_ = min_.x == max_.x;
  const int64_t top = std::max<int64_t>(min_.y, 0);
  const int64_t bottom = std::min<int64_t>(max_.y, bufferHeight - 1);
  firstRow_ = top;
  if (top > bottom) return;
  rows_.resize(size_t(bottom - top + 1));
  if (oneColumn_) return;  // a one-column mask has no outline
  const QuadPoint edges[4][2] = {{c1, c2}, {c2, c3}, {c3, c4}, {c4, c1}};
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

QuadMapper::QuadMapper(const Bitmap24& picture, const Bitmap24* alphaPicture, QuadPoint c1,
                       QuadPoint c2, QuadPoint c3, QuadPoint c4, int64_t bufferWidth,
                       int64_t bufferHeight)
    : picture_(picture),
      alpha_(alphaPicture),
      bufferWidth_(bufferWidth),
      bufferHeight_(bufferHeight),
      mask_(c1, c2, c3, c4, bufferHeight) {
  QuadPoint lo = mask_.boxMin(), hi = mask_.boxMax();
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

  const QuadPoint d12{SatSub(c2.x, c1.x), SatSub(c2.y, c1.y)};
  const QuadPoint d14{SatSub(c4.x, c1.x), SatSub(c4.y, c1.y)};
  fast_ = bufferWidth < kFastLimit && bufferHeight < kFastLimit && Small(c1) &&
          (par12_ ? Small(d12) : Small(v1_)) && (par14_ ? Small(d14) : Small(v2_));
}

QuadPoint QuadMapper::MapToSourcePixel(int64_t x, int64_t y) const {
  const QuadPoint q{x, y};
  const QuadPoint bu = par14_ ? QuadPoint{SatSub(q.x, SatSub(c1_.x, c4_.x)),
                                          SatSub(q.y, SatSub(c1_.y, c4_.y))}
                              : v2_;
  const QuadPoint bv = par12_ ? QuadPoint{SatSub(q.x, SatSub(c1_.x, c2_.x)),
                                          SatSub(q.y, SatSub(c1_.y, c2_.y))}
                              : v1_;
  const QuadPoint u = IntersectWithEdgeLine(q, bu, edge12_, c1_.x);
  const QuadPoint v = IntersectWithEdgeLine(q, bv, edge14_, c1_.x);
  const double fu = SafePointDistance(c1_, u) / len12_;
  const double fv = SafePointDistance(c1_, v) / len14_;
  return {Saturate(Wide(s1_.x) + RoundSat(fu * double(s2_.x - s1_.x))),
          Saturate(Wide(s1_.y) + RoundSat(fv * double(s4_.y - s1_.y)))};
}

QuadPoint QuadMapper::SourcePixel(int64_t x, int64_t y) const {
  QuadPoint s = MapToSourcePixel(x, y);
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
  const double su = double(s2_.x - s1_.x), sv = double(s4_.y - s1_.y);

  for (int64_t y = ylo; y < yhi; ++y) {
    uint8_t* erow = effect + (y - y0) * stride;
    uint8_t* arow = alpha ? alpha + (y - y0) * stride : nullptr;
    const double qy = double(y);
    mask_.ForEachInsideRun(y, xlo, xhi, [&](int64_t from, int64_t to) {
      for (int64_t x = from; x < to; ++x) {
        QuadPoint s;
        if (fast_) {
          const double qx = double(x);
          const FastPoint u = par14_ ? FastIntersect(qx, qy, d14x, d14y, edge12_, c1x)
                                     : FastIntersect(qx, qy, v2x - qx, v2y - qy, edge12_, c1x);
          const FastPoint v = par12_ ? FastIntersect(qx, qy, d12x, d12y, edge14_, c1x)
                                     : FastIntersect(qx, qy, v1x - qx, v1y - qy, edge14_, c1x);
          const double fu = SafePointDistance(c1_, {u.x, u.y}) / len12_;
          const double fv = SafePointDistance(c1_, {v.x, v.y}) / len14_;
          s = {Saturate(Wide(s1_.x) + RoundSat(fu * su)),
               Saturate(Wide(s1_.y) + RoundSat(fv * sv))};
        } else {
          s = MapToSourcePixel(x, y);
        }
        ClampPoint(s, 1, 1, ew - 1, eh - 1);
        const uint8_t* p = picture_.row(int(s.y)) + s.x * 3;
        uint8_t* e = erow + (x - x0) * 3;
        e[0] = p[0], e[1] = p[1], e[2] = p[2];
        if (arow) {
          uint8_t* a = arow + (x - x0) * 3;
          if (s.x < aw && s.y < ah) {
            const uint8_t* q = alphaPicture->row(int(s.y)) + s.x * 3;
            a[0] = q[0], a[1] = q[1], a[2] = q[2];
          } else {
            a[0] = a[1] = a[2] = 0;
          }
        }
      }
    });
  }
}

EffectBox MapPictureIntoQuad(Bitmap24& effectBuffer, Bitmap24* alphaBuffer,
                             const Bitmap24& picture, const Bitmap24* alphaPicture, QuadPoint c1,
                             QuadPoint c2, QuadPoint c3, QuadPoint c4) {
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
