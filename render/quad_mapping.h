#pragma once
// The image path of a render pass: a picture mapped into a quadrilateral through the vanishing
// points of its pairs of opposite edges (parallel projection for a parallel pair), sampled by
// nearest pixel, written only strictly inside the quad's outline.
//
// Coordinates are effect-buffer pixels. They are held in 64 bits: corners multiplied by the
// anti-aliasing factor, vanishing points of nearly parallel edges and the products that form a
// line's intercept can leave the 32-bit range. Such products saturate instead of wrapping; in the
// range where 32-bit arithmetic does not overflow every result is the same as with it. Corner
// coordinates may reach +-2^60 (corners of 32-bit frame points times any factor the buffers
// allow stay far below that).
#include <cstdint>
#include <vector>

#include "base/bitmap24.h"
#include "model/geometry.h"
#include "render/effect_box.h"

namespace qv {

// Both coordinates times the factor (saturating).
Point64 ScalePoint(Point64 p, int32_t factor);

// Euclidean distance as a double, never below 0.000001.
double SafePointDistance(Point64 a, Point64 b);

// Line AB parallel to line CD: both vertical, both horizontal, or neither vertical nor horizontal
// with equal (A.x - B.x) / (A.y - B.y) and (C.x - D.x) / (C.y - D.y).
bool LinesParallel(Point64 a, Point64 b, Point64 c, Point64 d);

// A non-vertical line y = m x + b through P and R (P.x != R.x).
struct SlopeLine {
  double m = 0;
  double b = 0;
};
SlopeLine LineThrough(Point64 p, Point64 r);

// Where line AB meets line CD, rounded: X rounded, Y from the unrounded X. Lines that do not
// meet (both vertical, or equal slopes) give (0, 0).
Point64 IntersectLines(Point64 a, Point64 b, Point64 c, Point64 d);

// An edge line through the quad's first corner: vertical, or given by slope and intercept.
struct EdgeLine {
  bool vertical = false;
  SlopeLine line;
};

// Whether edge 1-2 and edge 1-4 are vertical.
void FlagVerticalEdges(Point64 c1, Point64 c2, Point64 c4, bool& vertical12, bool& vertical14);

// Where the line through A and B meets the edge line (which passes through x = c1x when
// vertical); (0, 0) when they do not meet.
Point64 IntersectWithEdgeLine(Point64 a, Point64 b, const EdgeLine& edge, int64_t c1x);

// In this order: y to maxY when greater, x to maxX when greater, y to minY when smaller, x to
// minX when smaller (the minimum wins when a maximum lies below its minimum).
void ClampPoint(Point64& p, int64_t minX, int64_t minY, int64_t maxX, int64_t maxY);

// The cells strictly inside the outline C1-C2-C3-C4, kept per row for the rows of the quad's
// bounding box that lie inside a buffer of the given height. An edge is rasterised as the cells
// (A.x + (dx i) div steps, A.y + (dy i) div steps), i = 0..steps, steps = max(|dx|, |dy|); in a
// row, the inside is every cell between the leftmost and the rightmost outline cell that is not
// an outline cell itself. A bounding box one column wide has no outline: all its cells are
// inside. Outline positions outside the buffer are kept as numbers, so the cost follows the
// rows inside the buffer, not the size of the quad.
class QuadMask {
 public:
  QuadMask(Point64 c1, Point64 c2, Point64 c3, Point64 c4, int64_t bufferHeight);

  Point64 boxMin() const { return min_; }
  Point64 boxMax() const { return max_; }
  // Calls f(x0, x1) for each run of inside cells of row y (x1 excluded), left to right, limited
  // to columns lo..hi-1.
  template <typename F>
  void ForEachInsideRun(int64_t y, int64_t lo, int64_t hi, F&& f) const;

