#include "render/canvas.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "ideal_shape.h"
#include "render/glow_shape.h"
#include "test_pictures.h"

namespace qv {
namespace {

using testing::IdealOutline;

// Inside the ideal shape every pixel is white, except that a flood-filled shape may keep pockets
// that the pen closes off in acute corners (up to `pockets` from the outline); farther than
// `limit` outside it (the pen's reach plus what following a curve by chords may add) every pixel
// is black.
::testing::AssertionResult MatchesIdeal(const GreyPlane& plane, const IdealOutline& ideal,
                                        double limit, double pockets = 0) {
  double x0, y0, x1, y1;
  ideal.bounds(x0, y0, x1, y1);
  for (int y = 0; y < plane.height(); ++y)
    for (int x = 0; x < plane.width(); ++x) {
      const uint8_t v = plane.at(x, y);
      if (x < x0 - 3 || x > x1 + 3 || y < y0 - 3 || y > y1 + 3) {
        if (v != 0) return ::testing::AssertionFailure() << "far pixel (" << x << ", " << y << ") painted";
        continue;
      }
      const bool in = ideal.inside(x, y);
      const double d = ideal.distance(x, y);
      if (((in && d > pockets) || d < 0.9) && v != 255)
        return ::testing::AssertionFailure() << "inside pixel (" << x << ", " << y << ") is " << int(v);
      if (!in && d > limit && v != 0)
        return ::testing::AssertionFailure()
               << "pixel (" << x << ", " << y << ") " << d << " outside is " << int(v);
    }
  return ::testing::AssertionSuccess();
}

IdealOutline PolygonOutline(const Point64* p, int count) {
  IdealOutline o;
  for (int i = 0; i < count; ++i) o.lineTo(p[i]);
  return o;
}

// The closed outline the glow shape draws for rounded ends: side 1, end 2, side 2, end 1.
IdealOutline RoundedOutline(const GlowOutline& g) {
  IdealOutline o;
  o.lineTo(g.side1[0]);
  o.lineTo(g.side1[1]);
  o.bezierTo(g.end2[3], g.end2[2], g.end2[1], g.end2[0]);
  o.lineTo(g.side2[1]);
  o.bezierTo(g.end1[3], g.end1[2], g.end1[1], g.end1[0]);
  return o;
}

struct Blade {
  Point64 c1, c2, c3, c4;
};

// A two-point blade well inside a w x h picture: corners 1 and 2 across the first point,
// 3 and 4 across the second, longer than it is wide.
Blade RandomBlade(std::mt19937& rng, int w, int h) {
  std::uniform_real_distribution<double> px(26, w - 26), py(26, h - 26), width(3, 12);
  for (;;) {
    const double ax = px(rng), ay = py(rng), bx = px(rng), by = py(rng);
    const double w1 = width(rng), w2 = width(rng);
    const double len = std::hypot(bx - ax, by - ay);
    if (len < 3 * std::max(w1, w2) + 4) continue;
    const double vx = -(by - ay) / len, vy = (bx - ax) / len;
    auto pt = [](double x, double y) { return Point64{std::lround(x), std::lround(y)}; };
    return {pt(ax + vx * w1, ay + vy * w1), pt(ax - vx * w1, ay - vy * w1),
            pt(bx - vx * w2, by - vy * w2), pt(bx + vx * w2, by + vy * w2)};
  }
}

TEST(FillRect, PaintsTheRectangleClippedWithRightAndBottomExcluded) {
  Bitmap24 picture(6, 4);
  FillRect(picture, {-3, 1, 2, 9}, MakeColor(10, 20, 30));
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 6; ++x)
      EXPECT_EQ(picture.pixel(x, y), (x < 2 && y >= 1) ? MakeColor(10, 20, 30) : 0u) << x << "," << y;
  EXPECT_EQ(picture.row(1)[0], 30);  // blue first
  EXPECT_EQ(picture.row(1)[2], 10);

  GreyPlane plane(5, 5);
  FillRect(plane, {1, 1, 4, 3}, 9);
  FillRect(plane, {3, 3, 3, 9}, 9);  // empty
  int painted = 0;
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 5; ++x) painted += plane.at(x, y) == 9;
  EXPECT_EQ(painted, 6);
  EXPECT_EQ(plane.at(3, 2), 9);
}

