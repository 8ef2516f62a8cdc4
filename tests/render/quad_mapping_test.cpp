#include "render/quad_mapping.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace qv {
namespace {

// A picture whose every pixel names its own position: red = x, green = y (low bytes), blue =
// the high bits of both, so a wrongly mapped pixel shows which source pixel it took.
Bitmap24 CoordinatePicture(int w, int h) {
  Bitmap24 p(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      p.setPixel(x, y, MakeColor(uint8_t(x), uint8_t(y), uint8_t((x >> 8) | ((y >> 8) << 4))));
  return p;
}
Point64 Decode(Color c) {
  return {int64_t(ColorR(c)) | (int64_t(ColorB(c) & 15) << 8),
          int64_t(ColorG(c)) | (int64_t(ColorB(c) >> 4) << 8)};
}

struct Quad {
  Point64 c1, c2, c3, c4;
};

Bitmap24 Map(const Quad& q, int bw, int bh, const Bitmap24& picture, EffectBox* box = nullptr) {
  Bitmap24 buffer(bw, bh);
  const EffectBox b = MapPictureIntoQuad(buffer, nullptr, picture, nullptr, q.c1, q.c2, q.c3, q.c4);
  if (box) *box = b;
  return buffer;
}

// The outline mask written out cell by cell over the whole bounding box: every edge stepped,
// then each row walked in from both ends up to its first outline cell.
std::vector<std::vector<char>> ReferenceMask(const Quad& q, Point64& min) {
  const Point64 c[4] = {q.c1, q.c2, q.c3, q.c4};
  min = {std::min({c[0].x, c[1].x, c[2].x, c[3].x}), std::min({c[0].y, c[1].y, c[2].y, c[3].y})};
  const Point64 max{std::max({c[0].x, c[1].x, c[2].x, c[3].x}),
                    std::max({c[0].y, c[1].y, c[2].y, c[3].y})};
  const int64_t w = max.x - min.x + 1, h = max.y - min.y + 1;
  std::vector<std::vector<char>> m(size_t(w), std::vector<char>(size_t(h), 1));
  for (int e = 0; e < 4 && w > 1; ++e) {
    const Point64 a{c[e].x - min.x, c[e].y - min.y};
    const Point64 b{c[(e + 1) % 4].x - min.x, c[(e + 1) % 4].y - min.y};
    if (a == b) {
      m[size_t(a.x)][size_t(a.y)] = 0;
      continue;
    }
    const int64_t dx = b.x - a.x, dy = b.y - a.y;
    const int64_t steps = std::max(std::abs(dx), std::abs(dy));
    for (int64_t i = 0; i <= steps; ++i)
      m[size_t(a.x + dx * i / steps)][size_t(a.y + dy * i / steps)] = 0;
  }
  if (w > 1) {
    for (int64_t y = 0; y < h; ++y) {
      for (int64_t x = 0; x < w && m[size_t(x)][size_t(y)] != 0; ++x) m[size_t(x)][size_t(y)] = 0;
      for (int64_t x = w - 1; x >= 0 && m[size_t(x)][size_t(y)] != 0; --x)
        m[size_t(x)][size_t(y)] = 0;
    }
  }
  return m;
}

TEST(QuadMapping, RectangleTakesTheExpectedPicturePixels) {
  const Quad q{{10, 10}, {110, 10}, {110, 60}, {10, 60}};
  EffectBox box;
  const Bitmap24 out = Map(q, 130, 80, CoordinatePicture(202, 52), &box);
  EXPECT_EQ(box, (EffectBox{{10, 10}, {110, 60}}));
  EXPECT_EQ(Decode(out.pixel(60, 35)), (Point64{101, 26}));
  EXPECT_EQ(Decode(out.pixel(11, 11)), (Point64{3, 2}));
  EXPECT_EQ(Decode(out.pixel(109, 59)), (Point64{199, 50}));
  for (int y = 0; y < 80; ++y)
    for (int x = 0; x < 130; ++x) {
      const bool inside = x > 10 && x < 110 && y > 10 && y < 60;
      EXPECT_EQ(out.pixel(x, y) != 0, inside) << x << "," << y;
    }
}

TEST(QuadMapping, TrapezoidUpright) {
  const Quad q{{0, 0}, {100, 0}, {75, 50}, {25, 50}};
  EXPECT_EQ(IntersectLines(q.c1, q.c4, q.c2, q.c3), (Point64{50, 100}));
  // The parallel through (50, 25) meets edge 1-4 at x = 12.5, rounded to even.
  EdgeLine edge14{false, LineThrough(q.c1, q.c4)};
  EXPECT_EQ(IntersectWithEdgeLine({50, 25}, {150, 25}, edge14, 0), (Point64{12, 25}));
  const Bitmap24 out = Map(q, 101, 51, CoordinatePicture(101, 51));
  EXPECT_EQ(Decode(out.pixel(50, 25)), (Point64{51, 25}));
  EXPECT_EQ(Decode(out.pixel(30, 10)), (Point64{29, 11}));
  EXPECT_EQ(Decode(out.pixel(70, 40)), (Point64{83, 40}));
}

TEST(QuadMapping, TrapezoidGivenFromTheShortEdgeIsDrawnUpsideDown) {
  const Quad q{{25, 50}, {75, 50}, {100, 0}, {0, 0}};
  const Bitmap24 out = Map(q, 101, 51, CoordinatePicture(101, 51));
  EXPECT_EQ(Decode(out.pixel(30, 10)), (Point64{29, 40}));
  EXPECT_EQ(Decode(out.pixel(70, 40)), (Point64{83, 11}));
}

TEST(QuadMapping, SmallAndDegenerateMasks) {
  struct Case {
    Quad q;
    int bw, bh;
    std::vector<Point64> drawn;  // every pixel drawn, row by row
  };
  std::vector<Point64> column, rect;
  for (int y = 0; y < 6; ++y) column.push_back({3, y});  // rows -4..12 clipped to the buffer
  for (int y = 1; y <= 2; ++y)
    for (int x = 1; x <= 3; ++x) rect.push_back({x, y});
  const Case cases[] = {
      {{{0, 0}, {4, 0}, {4, 3}, {0, 3}}, 8, 8, rect},
      {{{3, -4}, {3, 12}, {3, 2}, {3, 5}}, 6, 6, column},  // one mask column: no outline
      {{{0, 2}, {5, 2}, {3, 2}, {1, 2}}, 6, 6, {}},         // one mask row: all outline
      {{{-9, -9}, {-2, -9}, {-2, -1}, {-9, -1}}, 6, 6, {}}, // wholly outside
  };
  for (const Case& c : cases) {
    const Bitmap24 out = Map(c.q, c.bw, c.bh, CoordinatePicture(20, 20));
    std::vector<Point64> drawn;
    for (int y = 0; y < c.bh; ++y)
      for (int x = 0; x < c.bw; ++x)
        if (out.pixel(x, y) != 0) drawn.push_back({x, y});
    EXPECT_EQ(drawn, c.drawn) << "quad from (" << c.q.c1.x << "," << c.q.c1.y << ")";
  }
}

TEST(QuadMapping, TwoByTwoPictureGivesPixelOneOne) {
  Bitmap24 picture(2, 2);
  picture.setPixel(1, 1, MakeColor(9, 8, 7));
  const Bitmap24 out = Map({{2, 1}, {30, 4}, {25, 20}, {0, 18}}, 32, 24, picture);
  int drawn = 0;
  for (int y = 0; y < 24; ++y)
    for (int x = 0; x < 32; ++x)
      if (out.pixel(x, y) != 0) {
        EXPECT_EQ(out.pixel(x, y), MakeColor(9, 8, 7));
        ++drawn;
      }
  EXPECT_GT(drawn, 300);
}

TEST(QuadMapping, PictureSmallerThanTwoByTwoDrawsNothing) {
  for (const auto& size : {std::pair{1, 5}, std::pair{5, 1}, std::pair{0, 0}}) {
    Bitmap24 picture(size.first, size.second);
    picture.fill(MakeColor(255, 255, 255));
    EXPECT_EQ(Map({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, 12, 12, picture), Bitmap24(12, 12));
  }
}

TEST(QuadMapping, LineRoutines) {
  struct ParCase {
    Point64 a, b, c, d;
    bool parallel;
  };
  const ParCase par[] = {
      {{0, 0}, {0, 9}, {5, 1}, {5, 3}, true},    // both vertical
      {{0, 0}, {9, 0}, {5, 1}, {7, 1}, true},    // both horizontal
      {{0, 0}, {4, 2}, {1, 1}, {9, 5}, true},    // equal slopes
      {{0, 0}, {0, 10}, {5, 0}, {8, 10}, false}, // vertical and slanted
      {{0, 0}, {0, 10}, {5, 0}, {9, 0}, false},  // vertical and horizontal
      {{0, 0}, {4, 2}, {1, 1}, {9, 6}, false},
  };
  for (const ParCase& c : par) EXPECT_EQ(LinesParallel(c.a, c.b, c.c, c.d), c.parallel);

  struct MeetCase {
    Point64 a, b, c, d, meet;
  };
  const MeetCase meet[] = {
      {{0, 0}, {0, 10}, {5, 0}, {8, 10}, {0, -17}},  // AB vertical: y = 10/3 x - 50/3 at x = 0
      {{5, 0}, {8, 10}, {0, 0}, {0, 10}, {0, -17}},  // CD vertical
      {{0, 0}, {0, 10}, {5, 0}, {5, 10}, {0, 0}},    // both vertical: no meeting point
      {{0, 0}, {4, 2}, {1, 1}, {9, 5}, {0, 0}},      // parallel
      {{0, 0}, {10, 10}, {0, 10}, {10, 0}, {5, 5}},
      {{0, 0}, {3, 1}, {0, 2}, {3, 0}, {2, 1}},
      {{0, 0}, {1, 3}, {0, 5}, {5, 0}, {1, 4}},      // X = 1.25 -> 1, Y = 3.75 (not 3) -> 4
      {{0, 0}, {1, 1}, {0, 5}, {5, 0}, {2, 2}},      // X = Y = 2.5: ties to even
      {{0, 0}, {1, 1}, {0, 7}, {7, 0}, {4, 4}},      // 3.5 -> 4
  };
  for (const MeetCase& c : meet) EXPECT_EQ(IntersectLines(c.a, c.b, c.c, c.d), c.meet);

  Point64 p{50, -7};
  ClampPoint(p, 1, 1, 20, 30);
  EXPECT_EQ(p, (Point64{20, 1}));
  p = {5, 5};
  ClampPoint(p, 1, 1, 0, 0);  // a maximum below its minimum: the minimum wins
  EXPECT_EQ(p, (Point64{1, 1}));
  EXPECT_EQ(SafePointDistance({3, 4}, {3, 4}), 0.000001);
  EXPECT_EQ(SafePointDistance({0, 0}, {3, -4}), 5.0);
}

// Random quads, convex, concave and crossed, small enough for the cell-by-cell mask: the drawn
// pixels are exactly the reference mask's inside cells within the buffer, and every drawn pixel
// is the one the literal per-pixel mapping names.
TEST(QuadMapping, AgreesWithTheCellByCellMaskAndTheLiteralMapping) {
  std::mt19937 rng(1234);
  std::uniform_int_distribution<int> coord(-12, 60);
  const Bitmap24 picture = CoordinatePicture(37, 23);
  const int bw = 48, bh = 40;
  for (int n = 0; n < 400; ++n) {
    Quad q{{coord(rng), coord(rng)}, {coord(rng), coord(rng)}, {coord(rng), coord(rng)},
           {coord(rng), coord(rng)}};
    if (n % 5 == 0) q.c2.x = q.c1.x;  // vertical edges
    if (n % 7 == 0) q.c4.y = q.c3.y, q.c1.y = q.c2.y;  // a horizontal pair
    if (n % 11 == 0) q.c3 = q.c2;      // coinciding corners
    const Bitmap24 out = Map(q, bw, bh, picture);
    const QuadMapper mapper(picture, nullptr, q.c1, q.c2, q.c3, q.c4, bw, bh);
    Point64 min;
    const auto mask = ReferenceMask(q, min);
    for (int y = 0; y < bh; ++y)
      for (int x = 0; x < bw; ++x) {
        const int64_t mx = x - min.x, my = y - min.y;
        const bool inside = mx >= 0 && my >= 0 && mx < int64_t(mask.size()) &&
                            my < int64_t(mask[0].size()) && mask[size_t(mx)][size_t(my)];
        ASSERT_EQ(out.pixel(x, y) != 0, inside) << "quad " << n << " at " << x << "," << y;
        if (inside) {
          Point64 s = mapper.MapToSourcePixel(x, y);
          ClampPoint(s, 1, 1, picture.width() - 1, picture.height() - 1);
          ASSERT_EQ(Decode(out.pixel(x, y)), s) << "quad " << n << " at " << x << "," << y;
        }
      }
  }
}

TEST(QuadMapping, AlphaIsReadAtTheSamePositionAndBlackBeyondTheAlphaPicture) {
  const Bitmap24 picture = CoordinatePicture(40, 30);
  Bitmap24 alphaPicture = CoordinatePicture(20, 30);  // narrower than the picture
  Bitmap24 effect(50, 40), alpha(50, 40);
  const Point64 c1{2, 3}, c2{45, 1}, c3{47, 36}, c4{0, 38};
  MapPictureIntoQuad(effect, &alpha, picture, &alphaPicture, c1, c2, c3, c4);
  int inAlpha = 0, beyond = 0;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 50; ++x) {
      if (effect.pixel(x, y) == 0) {
        EXPECT_EQ(alpha.pixel(x, y), 0u);
        continue;
      }
      const Point64 s = Decode(effect.pixel(x, y));
      if (s.x < 20) {
        EXPECT_EQ(alpha.pixel(x, y), effect.pixel(x, y));
        ++inAlpha;
      } else {
        EXPECT_EQ(alpha.pixel(x, y), 0u);
        ++beyond;
      }
    }
  EXPECT_GT(inAlpha, 100);
  EXPECT_GT(beyond, 100);
}

// Corners far outside the buffer: only the rows and columns inside it cost anything, the
// products that would leave 32 bits saturate instead of wrapping (the sanitizers watch), and
// the pixels still follow the outline.
TEST(QuadMapping, FarCornersCostNothingAndStillFollowTheOutline) {
  const Bitmap24 picture = CoordinatePicture(64, 64);
  {
    const Quad q{{10, 10}, {100, 10}, {1000000, 1000000}, {10, 100}};
    EffectBox box;
    const Bitmap24 out = Map(q, 200, 150, picture, &box);
    EXPECT_EQ(box, (EffectBox{{10, 10}, {199, 149}}));
    EXPECT_EQ(out.pixel(10, 50), 0u);   // on edge 4-1
    EXPECT_EQ(out.pixel(50, 10), 0u);   // on edge 1-2
    EXPECT_NE(out.pixel(11, 11), 0u);
    EXPECT_NE(out.pixel(150, 140), 0u);  // between the long edges
    EXPECT_EQ(out.pixel(5, 5), 0u);
    const QuadMapper mapper(picture, nullptr, q.c1, q.c2, q.c3, q.c4, 200, 150);
    Point64 s = mapper.SourcePixel(150, 140);
    EXPECT_EQ(Decode(out.pixel(150, 140)), s);
  }
  {
    // Nearly parallel long edges: vanishing points far beyond 32 bits.
    const int64_t big = int64_t(1) << 40;
    const Quad q{{-big, -big}, {big, -big + 1}, {big, big}, {-big, big - 1}};
    const Bitmap24 out = Map(q, 64, 48, picture);
    for (int y = 0; y < 48; ++y)
      for (int x = 0; x < 64; ++x) ASSERT_NE(out.pixel(x, y), 0u) << x << "," << y;
  }
}

}  // namespace
}  // namespace qv