 private:
  struct Span {
    int64_t x0 = 0, x1 = 0;  // both included
  };
  struct Row {
    int count = 0;  // outline spans in this row
    Span spans[4];  // sorted by x0
  };
  Point64 min_, max_;
  bool oneColumn_ = false;
  int64_t firstRow_ = 0;  // the row of rows_[0]
  std::vector<Row> rows_;
};

// A prepared picture mapping: the corners put into working order with their picture corners,
// the parallel pairs, vanishing points, edge lines and lengths, computed once per pass.
class QuadMapper {
 public:
  // `picture` and `alphaPicture` (may be null) must outlive the mapper. The effect buffer the
  // mapper draws into is bufferWidth x bufferHeight.
  QuadMapper(const Bitmap24& picture, const Bitmap24* alphaPicture, Point64 c1, Point64 c2,
             Point64 c3, Point64 c4, int64_t bufferWidth, int64_t bufferHeight);

  // False when the picture is smaller than 2 x 2: nothing can be sampled and nothing is drawn.
  bool drawable() const { return drawable_; }
  // The corners' bounding box clamped to the buffer.
  EffectBox effectBox() const { return box_; }

  // The picture pixel (before the clamp into the picture) that buffer pixel (x, y) shows.
  Point64 MapToSourcePixel(int64_t x, int64_t y) const;
  // The same, clamped into columns 1..width - 1 and rows 1..height - 1 of the picture.
  Point64 SourcePixel(int64_t x, int64_t y) const;

  // Draws the buffer rows y0..y1-1, columns x0..x1-1 (both clipped to the buffer) into rows of
  // pixels: buffer pixel (x, y) is at effect + (y - y0) * stride + (x - x0) * 3, likewise for
  // alpha (may be null when no alpha is drawn). Only pixels strictly inside the quad are
  // written. Alpha pixels whose source position lies outside the alpha picture (or that have no
  // alpha picture) become black.
  void DrawRows(int64_t y0, int64_t y1, int64_t x0, int64_t x1, uint8_t* effect, uint8_t* alpha,
                ptrdiff_t stride) const;

 private:
  const Bitmap24& picture_;
  const Bitmap24* alpha_;
  bool drawable_ = false;
  int64_t bufferWidth_, bufferHeight_;
  QuadMask mask_;
  EffectBox box_;
  Point64 c1_, c2_, c3_, c4_;
  Point64 s1_, s2_, s3_, s4_;
  bool par12_ = false, par14_ = false;
  EdgeLine edge12_, edge14_;
  Point64 v1_, v2_;
  double len12_ = 0, len14_ = 0;
  bool fast_ = false;  // every product of the per-pixel lines is exact in doubles
};

// The whole image path onto full-size buffers (both black beforehand; `alphaBuffer` may be null
// when no alpha is used): maps `picture` into the quad, `alphaPicture` into the alpha buffer at
// the same source positions, and returns the effect box. A picture smaller than 2 x 2 draws
// nothing.
EffectBox MapPictureIntoQuad(Bitmap24& effectBuffer, Bitmap24* alphaBuffer, const Bitmap24& picture,
                             const Bitmap24* alphaPicture, Point64 c1, Point64 c2, Point64 c3,
                             Point64 c4);

// ---------------------------------------------------------------------------------------------

template <typename F>
void QuadMask::ForEachInsideRun(int64_t y, int64_t lo, int64_t hi, F&& f) const {
  if (lo < min_.x) lo = min_.x;
  if (hi - 1 > max_.x) hi = max_.x + 1;  // hi is a buffer bound, so no overflow here
  const int64_t index = y - firstRow_;
  if (lo >= hi || index < 0 || index >= int64_t(rows_.size())) return;
  if (oneColumn_) {
    f(lo, hi);
    return;
  }
  const Row& row = rows_[size_t(index)];
  if (row.count == 0) return;
  int64_t rightmost = row.spans[0].x1;
  for (int i = 1; i < row.count; ++i)
    if (row.spans[i].x1 > rightmost) rightmost = row.spans[i].x1;
  // Between consecutive outline spans (they may overlap), up to the rightmost outline cell.
  int64_t from = row.spans[0].x1 + 1;
  for (int i = 1; i <= row.count; ++i) {
    const int64_t to = i < row.count ? row.spans[i].x0 : rightmost;
    const int64_t a = from > lo ? from : lo, b = to < hi ? to : hi;
    if (a < b) f(a, b);
    if (i < row.count && row.spans[i].x1 + 1 > from) from = row.spans[i].x1 + 1;
  }
}

}  // namespace qv
