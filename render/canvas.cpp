#include "render/canvas.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

namespace qv {
namespace {

using Wide = __int128;

// Quotients of the rasteriser. Arguments are at most about 2^90 in size, results fit 64 bits.
int64_t FloorDiv(Wide a, Wide b) {  // b > 0
  Wide q = a / b;
  if (a % b != 0 && a < 0) --q;
  return int64_t(q);
}
int64_t CeilDiv(Wide a, Wide b) {  // b > 0
  Wide q = a / b;
  if (a % b != 0 && a > 0) ++q;
  return int64_t(q);
}
// Nearest integer to a / b, halves upward. Used for every point a stroke passes through, so a
// segment gives the same pixels whichever end it is drawn from.
int64_t RoundDiv(Wide a, Wide b) {
  if (b < 0) a = -a, b = -b;
  return FloorDiv(2 * a + b, 2 * b);
}

int64_t Abs64(int64_t v) { return v < 0 ? -v : v; }

// Integer square root (floor) of a non-negative value below 2^126.
Wide ISqrt(Wide v) {
  if (v <= 0) return 0;
  Wide r = Wide(std::sqrt(double(v)));  // close; corrected below
  while (r > 0 && r * r > v) --r;
  while ((r + 1) * (r + 1) <= v) ++r;
  return r;
}

// The pen: every pixel whose point lies within distance 1 of the segment from a to b. The end
// points are given in 1/scale pixel units, so curves can be followed by chords whose ends are
// not rounded to whole pixels.
class Pen {
 public:
  Pen(Point64 a, Point64 b, int64_t scale)
      : a_(a), b_(b), scale_(scale), dx_(b.x - a.x), dy_(b.y - a.y) {
    len2_ = dx_ * dx_ + dy_ * dy_;
    reach_ = ISqrt(scale_ * scale_ * len2_);  // floor(scale * length)
  }
  bool covers(int64_t x, int64_t y) const {
    const Wide px = scale_ * x - a_.x, py = scale_ * y - a_.y;
    const Wide along = px * dx_ + py * dy_;
    if (along <= 0) return px * px + py * py <= scale_ * scale_;
    if (along >= len2_) {
      const Wide qx = scale_ * x - b_.x, qy = scale_ * y - b_.y;
      return qx * qx + qy * qy <= scale_ * scale_;
    }
    // Distance to the line |cross| / length <= 1, in 1/scale units; cross is whole.
    Wide cross = px * dy_ - py * dx_;
    if (cross < 0) cross = -cross;
    return cross <= reach_;
  }