TEST(CopyRect, EdgeRules) {
  // Source: pixel (x, y) has red x + 1, green y + 1.
  Bitmap24 source(4, 3);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) source.setPixel(x, y, MakeColor(uint8_t(x + 1), uint8_t(y + 1), 0));
  struct Case {
    const char* what;
    PixelRect to;
    Point64 from;
  };
  const Case cases[] = {
      {"inside", {1, 1, 3, 3}, {2, 0}},
      {"source partly outside: black", {0, 0, 5, 4}, {-1, -1}},
      {"target partly outside: dropped", {-2, -1, 3, 2}, {0, 0}},
      {"source wholly outside", {0, 0, 2, 2}, {10, 10}},
      {"empty", {2, 2, 2, 4}, {0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bitmap24 target(5, 4);
    target.fill(0xABCDEF);
    CopyRect(target, c.to, source, c.from);
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 5; ++x) {
        Color expected = 0xABCDEF;
        if (x >= c.to.left && x < c.to.right && y >= c.to.top && y < c.to.bottom) {
          const int64_t sx = c.from.x + (x - c.to.left), sy = c.from.y + (y - c.to.top);
          expected = (sx >= 0 && sy >= 0 && sx < 4 && sy < 3) ? source.pixel(int(sx), int(sy)) : 0;
        }
        EXPECT_EQ(target.pixel(x, y), expected) << x << "," << y;
      }
  }
  // Overlapping copy within one picture reads the picture as it was.
  Bitmap24 same = source;
  CopyRect(same, {1, 0, 4, 3}, same, {0, 0});
  for (int y = 0; y < 3; ++y)
    for (int x = 1; x < 4; ++x) EXPECT_EQ(same.pixel(x, y), source.pixel(x - 1, y));

  GreyPlane g(3, 3), h(3, 3);
  g.fill(7);
  CopyRect(h, {1, 1, 4, 4}, g, {2, 2});
  EXPECT_EQ(h.at(0, 0), 0);
  EXPECT_EQ(h.at(1, 1), 7);  // from (2, 2)
  EXPECT_EQ(h.at(2, 1), 0);  // from (3, 2), outside the source
}

TEST(DrawLine, TwoPixelPenFollowsTheSegmentFromEitherEnd) {
  struct Case {
    Point64 a, b;
  };
  const Case cases[] = {
      {{3, 4}, {30, 4}},   {{5, 2}, {5, 25}},   {{2, 2}, {28, 28}}, {{30, 3}, {4, 20}},
      {{6, 27}, {11, 1}},  {{15, 15}, {15, 15}}, {{-40, 10}, {50, 17}}, {{12, 12}, {14, 13}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.a.x << "," << c.a.y << " -> " << c.b.x << "," << c.b.y);
    GreyPlane forward(32, 30), backward(32, 30);
    WrittenBox box;
    DrawLine(forward, c.a, c.b, 255, &box);
    DrawLine(backward, c.b, c.a, 255);
    EXPECT_EQ(forward, backward);
    IdealOutline segment;
    segment.lineTo(c.a);
    segment.lineTo(c.b);
    // The round pen of width 2: exactly the pixels within distance 1 of the segment.
    int minX = 99, minY = 99, maxX = -1, maxY = -1;
    for (int y = 0; y < 30; ++y)
      for (int x = 0; x < 32; ++x) {
        const double d = segment.distance(x, y);
        if (d < 0.999) {
          EXPECT_EQ(forward.at(x, y), 255) << x << "," << y;
        }
        if (d > 1.001) {
          EXPECT_EQ(forward.at(x, y), 0) << x << "," << y;
        }
        if (forward.at(x, y)) {
          minX = std::min(minX, x), maxX = std::max(maxX, x);
          minY = std::min(minY, y), maxY = std::max(maxY, y);
        }
      }
    ASSERT_TRUE(box.any);
    EXPECT_EQ(box.minX, minX);
    EXPECT_EQ(box.minY, minY);
    EXPECT_EQ(box.maxX, maxX);
    EXPECT_EQ(box.maxY, maxY);
  }
}

TEST(DrawLine, FarEndsGiveTheSamePixelsAsNearOnes) {
  // y = x + 5 and y = (x - 3) / 2: the same lines from far outside and from just outside.
  const int64_t far = int64_t(1) << 35;
  GreyPlane a(40, 30), b(40, 30);
  DrawLine(a, {-far, -far + 5}, {far, far + 5}, 255);
  DrawLine(b, {-10, -5}, {50, 55}, 255);
  EXPECT_EQ(a, b);
  GreyPlane c(40, 30), d(40, 30);
  DrawLine(c, {3 - 2 * far, -far}, {3 + 2 * far, far}, 255);
  DrawLine(d, {-17, -10}, {63, 30}, 255);
  EXPECT_EQ(c, d);
  GreyPlane e(40, 30);
  DrawLine(e, {-far, -far}, {-far + 3, far}, 255);  // wholly outside
  EXPECT_EQ(e, GreyPlane(40, 30));
}

