#include "model/geometry.h"

#include <cmath>
#include <limits>

#include "base/error.h"
#include "base/rounding.h"

namespace qv {
namespace {

struct Offset {
  int64_t x;
  int64_t y;
};

// Round(t x d) for one coordinate difference d (at most 33 bits, so exact in long double). The
// product is formed in long double: with t held as a double, 0.1 x 5 is a little above 0.5 there
// and rounds to 1, where a double product would be exactly 0.5 and round to 0.
int64_t RoundedPart(double t, int64_t d) {
  return RoundTE(static_cast<long double>(t) * static_cast<long double>(d));
}

Offset AlongOffset(TPoint A, TPoint B, double t) {
  return {RoundedPart(t, int64_t(B.x) - A.x), RoundedPart(t, int64_t(B.y) - A.y)};
}

// A + o, where o may be as large as a rounded 64-bit value: the sum is checked before it is formed.
int32_t AddOffset(int32_t a, int64_t o) {
  constexpr int64_t kLimit = int64_t(1) << 40;  // far beyond any 32-bit result, far below overflow
  if (o > kLimit || o < -kLimit) Raise(kIntegerOverflow);
  return CoordFrom64(int64_t(a) + o);
}

TPoint Corner(TPoint c, int64_t dx, int64_t dy) { return {AddOffset(c.x, dx), AddOffset(c.y, dy)}; }

Quad RectFromHalfSizes(TPoint C, int64_t hx, int64_t hy) {
  return {{Corner(C, -hx, -hy), Corner(C, hx, -hy), Corner(C, hx, hy), Corner(C, -hx, hy)}};
}

int64_t Abs64(int64_t v) { return v < 0 ? -v : v; }

}  // namespace

Quad FourPointQuad(const tframe& record) {
  return {{record.Point1, record.Point2, record.Point4, record.Point3}};
}

void SetFourPoints(tframe& record, const Quad& quad) {
  record.Point1 = quad[0];
  record.Point2 = quad[1];
  record.Point4 = quad[2];
  record.Point3 = quad[3];
}

int32_t CoordFrom64(int64_t v) {
  if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
    Raise(kIntegerOverflow);
  return static_cast<int32_t>(v);
}

TPoint Midpoint(TPoint A, TPoint B) {
  // The halving is exact; only the tie of an odd sum is rounded (to even).
  return {Round32(static_cast<long double>(int64_t(A.x) + B.x) / 2),
          Round32(static_cast<long double>(int64_t(A.y) + B.y) / 2)};
}

TPoint PointAlong(TPoint A, TPoint B, double t) {
  Offset o = AlongOffset(A, B, t);
  return {AddOffset(A.x, o.x), AddOffset(A.y, o.y)};
}

long double PointDistance(TPoint A, TPoint B) {
  // Each difference needs up to 33 bits, so its square fits an unsigned 64-bit number exactly;
  // the sum of the two may not, and is formed in long double (exact below 2^64).
  uint64_t dx = uint64_t(Abs64(int64_t(A.x) - B.x));
  uint64_t dy = uint64_t(Abs64(int64_t(A.y) - B.y));
  long double sum = static_cast<long double>(dx * dx) + static_cast<long double>(dy * dy);
  return std::sqrt(sum);
}

void PerpendicularPoints(TPoint A, TPoint B, int32_t D, TPoint& R1, TPoint& R2) {
  long double d = PointDistance(A, B);
  int64_t vx = 0, vy = 0;
  if (d != 0) {
    const double t = static_cast<double>(static_cast<long double>(D) / d);
    Offset o = AlongOffset(A, B, t);
    // V = A + o as a point, then v = V - A: keep the checks of forming V.
    vx = int64_t(AddOffset(A.x, o.x)) - A.x;
    vy = int64_t(AddOffset(A.y, o.y)) - A.y;
  }
  TPoint r1{CoordFrom64(int64_t(A.x) + vy), CoordFrom64(int64_t(A.y) - vx)};
  TPoint r2{CoordFrom64(2 * int64_t(A.x) - r1.x), CoordFrom64(2 * int64_t(A.y) - r1.y)};
  R1 = r1;
  R2 = r2;
}

Quad SegmentToQuad(TPoint P1, TPoint P2, int32_t W1, int32_t W2) {
  TPoint c1, c2, c3, c4;
  PerpendicularPoints(P1, P2, W1, c1, c2);
  // Seen from P2 towards P1 the sides swap: its left point is on the right of P1->P2.
  PerpendicularPoints(P2, P1, W2, c4, c3);
  return {{c1, c2, c4, c3}};
}

void ExtendSegment(TPoint& P1, TPoint& P2, int32_t D) {
  const double d = static_cast<double>(PointDistance(P1, P2));
  if (!(d > 0)) return;
  const double t = static_cast<double>((static_cast<long double>(D) + d) / d);
  TPoint n1 = PointAlong(P2, P1, t);
  TPoint n2 = PointAlong(P1, P2, t);
  P1 = n1;
  P2 = n2;
}

bool PointsDiffer(TPoint A, TPoint B) { return A.x != B.x || A.y != B.y; }

Quad GrowQuad(const Quad& quad, int32_t Amount) {
  // Amount pixels from X away from N, rounded per coordinate; nothing when X = N.
  auto away = [Amount](TPoint X, TPoint N) -> Offset {
    if (!PointsDiffer(X, N)) return {0, 0};
    const double t = static_cast<double>(static_cast<long double>(-int64_t(Amount)) /
                                         PointDistance(X, N));
    return AlongOffset(X, N, t);
  };
  auto grown = [&](TPoint X, TPoint N1, TPoint N2) -> TPoint {
    Offset o1 = away(X, N1), o2 = away(X, N2);
    return {CoordFrom64(int64_t(X.x) + o1.x + o2.x), CoordFrom64(int64_t(X.y) + o1.y + o2.y)};
  };
  const TPoint &a = quad[0], &b = quad[1], &c = quad[2], &d = quad[3];
  return {{grown(a, d, b), grown(b, a, c), grown(c, b, d), grown(d, a, c)}};
}

std::optional<Quad> MotionQuad(const ttimeline& Timeline, int32_t Frame, int32_t Layer,
                               bool KeyframeEditing, const tframe* Shown) {
  const int64_t frames = int64_t(Timeline.size());
  if (Frame <= 0 || Frame >= frames - 1) return std::nullopt;
  auto record = [&](int64_t f) -> const tframe* {
    const auto& layers = Timeline[size_t(f)].Layers;
    if (Layer < 0 || Layer >= int64_t(layers.size())) return nullptr;
    return &layers[size_t(Layer)];
  };
  const tframe* prevRec = record(Frame - 1);
  const tframe* curRec = record(Frame);
  const tframe* nextRec = record(Frame + 1);
  if (!prevRec || !curRec || !nextRec) return std::nullopt;

  const tframe& cur = Shown ? *Shown : *curRec;
  TPoint prev1 = prevRec->Point1, prev2 = prevRec->Point2;
  TPoint next1 = nextRec->Point1, next2 = nextRec->Point2;
  if (KeyframeEditing) {
    if (!IsSet(prev1) && !IsSet(prev2)) {
      prev1 = cur.Point1;
      prev2 = cur.Point2;
    }
    if (!IsSet(next1) && !IsSet(next2)) {
      next1 = cur.Point1;
      next2 = cur.Point2;
    }
  }

  const TPoint m1 = Midpoint(cur.Point1, prev1);
  const TPoint m2 = Midpoint(cur.Point1, next1);
  const TPoint m3 = Midpoint(cur.Point2, prev2);
  const TPoint m4 = Midpoint(cur.Point2, next2);
  // The frame's own quad, outline C1, C2, C4, C3.
  const Quad own = SegmentToQuad(cur.Point1, cur.Point2, cur.Width1, cur.Width2);

  // Where the blade moves less than its width towards a neighbour, the frame's own corner wins.
  const TPoint q1 = cur.Width1 >= PointDistance(cur.Point1, m1) ? own[0] : m1;
  const TPoint q2 = cur.Width1 >= PointDistance(cur.Point1, m2) ? own[1] : m2;
  const TPoint q3 = cur.Width2 >= PointDistance(cur.Point2, m3) ? own[3] : m3;
  const TPoint q4 = cur.Width2 >= PointDistance(cur.Point2, m4) ? own[2] : m4;
  return Quad{{q1, q2, q4, q3}};
}

Quad RectFromCenterCorner(TPoint C, TPoint P) {
  return RectFromHalfSizes(C, Abs64(int64_t(C.x) - P.x), Abs64(int64_t(C.y) - P.y));
}

Quad RectFromCenterAspect(TPoint C, TPoint P, int32_t W, int32_t H) {
  const int64_t hx = Abs64(int64_t(C.x) - P.x);
  int64_t hy = hx;
  // The size product in 64 bits: 65536 x 65536 is not 0.
  if (int64_t(W) * H != 0)
    hy = RoundTE(static_cast<long double>(hx) / W * H);
  return RectFromHalfSizes(C, hx, hy);
}

Quad RectFromCenterSize(TPoint C, int32_t W, int32_t H) {
  return RectFromHalfSizes(C, W / 2, H / 2);
}

}  // namespace qv