 private:
  Point64 a_, b_;
  Wide scale_, dx_, dy_, len2_ = 0, reach_ = 0;
};

// Strokes the segment from a to b (in 1/scale pixel units) with the pen.
void Stroke(GreyPlane& plane, Point64 a, Point64 b, int64_t scale, uint8_t value,
            WrittenBox* written) {
  const int64_t w = plane.width(), h = plane.height();
  if (w <= 0 || h <= 0) return;
  // The pen reaches one pixel beyond the segment's box.
  if (std::max(a.x, b.x) < -scale || std::min(a.x, b.x) > scale * w ||
      std::max(a.y, b.y) < -scale || std::min(a.y, b.y) > scale * h)
    return;
  const Pen pen(a, b, scale);
  const int64_t dx = b.x - a.x, dy = b.y - a.y;
  // Walk the major axis; across it the pen spans at most 1 / cos 45 degrees either side of the
  // segment, so five pixels around the segment's nearest pixel hold all that it covers. Only the
  // visible part is visited.
  const bool xMajor = Abs64(dx) >= Abs64(dy);
  const Point64 s = xMajor ? a : Point64{a.y, a.x};  // (major, minor)
  const int64_t dMajor = xMajor ? dx : dy, dMinor = xMajor ? dy : dx;
  const int64_t end0 = std::min(s.x, s.x + dMajor), end1 = std::max(s.x, s.x + dMajor);
  const int64_t majorSize = xMajor ? w : h, minorSize = xMajor ? h : w;
  const int64_t lo = std::max<int64_t>(FloorDiv(end0, scale) - 1, 0);
  const int64_t hi = std::min<int64_t>(CeilDiv(end1, scale) + 1, majorSize - 1);
  for (int64_t m = lo; m <= hi; ++m) {
    const int64_t mc = std::clamp<int64_t>(scale * m, end0, end1);
    const int64_t centre =
        dMajor == 0 ? RoundDiv(s.y, scale)
                    : RoundDiv(Wide(s.y) * dMajor + Wide(mc - s.x) * dMinor, Wide(dMajor) * scale);
    int64_t first = -1, last = -2;
    for (int64_t n = std::max<int64_t>(centre - 2, 0);
         n <= std::min<int64_t>(centre + 2, minorSize - 1); ++n) {
      if (!(xMajor ? pen.covers(m, n) : pen.covers(n, m))) continue;
      if (first < 0) first = n;
      last = n;
    }
    if (first < 0) continue;
    if (xMajor) {
      for (int64_t y = first; y <= last; ++y) plane.row(int(y))[m] = value;
      if (written) written->add(int(m), int(first), int(m), int(last));
    } else {
      std::memset(plane.row(int(m)) + first, value, size_t(last - first + 1));
      if (written) written->add(int(first), int(m), int(last), int(m));
    }
  }
}

void FillSpan(GreyPlane& plane, int64_t y, int64_t x0, int64_t x1, uint8_t value,
              WrittenBox* written) {  // x1 excluded
  x0 = std::max<int64_t>(x0, 0);
  x1 = std::min<int64_t>(x1, plane.width());
  if (y < 0 || y >= plane.height() || x0 >= x1) return;
  std::memset(plane.row(int(y)) + x0, value, size_t(x1 - x0));
  if (written) written->add(int(x0), int(y), int(x1 - 1), int(y));
}

template <int kBytes, typename Picture>
void CopyRectImpl(Picture& target, PixelRect to, const Picture& source, Point64 from) {
  if (to.empty()) return;
  if (&target == &source) {
    const Picture copy = source;
    CopyRectImpl<kBytes>(target, to, copy, from);
    return;
  }
  const int64_t tw = target.width(), th = target.height();
  const int64_t sw = source.width(), sh = source.height();
  // Target columns and rows that exist.
  const int64_t tx0 = std::max<int64_t>(to.left, 0), tx1 = std::min<int64_t>(to.right, tw);
  const int64_t ty0 = std::max<int64_t>(to.top, 0), ty1 = std::min<int64_t>(to.bottom, th);
  if (tx0 >= tx1 || ty0 >= ty1) return;
  const int64_t dx = from.x - to.left, dy = from.y - to.top;  // source = target + (dx, dy)
  // Of those, the columns whose source column exists.
  const int64_t cx0 = std::clamp<int64_t>(-dx, tx0, tx1), cx1 = std::clamp<int64_t>(sw - dx, cx0, tx1);
  for (int64_t y = ty0; y < ty1; ++y) {
    uint8_t* t = target.row(int(y));
    const int64_t sy = y + dy;
    if (sy < 0 || sy >= sh || cx0 >= cx1) {
      std::memset(t + tx0 * kBytes, 0, size_t(tx1 - tx0) * kBytes);
      continue;
    }
    const uint8_t* s = source.row(int(sy));
    std::memset(t + tx0 * kBytes, 0, size_t(cx0 - tx0) * kBytes);
    std::memcpy(t + cx0 * kBytes, s + (cx0 + dx) * kBytes, size_t(cx1 - cx0) * kBytes);
    std::memset(t + cx1 * kBytes, 0, size_t(tx1 - cx1) * kBytes);
  }
}

}  // namespace

void FillRect(Bitmap24& picture, PixelRect rect, Color color) {
  const int64_t x0 = std::max<int64_t>(rect.left, 0);
  const int64_t x1 = std::min<int64_t>(rect.right, picture.width());
  const int64_t y0 = std::max<int64_t>(rect.top, 0);
  const int64_t y1 = std::min<int64_t>(rect.bottom, picture.height());
  if (x0 >= x1 || y0 >= y1) return;
  const size_t bytes = size_t(x1 - x0) * 3;
  uint8_t* first = picture.row(int(y0)) + x0 * 3;
  for (int64_t x = 0; x < x1 - x0; ++x) {
    first[3 * x] = ColorB(color);
    first[3 * x + 1] = ColorG(color);
    first[3 * x + 2] = ColorR(color);
  }
  for (int64_t y = y0 + 1; y < y1; ++y) std::memcpy(picture.row(int(y)) + x0 * 3, first, bytes);
}

void FillRect(GreyPlane& plane, PixelRect rect, uint8_t value) {
  for (int64_t y = std::max<int64_t>(rect.top, 0); y < std::min<int64_t>(rect.bottom, plane.height());
       ++y)
    FillSpan(plane, y, rect.left, rect.right, value, nullptr);
}

void DrawLine(GreyPlane& plane, Point64 a, Point64 b, uint8_t value, WrittenBox* written) {
  Stroke(plane, a, b, 1, value, written);
}

void DrawBezier(GreyPlane& plane, const Point64 (&p)[4], uint8_t value, WrittenBox* written) {
  const int64_t w = plane.width(), h = plane.height();
  if (w <= 0 || h <= 0) return;
  // The curve stays inside the hull of its four points.
  int64_t minX = p[0].x, maxX = p[0].x, minY = p[0].y, maxY = p[0].y;
  for (const Point64& q : p) {
    minX = std::min(minX, q.x), maxX = std::max(maxX, q.x);
    minY = std::min(minY, q.y), maxY = std::max(maxY, q.y);
  }
  if (maxX < -1 || minX > w - 1 || maxY < -1 || minY > h - 1) return;
  // The control polygon is at least as long as the curve: chords of about 2 pixels, with ends
  // kept to 1/16 pixel, stay within a few hundredths of a pixel of the true curve.
  int64_t length = 0;
  for (int i = 0; i < 3; ++i) length += Abs64(p[i + 1].x - p[i].x) + Abs64(p[i + 1].y - p[i].y);
  const int64_t n = std::clamp<int64_t>((length + 1) / 2, 1, 16384);
  const Wide n3 = Wide(n) * n * n;
  constexpr int64_t kSub = 16;
  Point64 prev{p[0].x * kSub, p[0].y * kSub};
  for (int64_t k = 1; k <= n; ++k) {
    const Wide u = n - k, t = k;
    const Wide c0 = u * u * u, c1 = 3 * u * u * t, c2 = 3 * u * t * t, c3 = t * t * t;
    Point64 q;
    if (k == n) {
      q = {p[3].x * kSub, p[3].y * kSub};
    } else {
      q.x = RoundDiv((c0 * p[0].x + c1 * p[1].x + c2 * p[2].x + c3 * p[3].x) * kSub, n3);
      q.y = RoundDiv((c0 * p[0].y + c1 * p[1].y + c2 * p[2].y + c3 * p[3].y) * kSub, n3);
    }
    Stroke(plane, prev, q, kSub, value, written);
    prev = q;
  }
}

void DrawPolygon(GreyPlane& plane, const Point64* points, int count, uint8_t value,
                 WrittenBox* written) {
  if (count <= 0 || plane.empty()) return;
  int64_t minY = points[0].y, maxY = points[0].y;
  for (int i = 1; i < count; ++i) {
    minY = std::min(minY, points[i].y);
    maxY = std::max(maxY, points[i].y);
  }
  // Interior: each row crosses the edges whose half-open y range [low, high) holds it; between
  // alternate crossings lie the pixels inside (the first pixel at or right of each crossing
  // starts or ends a span).
  std::vector<int64_t> crossings;
  crossings.reserve(size_t(count));
  const int64_t y0 = std::max<int64_t>(minY, 0), y1 = std::min<int64_t>(maxY, plane.height() - 1);
  for (int64_t y = y0; y <= y1; ++y) {
    crossings.clear();
    for (int i = 0; i < count; ++i) {
      const Point64 a = points[i], b = points[(i + 1) % count];
      if (a.y == b.y) continue;
      if (y < std::min(a.y, b.y) || y >= std::max(a.y, b.y)) continue;
      Wide num = Wide(y - a.y) * (b.x - a.x), den = b.y - a.y;
      if (den < 0) num = -num, den = -den;
      crossings.push_back(a.x + CeilDiv(num, den));
    }
    std::sort(crossings.begin(), crossings.end());
    for (size_t i = 0; i + 1 < crossings.size(); i += 2)
      FillSpan(plane, y, crossings[i], crossings[i + 1], value, written);
  }
  for (int i = 0; i < count; ++i)
    DrawLine(plane, points[i], points[(i + 1) % count], value, written);
}

void FloodFill(GreyPlane& plane, Point64 seed, uint8_t value, WrittenBox* written) {
  const int w = plane.width(), h = plane.height();
  if (seed.x < 0 || seed.y < 0 || seed.x >= w || seed.y >= h) return;
  if (plane.at(int(seed.x), int(seed.y)) == value) return;
  // Scanline fill: each popped seed grows to its whole run in the row, and the rows above and
  // below get one seed per run of unfilled pixels next to it.
  std::vector<std::pair<int, int>> stack;
  stack.emplace_back(int(seed.x), int(seed.y));
  while (!stack.empty()) {
    auto [x, y] = stack.back();
    stack.pop_back();
    uint8_t* r = plane.row(y);
    if (r[x] == value) continue;
    int left = x, right = x;
    while (left > 0 && r[left - 1] != value) --left;
    while (right < w - 1 && r[right + 1] != value) ++right;
    std::memset(r + left, value, size_t(right - left + 1));
    if (written) written->add(left, y, right, y);
    for (int ny : {y - 1, y + 1}) {
      if (ny < 0 || ny >= h) continue;
      const uint8_t* n = plane.row(ny);
      for (int xx = left; xx <= right; ++xx) {
        if (n[xx] == value) continue;
        stack.emplace_back(xx, ny);
        while (xx <= right && n[xx] != value) ++xx;
      }
    }
  }
}

void CopyRect(Bitmap24& target, PixelRect to, const Bitmap24& source, Point64 from) {
  CopyRectImpl<3>(target, to, source, from);
}

void CopyRect(GreyPlane& target, PixelRect to, const GreyPlane& source, Point64 from) {
  CopyRectImpl<1>(target, to, source, from);
}

}  // namespace qv