TEST(DrawPolygon, RandomQuadsAreFilledAndOutlinedWithinTwoPixels) {
  std::mt19937 rng(5);
  std::uniform_int_distribution<int> px(-8, 48), py(-8, 40);
  for (int i = 0; i < 40; ++i) {
    Point64 q[4];
    for (Point64& p : q) p = {px(rng), py(rng)};  // any quad: concave, crossed, clipped
    SCOPED_TRACE(::testing::Message() << "quad " << q[0].x << "," << q[0].y << " " << q[1].x << ","
                                      << q[1].y << " " << q[2].x << "," << q[2].y << " " << q[3].x
                                      << "," << q[3].y);
    GreyPlane plane(40, 32);
    DrawPolygon(plane, q, 4, 255);
    EXPECT_TRUE(MatchesIdeal(plane, PolygonOutline(q, 4), 1.001));
  }
}

TEST(DrawBezier, StartsAndEndsOnItsPointsAndFollowsTheCurve) {
  struct Case {
    Point64 p[4];
  };
  const Case cases[] = {
      {{{50, 40}, {40, 50}, {40, 50}, {50, 60}}},  // a rounded end of Roundness 2
      {{{5, 5}, {60, 5}, {5, 50}, {60, 50}}},      // S-shaped
      {{{10, 40}, {70, -30}, {-10, -30}, {60, 40}}},  // looping, partly outside
      {{{30, 30}, {30, 30}, {30, 30}, {30, 30}}},
  };
  for (const Case& c : cases) {
    GreyPlane plane(64, 64);
    DrawBezier(plane, c.p, 255);
    IdealOutline curve;
    curve.lineTo(c.p[0]);
    curve.bezierTo(c.p[0], c.p[1], c.p[2], c.p[3], 400);
    for (int i = int(curve.points.size()) - 2; i > 0; --i) curve.points.push_back(curve.points[size_t(i)]);
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 64; ++x) {
        const double d = curve.distance(x, y);
        if (d <= 0.9) {
          EXPECT_EQ(plane.at(x, y), 255) << x << "," << y;
        }
        if (d > 1.1) {
          EXPECT_EQ(plane.at(x, y), 0) << x << "," << y;
        }
      }
    EXPECT_EQ(plane.at(int(c.p[0].x), int(c.p[0].y)), 255);
    EXPECT_EQ(plane.at(int(c.p[3].x), int(c.p[3].y)), 255);
  }
  // Roundness 2 on the edge (50, 40)-(50, 60) bulges 7.5 pixels to x = 42.5: with the pen's
  // reach of 1, row 50 starts at 42.
  GreyPlane end(64, 64);
  DrawBezier(end, cases[0].p, 255);
  int left = 0;
  while (end.at(left, 50) == 0) ++left;
  EXPECT_EQ(left, 42);
}

TEST(DrawBezier, FarControlPointsAreClippedWithoutOverflow) {
  // A straight curve along y = 10 whose points lie far outside on both sides.
  const int64_t far = int64_t(1) << 38;
  const Point64 p[4] = {{-far, 10}, {-far / 3, 10}, {far / 3, 10}, {far, 10}};
  GreyPlane plane(50, 20);
  DrawBezier(plane, p, 255);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 50; ++x) EXPECT_EQ(plane.at(x, y), (y >= 9 && y <= 11) ? 255 : 0) << x << "," << y;
}

