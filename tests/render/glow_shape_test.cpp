#include "render/glow_shape.h"

#include <gtest/gtest.h>

#include <climits>
#include <random>
#include <vector>

#include "base/error.h"
#include "reference.h"
#include "render/blur.h"
#include "test_pictures.h"

namespace qv {
namespace {

using testing::GreyToBitmap;
using testing::SamePixels;

TEST(MakeRoundCap, ControlPointsTruncateTowardZero) {
  struct Case {
    Point64 a, b;
    int32_t d;
    Point64 c1, c2;
  };
  const Case cases[] = {
      {{50, 40}, {50, 60}, 5, {46, 44}, {46, 56}},
      {{150, 60}, {150, 40}, 5, {154, 56}, {154, 44}},
      {{50, 60}, {50, 40}, 5, {54, 56}, {54, 44}},
      {{150, 40}, {150, 60}, 5, {146, 44}, {146, 56}},
      {{0, 0}, {-7, 0}, 3, {-2, -2}, {-4, -2}},  // toward minus infinity would be (-3,-3), (-5,-3)
      {{50, 40}, {50, 60}, 2, {40, 50}, {40, 50}},  // D 2: the control points coincide
      {{3, 3}, {3, 3}, 4, {3, 3}, {3, 3}},
      // (D - 1) * dx needs 64 bits.
      {{INT32_MIN, INT32_MIN}, {INT32_MAX, INT32_MAX}, INT32_MAX, {INT32_MIN, INT32_MIN + 4},
       {int64_t(INT32_MIN) + 4294967290, INT32_MAX}},
  };
  for (const Case& c : cases) {
    tpontok points = {{9, 9}};
    MakeRoundCap(c.a, c.b, c.d, points);
    ASSERT_EQ(points.size(), 4u);
    EXPECT_EQ(points[0], c.a);
    EXPECT_EQ(points[1], c.c1) << points[1].x << "," << points[1].y;
    EXPECT_EQ(points[2], c.c2) << points[2].x << "," << points[2].y;
    EXPECT_EQ(points[3], c.b);
  }
  tpontok points;
  EXPECT_THROW(MakeRoundCap({0, 0}, {1, 1}, 0, points), Error);
}

TEST(PlanGlowOutline, RoundedEndsAndSeedOfATwoPointBlade) {
  // Blade along y = 50 from x = 50 to 150, half width 10, Roundness 5.
  const Point64 c1{50, 40}, c2{50, 60}, c3{150, 60}, c4{150, 40};
  const tpontok outward1 = {{50, 40}, {46, 44}, {46, 56}, {50, 60}};
  const tpontok outward2 = {{150, 60}, {154, 56}, {154, 44}, {150, 40}};
  const tpontok inward1 = {{50, 60}, {54, 56}, {54, 44}, {50, 40}};
  const tpontok inward2 = {{150, 40}, {146, 44}, {146, 56}, {150, 60}};

  const GlowOutline two = PlanGlowOutline(c1, c2, c3, c4, 5, false);
  ASSERT_TRUE(two.rounded);
  EXPECT_EQ(two.end1, outward1);
  EXPECT_EQ(two.end2, outward2);
  EXPECT_EQ(two.seed, (Point64{100, 50}));
  EXPECT_EQ(two.side1[0], c1);  // p1 to p2 ...
  EXPECT_EQ(two.side1[1], c4);
  EXPECT_EQ(two.side2[0], c3);  // ... and p3 to p0
  EXPECT_EQ(two.side2[1], c2);

  const GlowOutline four = PlanGlowOutline(c1, c2, c3, c4, 5, true);
  ASSERT_TRUE(four.rounded);
  EXPECT_EQ(four.end1, inward1);
  EXPECT_EQ(four.end2, inward2);
  EXPECT_EQ(four.seed, (Point64{100, 50}));

  // The ends bulge away from the middle in one case and toward it in the other.
  GreyPlane outward(200, 100), inward(200, 100);
  DrawGlowOutline(outward, two);
  DrawGlowOutline(inward, four);
  // Control points 4 pixels off the edge: the ends bulge 3 pixels, to x = 47 and x = 53.
  EXPECT_EQ(outward.at(47, 50), 255);
  EXPECT_EQ(outward.at(45, 50), 0);
  EXPECT_EQ(outward.at(100, 50), 255);
  EXPECT_EQ(inward.at(48, 50), 0);
  EXPECT_EQ(inward.at(51, 50), 0);
  EXPECT_EQ(inward.at(56, 50), 255);
  EXPECT_EQ(inward.at(100, 50), 255);

  for (int32_t r : {1, 0, -4, INT32_MIN}) {
    const GlowOutline plain = PlanGlowOutline(c1, c2, c3, c4, r, false);
    EXPECT_FALSE(plain.rounded);
    EXPECT_EQ(plain.polygon[0], c1);  // the given order, not the exchanged one
    EXPECT_EQ(plain.polygon[1], c2);
    EXPECT_EQ(plain.polygon[2], c3);
    EXPECT_EQ(plain.polygon[3], c4);
  }
}

TEST(DrawGlowOutline, SeedOutsideTheOutlineWhitensTheOutside) {
  // A dart whose notch reaches past the corners' mean: the seed (21, 25) lies in the notch,
  // outside the outline, so the fill whitens everything outside and leaves the inside black.
  const GlowOutline g = PlanGlowOutline({10, 10}, {40, 25}, {10, 40}, {25, 25}, 10, true);
  ASSERT_EQ(g.seed, (Point64{21, 25}));
  GreyPlane plane(60, 50);
  DrawGlowOutline(plane, g);
  for (Point64 p : {Point64{21, 25}, Point64{0, 0}, Point64{59, 49}, Point64{50, 25}})
    EXPECT_EQ(plane.at(int(p.x), int(p.y)), 255) << p.x << "," << p.y;
  for (Point64 p : {Point64{30, 25}, Point64{25, 20}, Point64{22, 30}})
    EXPECT_EQ(plane.at(int(p.x), int(p.y)), 0) << p.x << "," << p.y;
}

// The fast glow path against the literal one: the same outline, then the box, the margins, the
// temporary picture and the blur written out step by step.
struct GlowCase {
  int width, height;
  Point64 c1, c2, c3, c4;
  int32_t blur, roundness;
  bool quadMode;
};

void ExpectSameAsReference(const GlowCase& c) {
  SCOPED_TRACE(::testing::Message() << c.width << "x" << c.height << " corners " << c.c1.x << ","
                                    << c.c1.y << " " << c.c2.x << "," << c.c2.y << " " << c.c3.x
                                    << "," << c.c3.y << " " << c.c4.x << "," << c.c4.y << " blur "
                                    << c.blur << " roundness " << c.roundness << " quad "
                                    << c.quadMode);
  GreyPlane drawn(c.width, c.height);
  DrawGlowOutline(drawn, PlanGlowOutline(c.c1, c.c2, c.c3, c.c4, c.roundness, c.quadMode));
  Bitmap24 expected = GreyToBitmap(drawn);
  const EffectBox expectedBox = reference::BoxAndBlur(expected, c.blur);

  Bitmap24 effect(c.width, c.height), alpha(3, 3);
  alpha.fill(0x123456);
  const EffectBox box = DrawGlowShape(effect, alpha, c.c1, c.c2, c.c3, c.c4, MakeColor(9, 80, 200),
                                      c.blur, c.roundness, c.quadMode);
  EXPECT_EQ(box, expectedBox) << box.min.x << "," << box.min.y << " " << box.max.x << "," << box.max.y;
  EXPECT_TRUE(SamePixels(expected, alpha));
  Bitmap24 flat(c.width, c.height);
  flat.fill(MakeColor(9, 80, 200));
  EXPECT_TRUE(SamePixels(flat, effect));
}

TEST(DrawGlowShape, MatchesTheLiteralStepsOnRandomShapes) {
  std::mt19937 rng(424242);
  std::uniform_int_distribution<int> frameW(18, 40), frameH(14, 30), roundness(-1, 8), coin(0, 1);
  std::uniform_int_distribution<int> smallBlur(0, 24);
  for (int i = 0; i < 36; ++i) {
    const int f = 1 + i % 4;  // anti-aliasing factor: the caller multiplies corners and sizes
    const int w = frameW(rng), h = frameH(rng);
    std::uniform_int_distribution<int> px(-6, w + 6), py(-6, h + 6);
    auto corner = [&] { return Point64{px(rng) * f, py(rng) * f}; };
    GlowCase c{w * f, h * f, corner(), corner(), corner(), corner(), smallBlur(rng),
               roundness(rng), coin(rng) == 1};
    if (i % 9 == 0) c.blur = 1 + i / 9;  // radius 1 to 4 with a margin of the same size
    ExpectSameAsReference(c);
  }
}

TEST(DrawGlowShape, MatchesTheLiteralStepsWithLargeRadii) {
  const GlowCase cases[] = {
      {30, 22, {8, 6}, {8, 14}, {22, 15}, {21, 5}, 99, 4, false},
      {26, 20, {-3, 2}, {5, 18}, {24, 12}, {12, 1}, 64, 1, true},
      {20, 16, {2, 2}, {3, 13}, {17, 14}, {16, 3}, 100, 3, false},  // kernel capped at 99
      {48, 36, {10, 8}, {6, 30}, {40, 28}, {44, 10}, 45, 5, true},  // factor 2
      {36, 24, {30, 2}, {33, 6}, {5, 22}, {2, 18}, 33, 2, false},
  };
  for (const GlowCase& c : cases) ExpectSameAsReference(c);
}

TEST(DrawGlowShape, ShapesAtTheBufferEdgesMatchTheLiteralSteps) {
  const GlowCase cases[] = {
      {30, 20, {10, 5}, {10, 14}, {19, 14}, {19, 5}, 0, 0, false},   // Blur 0: no margin
      {20, 10, {4, 9}, {4, 9}, {7, 9}, {7, 9}, 2, 0, false},        // on the last row
      {20, 10, {-5, -3}, {-5, 4}, {6, 4}, {6, -3}, 3, 0, false},    // over the top-left edge
      {20, 10, {12, 6}, {12, 15}, {25, 15}, {25, 6}, 5, 3, false},  // over the bottom-right edge
      {20, 10, {-30, -30}, {-30, -20}, {-20, -20}, {-20, -30}, 4, 3, true},  // wholly outside
  };
  for (const GlowCase& c : cases) ExpectSameAsReference(c);

  // An empty shape: the box is the whole buffer grown and clamped, the alpha becomes black.
  Bitmap24 effect(20, 10), alpha(20, 10);
  alpha.fill(0xFFFFFF);
  const GlowCase& none = cases[4];
  EXPECT_EQ(DrawGlowShape(effect, alpha, none.c1, none.c2, none.c3, none.c4, 0, 4, 3, true),
            (EffectBox{{0, 0}, {19, 9}}));
  EXPECT_TRUE(SamePixels(Bitmap24(20, 10), alpha));
}

// A plane with a white rectangle, columns x0..x1 and rows y0..y1 included.
GreyPlane WhiteBlock(int w, int h, int x0, int y0, int x1, int y1, WrittenBox& box) {
  GreyPlane plane(w, h);
  FillRect(plane, {x0, y0, x1 + 1, y1 + 1}, 255);
  box = {};
  box.add(x0, y0, x1, y1);
  return plane;
}

TEST(BlurGlowShape, BoxMarginsAndTheExcludedFarEdge) {
  WrittenBox box;
  // Blur 0: radius 1 without margin; the shape's last column and row lie on the excluded far
  // edge and stay as drawn, and the column before them sees black beyond.
  GreyPlane plane = WhiteBlock(30, 20, 10, 5, 19, 14, box);
  EXPECT_EQ(BlurGlowShape(plane, box, 0), (EffectBox{{10, 5}, {19, 14}}));
  for (int y = 5; y <= 14; ++y) EXPECT_EQ(plane.at(19, y), 255) << y;
  for (int x = 10; x <= 19; ++x) EXPECT_EQ(plane.at(x, 14), 255) << x;
  EXPECT_EQ(plane.at(14, 10), 255);
  EXPECT_EQ(plane.at(18, 10), 191);  // (1/4 + 1/2) * 255
  EXPECT_EQ(plane.at(10, 10), 191);
  EXPECT_EQ(plane.at(9, 10), 0);
  EXPECT_EQ(plane.at(18, 13), 143);  // both its right and its lower neighbour are excluded

  // Shape pixels only in the last row: the box is theirs, not the whole buffer.
  for (int blur : {0, 2, 7}) {
    GreyPlane last = WhiteBlock(20, 10, 4, 9, 7, 9, box);
    Bitmap24 expected = GreyToBitmap(last);
    const EffectBox want = reference::BoxAndBlur(expected, blur);
    EXPECT_EQ(want, (EffectBox{{std::max(4 - blur, 0), std::max(9 - blur, 0)}, {7 + blur, 9}}));
    EXPECT_EQ(BlurGlowShape(last, box, blur), want) << blur;
    EXPECT_TRUE(SamePixels(expected, GreyToBitmap(last))) << blur;
  }

  // No shape: the box is the whole buffer, grown by Blur and clamped; nothing changes.
  GreyPlane black(12, 9);
  EXPECT_EQ(BlurGlowShape(black, WrittenBox{}, 6), (EffectBox{{0, 0}, {11, 8}}));
  EXPECT_EQ(black, GreyPlane(12, 9));
}

TEST(DrawGlowShape, GreyAndTwentyFourBitAlphaAgree) {
  const Point64 c1{5, 30}, c2{14, 38}, c3{60, 10}, c4{52, 2};
  Bitmap24 effect(70, 45), alpha24(70, 45);
  alpha24.fill(0xFFFFFF);  // the old content goes
  GreyPlane grey(3, 7);
  const EffectBox a = DrawGlowShape(effect, alpha24, c1, c2, c3, c4, 0xFF, 7, 3, false);
  const EffectBox b = DrawGlowShape(effect, grey, c1, c2, c3, c4, 0xFF, 7, 3, false);
  EXPECT_EQ(a, b);
  ASSERT_EQ(grey.width(), 70);
  ASSERT_EQ(grey.height(), 45);
  EXPECT_TRUE(SamePixels(GreyToBitmap(grey), alpha24));
}

TEST(DrawGlowShape, NegativeBlurHasNoMargins) {
  const Point64 c1{4, 4}, c2{4, 15}, c3{20, 15}, c4{20, 4};
  for (int32_t blur : {-1, -7, INT32_MIN}) {
    Bitmap24 e1(26, 20), a1, e2(26, 20), a2;
    const EffectBox negative = DrawGlowShape(e1, a1, c1, c2, c3, c4, 0, blur, 3, false);
    const EffectBox zero = DrawGlowShape(e2, a2, c1, c2, c3, c4, 0, 0, 3, false);
    EXPECT_EQ(negative, zero) << blur;
    EXPECT_TRUE(SamePixels(a2, a1)) << blur;
  }
}

TEST(DrawGlowShape, HugeBlurWorksOnTheBufferOnly) {
  // Grown by any Blur of 99 or more, the region holds the whole buffer, and the region outside
  // the buffer is black: the result is the whole buffer blurred with radius 99.
  const Point64 c1{6, 3}, c2{6, 17}, c3{25, 16}, c4{24, 4};
  GreyPlane drawn(32, 22);
  DrawGlowOutline(drawn, PlanGlowOutline(c1, c2, c3, c4, 4, false));
  Bitmap24 expected = GreyToBitmap(drawn);
  reference::BlurBitmap(expected, 99.0f);
  for (int32_t blur : {100000, INT32_MAX}) {
    Bitmap24 effect(32, 22), alpha;
    EXPECT_EQ(DrawGlowShape(effect, alpha, c1, c2, c3, c4, 0, blur, 4, false),
              (EffectBox{{0, 0}, {31, 21}}));
    EXPECT_TRUE(SamePixels(expected, alpha)) << blur;
  }
}

TEST(DrawGlowShape, HugeRoundnessAndFarCornersStayInRange) {
  // Roundness near the 32-bit limit: the ends are straight, the shape is the quad.
  const Point64 c1{6, 4}, c2{6, 20}, c3{30, 20}, c4{30, 4};
  GreyPlane shape(40, 26);
  DrawGlowOutline(shape, PlanGlowOutline(c1, c2, c3, c4, INT32_MAX, false));
  for (int y = 0; y < 26; ++y)
    for (int x = 0; x < 40; ++x) {
      const bool inside = x >= 6 && x <= 30 && y >= 4 && y <= 20;
      const bool far = x < 4 || x > 32 || y < 2 || y > 22;
      if (inside) {
        EXPECT_EQ(shape.at(x, y), 255) << x << "," << y;
      }
      if (far) {
        EXPECT_EQ(shape.at(x, y), 0) << x << "," << y;
      }
    }

  // Corners at the limits of the 32-bit range, and near them times the largest factor a buffer
  // allows (65536), cover the buffer; the seed (0, 0) fills it.
  Bitmap24 white(30, 20);
  white.fill(0xFFFFFF);
  reference::BlurBitmap(white, 10.0f);
  for (int64_t factor : {1, 65536})
    for (bool quadMode : {false, true}) {
      const int64_t hi = INT32_MAX * factor, lo = factor == 1 ? INT32_MIN : -hi;
      Bitmap24 effect(30, 20), alpha;
      const EffectBox box = DrawGlowShape(effect, alpha, {lo, lo}, {hi, lo}, {hi, hi}, {lo, hi}, 0,
                                          10, 5, quadMode);
      EXPECT_EQ(box, (EffectBox{{0, 0}, {29, 19}}));
      EXPECT_TRUE(SamePixels(white, alpha)) << factor << " " << quadMode;
    }
}

}  // namespace
}  // namespace qv
