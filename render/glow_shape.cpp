#include "render/glow_shape.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "base/rounding.h"
#include "render/blur.h"
#include "render/parallel.h"

namespace qv {
namespace {

using Wide = __int128;

// Integer division truncating toward zero, as wide as the products of the rounded end need.
int64_t Div(Wide a, int32_t d) { return int64_t(a / d); }

int32_t ClampInto(int64_t v, int64_t limit) {  // into 0..limit - 1
  return int32_t(std::min<int64_t>(std::max<int64_t>(v, 0), limit - 1));
}

}  // namespace

void MakeRoundCap(Point64 a, Point64 b, int32_t d, tpontok& points) {
  if (d == 0) Raise(kDivisionByZero);
  const Wide dx = Wide(b.x) - a.x, dy = Wide(b.y) - a.y;
  points.assign(4, Point64{});
  points[0] = a;
  points[1] = {a.x + Div(dx - dy, d), a.y + Div(dy + dx, d)};
  points[2] = {a.x + Div(Wide(d - int64_t(1)) * dx - dy, d),
               a.y + Div(Wide(d - int64_t(1)) * dy + dx, d)};
  points[3] = b;
}

GlowOutline PlanGlowOutline(Point64 c1, Point64 c2, Point64 c3, Point64 c4, int32_t roundness,
                            bool quadMode) {
  GlowOutline o;
  o.polygon = {c1, c2, c3, c4};
  if (roundness < 2) return o;
  o.rounded = true;
  Point64 p0 = c1, p1 = c2, p2 = c3, p3 = c4;
  if (!quadMode) {
    std::swap(p0, p1);
    std::swap(p2, p3);
  }
  MakeRoundCap(p1, p0, roundness, o.end1);
  MakeRoundCap(p3, p2, roundness, o.end2);
  o.side1 = {p1, p2};
  o.side2 = {p3, p0};
  o.seed = {(p0.x + p1.x + p2.x + p3.x) / 4, (p0.y + p1.y + p2.y + p3.y) / 4};
  return o;
}

WrittenBox DrawGlowOutline(GreyPlane& alpha, const GlowOutline& outline) {
  WrittenBox written;
  if (!outline.rounded) {
    DrawPolygon(alpha, outline.polygon.data(), 4, 255, &written);
    return written;
  }
  const Point64 end1[4] = {outline.end1[0], outline.end1[1], outline.end1[2], outline.end1[3]};
  const Point64 end2[4] = {outline.end2[0], outline.end2[1], outline.end2[2], outline.end2[3]};
  DrawBezier(alpha, end1, 255, &written);
  DrawBezier(alpha, end2, 255, &written);
  DrawLine(alpha, outline.side1[0], outline.side1[1], 255, &written);
  DrawLine(alpha, outline.side2[0], outline.side2[1], 255, &written);
  FloodFill(alpha, outline.seed, 255, &written);
  return written;
}

EffectBox BlurGlowShape(GreyPlane& alpha, const WrittenBox& shape, int32_t blur) {
  const int64_t w = alpha.width(), h = alpha.height();
  int64_t x0 = 0, y0 = 0, x1 = w - 1, y1 = h - 1;
  if (shape.any) x0 = shape.minX, y0 = shape.minY, x1 = shape.maxX, y1 = shape.maxY;
  // The margins; 64-bit so that no Blur overflows. A negative Blur has none.
  const int64_t margin = std::max<int32_t>(blur, 0);
  const int64_t minX = x0 - margin, minY = y0 - margin, maxX = x1 + margin, maxY = y1 + margin;
  // Blurring the region inside a black margin of Blur pixels gives, on the region, the blur of
  // the region with black all round; outside the buffer the region is black too. So the blur
  // runs on the region clipped to the buffer, and only near the shape, which is all that can
  // be non-black there. Nothing to do for a black buffer.
  if (shape.any) {
    const PixelRect region{minX, minY, maxX, maxY};  // far column and row excluded
    const PixelRect support{x0, y0, x1 + 1, y1 + 1};
    BlurPlaneRegion(alpha, region, support, BuildBlurKernel(float(blur)));
  }
  return {{ClampInto(minX, w), ClampInto(minY, h)}, {ClampInto(maxX, w), ClampInto(maxY, h)}};
}

namespace {

// Whole-buffer writes, shared out by bands of rows: at large anti-aliasing factors the buffers
// hold a hundred megabytes, more than one core can write in good time. A core writes about 16
// bytes a nanosecond.
int64_t RowBand(int64_t rowBytes) { return GrainForCost(rowBytes / 16 + 1); }

void FillInBands(Bitmap24& picture, Color color) {
  ParallelFor(picture.height(), RowBand(picture.stride()), [&](int64_t y0, int64_t y1) {
    FillRect(picture, {0, y0, picture.width(), y1}, color);
  });
}

template <typename Picture>
void ClearInBands(Picture& picture) {
  const size_t rowBytes = size_t(picture.stride());
  ParallelFor(picture.height(), RowBand(picture.stride()), [&](int64_t y0, int64_t y1) {
    std::memset(picture.row(int(y0)), 0, rowBytes * size_t(y1 - y0));
  });
}

}  // namespace

EffectBox DrawGlowShape(Bitmap24& effect, GreyPlane& alpha, Point64 c1, Point64 c2, Point64 c3,
                        Point64 c4, Color color, int32_t blur, int32_t roundness, bool quadMode) {
  const int w = effect.width(), h = effect.height();
  if (alpha.width() != w || alpha.height() != h)
    alpha.setSize(w, h);
  else
    ClearInBands(alpha);
  FillInBands(effect, color);
  const WrittenBox shape =
      DrawGlowOutline(alpha, PlanGlowOutline(c1, c2, c3, c4, roundness, quadMode));
  return BlurGlowShape(alpha, shape, blur);
}

EffectBox DrawGlowShape(Bitmap24& effect, Bitmap24& alpha, Point64 c1, Point64 c2, Point64 c3,
                        Point64 c4, Color color, int32_t blur, int32_t roundness, bool quadMode) {
  GreyPlane grey;
  const EffectBox box =
      DrawGlowShape(effect, grey, c1, c2, c3, c4, color, blur, roundness, quadMode);
  if (alpha.width() != effect.width() || alpha.height() != effect.height())
    alpha.setSize(effect.width(), effect.height());
  else
    ClearInBands(alpha);
  // Every non-black pixel lies inside the effect box.
  ParallelFor(int64_t(box.max.y) - box.min.y + 1, RowBand(alpha.stride()), [&](int64_t r0, int64_t r1) {
    ExpandGreyRect(grey, alpha, box.min.x, int(box.min.y + r0), box.max.x + 1, int(box.min.y + r1));
  });
  return box;
}

}  // namespace qv