TEST(FloodFill, FillsTheFourConnectedRegionUpToTheBorder) {
  // 0 free, 1 border. The region of the seed at (1, 1) is closed by a wall that has a diagonal
  // step: a 4-connected fill does not slip through it.
  const char* rows[] = {
      "..1.....",
      "..1.....",
      "...1....",
      "...1....",
      "1111....",
      "........",
  };
  auto make = [&] {
    GreyPlane p(8, 6);
    for (int y = 0; y < 6; ++y)
      for (int x = 0; x < 8; ++x) p.set(x, y, rows[y][x] == '1' ? 255 : 17);
    return p;
  };
  {
    GreyPlane p = make();
    WrittenBox box;
    FloodFill(p, {1, 1}, 255, &box);
    for (int y = 0; y < 6; ++y)
      for (int x = 0; x < 8; ++x) {
        const bool region = (y < 2 && x < 2) || (y >= 2 && y < 4 && x < 3);
        EXPECT_EQ(p.at(x, y), (region || rows[y][x] == '1') ? 255 : 17) << x << "," << y;
      }
    ASSERT_TRUE(box.any);
    EXPECT_EQ(box.minX, 0);
    EXPECT_EQ(box.maxX, 2);
    EXPECT_EQ(box.maxY, 3);
  }
  {
    GreyPlane p = make();
    FloodFill(p, {7, 5}, 255);  // the outer region, reaching round the wall's end
    for (int y = 0; y < 6; ++y)
      for (int x = 0; x < 8; ++x) {
        const bool inner = (y < 2 && x < 2) || (y >= 2 && y < 4 && x < 3);
        EXPECT_EQ(p.at(x, y), inner ? 17 : 255) << x << "," << y;
      }
  }
  for (Point64 seed : {Point64{2, 0}, Point64{-1, 3}, Point64{8, 0}, Point64{0, 6}}) {
    GreyPlane p = make();
    WrittenBox box;
    FloodFill(p, seed, 255, &box);  // on the border, or outside: nothing
    EXPECT_EQ(p, make());
    EXPECT_FALSE(box.any);
  }
}

TEST(GlowOutline, RoundedOutlinesAreClosedAndFilledWithinTwoPixels) {
  std::mt19937 rng(11);
  std::uniform_int_distribution<int> roundness(2, 8);
  for (int i = 0; i < 40; ++i) {
    const Blade b = RandomBlade(rng, 110, 90);
    const bool quadMode = i % 2 == 1;
    const GlowOutline g = PlanGlowOutline(b.c1, b.c2, b.c3, b.c4, roundness(rng), quadMode);
    SCOPED_TRACE(::testing::Message() << "blade " << i << " quad mode " << quadMode);
    const IdealOutline ideal = RoundedOutline(g);

    // Closed: a fill from outside does not get in.
    GreyPlane outline(110, 90);
    const Point64 e1[4] = {g.end1[0], g.end1[1], g.end1[2], g.end1[3]};
    const Point64 e2[4] = {g.end2[0], g.end2[1], g.end2[2], g.end2[3]};
    DrawBezier(outline, e1, 255);
    DrawBezier(outline, e2, 255);
    DrawLine(outline, g.side1[0], g.side1[1], 255);
    DrawLine(outline, g.side2[0], g.side2[1], 255);
    FloodFill(outline, {0, 0}, 255);
    for (int y = 0; y < 90; ++y)
      for (int x = 0; x < 110; ++x)
        if (ideal.inside(x, y) && ideal.distance(x, y) > 1.1) {
          ASSERT_EQ(outline.at(x, y), 0) << "leak at " << x << "," << y;
        }

    // Filled from the seed: white inside, black beyond the pen outside, through the corners.
    GreyPlane shape(110, 90);
    const WrittenBox box = DrawGlowOutline(shape, g);
    EXPECT_TRUE(MatchesIdeal(shape, ideal, 1.1, 2.1));
    for (Point64 c : {b.c1, b.c2, b.c3, b.c4}) EXPECT_EQ(shape.at(int(c.x), int(c.y)), 255);
    // The written box is the box of the white pixels.
    int minX = 999, maxX = -1, minY = 999, maxY = -1;
    for (int y = 0; y < 90; ++y)
      for (int x = 0; x < 110; ++x)
        if (shape.at(x, y)) {
          minX = std::min(minX, x), maxX = std::max(maxX, x);
          minY = std::min(minY, y), maxY = std::max(maxY, y);
        }
    EXPECT_EQ(box.minX, minX);
    EXPECT_EQ(box.maxX, maxX);
    EXPECT_EQ(box.minY, minY);
    EXPECT_EQ(box.maxY, maxY);
  }
}

TEST(GlowOutline, PlainQuadsOfBladesAreFilledWithinTwoPixels) {
  std::mt19937 rng(12);
  for (int i = 0; i < 20; ++i) {
    const Blade b = RandomBlade(rng, 100, 80);
    const GlowOutline g = PlanGlowOutline(b.c1, b.c2, b.c3, b.c4, i % 3 - 1, i % 2 == 0);
    ASSERT_FALSE(g.rounded);
    GreyPlane shape(100, 80);
    DrawGlowOutline(shape, g);
    EXPECT_TRUE(MatchesIdeal(shape, PolygonOutline(g.polygon.data(), 4), 1.001)) << "blade " << i;
  }
}

}  // namespace
}  // namespace qv
