#include "render/blur.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "reference.h"
#include "render/parallel.h"
#include "test_pictures.h"

namespace qv {
namespace {

using testing::GreyToBitmap;
using testing::RandomPicture;
using testing::SamePixels;

TEST(BuildBlurKernel, WeightsForWholeFractionalAndClampedRadii) {
  struct Case {
    float radius;
    int n;
    std::vector<float> numerators;  // for i = -n..n
    float divisor;
  };
  std::vector<float> r99;
  for (int i = -99; i <= 99; ++i) r99.push_back(float(100 - std::abs(i)));
  const Case cases[] = {
      {2.0f, 2, {1, 2, 3, 2, 1}, 9.0f},
      {2.5f, 3, {0.5f, 1.5f, 2.5f, 3.5f, 2.5f, 1.5f, 0.5f}, 12.5f},
      {0.0f, 1, {1, 2, 1}, 4.0f},   // not greater than 0: radius 1
      {-3.0f, 1, {1, 2, 1}, 4.0f},
      {NAN, 1, {1, 2, 1}, 4.0f},
      {150.0f, 99, r99, 10000.0f},  // capped at 99: 199 taps
      {99.0f, 99, r99, 10000.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.radius);
    const BlurKernel k = BuildBlurKernel(c.radius);
    ASSERT_EQ(k.n, c.n);
    for (int i = -c.n; i <= c.n; ++i) EXPECT_EQ(k.weight(i), c.numerators[size_t(i + c.n)] / c.divisor) << i;
    if (c.n < BlurKernel::kMaxReach) {
      EXPECT_EQ(k.weight(c.n + 1), 0.0f);
      EXPECT_EQ(k.weight(-c.n - 1), 0.0f);
    }
  }
}

// A 9x9 picture, black but for the white centre, blurred: the 5x5 bytes around the centre.
Bitmap24 BlurredDot(float radius) {
  Bitmap24 picture(9, 9);
  picture.setPixel(4, 4, 0xFFFFFF);
  BlurBitmap(picture, radius);
  return picture;
}

TEST(BlurBitmap, SingleWhitePixelGivesTheTentExactly) {
  const int radius1[5][5] = {{0, 0, 0, 0, 0},
                             {0, 16, 32, 16, 0},
                             {0, 32, 64, 32, 0},
                             {0, 16, 32, 16, 0},
                             {0, 0, 0, 0, 0}};
  const int radius2[5][5] = {{3, 6, 9, 6, 3},
                             {6, 13, 19, 13, 6},
                             {9, 19, 28, 19, 9},
                             {6, 13, 19, 13, 6},
                             {3, 6, 9, 6, 3}};
  for (bool portable : {false, true}) {
    detail::UsePortableBlur(portable);
    const Bitmap24 one = BlurredDot(1.0f), two = BlurredDot(2.0f);
    for (int y = 0; y < 9; ++y)
      for (int x = 0; x < 9; ++x) {
        const bool near = std::abs(x - 4) <= 2 && std::abs(y - 4) <= 2;
        const int e1 = near ? radius1[y - 2][x - 2] : 0, e2 = near ? radius2[y - 2][x - 2] : 0;
        EXPECT_EQ(one.pixel(x, y), MakeColor(e1, e1, e1)) << x << "," << y << " portable " << portable;
        EXPECT_EQ(two.pixel(x, y), MakeColor(e2, e2, e2)) << x << "," << y << " portable " << portable;
      }
  }
  detail::UsePortableBlur(false);
}

TEST(BlurBitmap, EachTapIsOneFusedStep) {
  // Pictures whose rows are uniform, wide enough for every width of the vector loops. At these
  // bytes a float multiply followed by a float add lands on the other side of a rounding
  // boundary (the first case: exactly 20.5 with a fused step, just below with two roundings).
  struct Case {
    std::vector<int> rows;
    float radius;
    int row;
    int expected;  // every pixel of `row` out of reach of the left and right border
  };
  const Case cases[] = {
      {{123}, 5.0f, 0, 21},
      {{246, 206}, 5.0f, 1, 69},
      {{153, 92, 249}, 9.0f, 0, 43},
  };
  for (bool portable : {false, true}) {
    detail::UsePortableBlur(portable);
    for (const Case& c : cases) {
      Bitmap24 picture(150, int(c.rows.size()));
      for (int y = 0; y < picture.height(); ++y) {
        const uint8_t v = uint8_t(c.rows[size_t(y)]);
        for (int x = 0; x < 150; ++x) picture.setPixel(x, y, MakeColor(v, v, v));
      }
      GreyPlane grey = GreyFromBitmap(picture);
      BlurBitmap(picture, c.radius);
      BlurBitmap(grey, c.radius);
      const int n = int(c.radius);
      for (int x = n; x < 150 - n; ++x) {
        ASSERT_EQ(picture.pixel(x, c.row), MakeColor(c.expected, c.expected, c.expected))
            << "column " << x << " radius " << c.radius << " portable " << portable;
        ASSERT_EQ(grey.at(x, c.row), c.expected) << "column " << x << " portable " << portable;
      }
    }
  }
  detail::UsePortableBlur(false);
}

TEST(BlurBitmap, UniformPictureDarkensOnlyNearTheBorderAndAlikeOnAllSides) {
  const int w = 17, h = 13, radius = 3;
  Bitmap24 picture(w, h);
  picture.fill(MakeColor(255, 200, 7));
  BlurBitmap(picture, float(radius));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const Color c = picture.pixel(x, y);
      const bool inner = x >= radius && y >= radius && x < w - radius && y < h - radius;
      if (inner)
        EXPECT_EQ(c, MakeColor(255, 200, 7)) << x << "," << y;
      else
        EXPECT_LT(ColorR(c), 255) << x << "," << y;
      // Top like bottom, left like right.
      EXPECT_EQ(c, picture.pixel(x, h - 1 - y)) << x << "," << y;
      EXPECT_EQ(c, picture.pixel(w - 1 - x, y)) << x << "," << y;
    }
  // The weights outside are lost, not moved: the corner keeps (10/16)^2 of its value.
  EXPECT_EQ(picture.pixel(0, 0), MakeColor(100, 78, 3));
  EXPECT_EQ(picture.pixel(0, h / 2), MakeColor(159, 125, 4));
}

TEST(BlurBitmap, MatchesTheLiteralBlurOnRandomPictures) {
  std::mt19937 rng(20261221);
  const float radii[] = {-2.0f, 0.0f, 0.25f, 1.0f, 2.0f, 2.5f, 3.75f, 7.0f, 12.0f, 31.5f, 64.0f, 99.0f, 150.0f};
  std::uniform_int_distribution<int> size(1, 36);
  for (bool portable : {false, true}) {
    detail::UsePortableBlur(portable);
    for (float radius : radii) {
      const int w = size(rng), h = size(rng);
      SCOPED_TRACE(::testing::Message() << "radius " << radius << " size " << w << "x" << h
                                        << " portable " << portable);
      const Bitmap24 source = RandomPicture(rng, w, h);
      Bitmap24 expected = source, actual = source;
      reference::BlurBitmap(expected, radius);
      BlurBitmap(actual, radius);
      EXPECT_TRUE(SamePixels(expected, actual));

      // The grey plane gives the blue channel's bytes.
      GreyPlane grey = GreyFromBitmap(source);
      BlurBitmap(grey, radius);
      Bitmap24 greyExpected = GreyToBitmap(GreyFromBitmap(source));
      reference::BlurBitmap(greyExpected, radius);
      EXPECT_TRUE(SamePixels(greyExpected, GreyToBitmap(grey)));
    }
  }
  detail::UsePortableBlur(false);
}

TEST(BlurBitmap, WideRowsGiveTheSameBytesOnOneThreadAndOnMany) {
  // Rows long enough for every width of the vector loops and enough of them to be split.
  std::mt19937 rng(7);
  const Bitmap24 source = RandomPicture(rng, 203, 61);
  Bitmap24 expected = source;
  reference::BlurBitmap(expected, 5.0f);
  const int saved = RenderThreadCount();
  for (int threads : {1, 3, 8}) {
    SetRenderThreadCount(threads);
    Bitmap24 actual = source;
    BlurBitmap(actual, 5.0f);
    EXPECT_TRUE(SamePixels(expected, actual)) << threads << " threads";
  }
  SetRenderThreadCount(saved);
}

TEST(BlurPlaneRegion, BlursOnlyTheRegionWithBlackAroundIt) {
  // A white plane; the region is columns 2..9, rows 3..7. Outside it nothing changes, inside it
  // is the blur of a white block on black.
  GreyPlane plane(12, 10);
  plane.fill(255);
  const PixelRect region{2, 3, 10, 8};
  BlurPlaneRegion(plane, region, {0, 0, 12, 10}, BuildBlurKernel(1.0f));
  Bitmap24 block(8, 5);
  block.fill(0xFFFFFF);
  reference::BlurBitmap(block, 1.0f);
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 12; ++x) {
      const bool inside = x >= 2 && x < 10 && y >= 3 && y < 8;
      const int expected = inside ? ColorR(block.pixel(x - 2, y - 3)) : 255;
      EXPECT_EQ(plane.at(x, y), expected) << x << "," << y;
    }
}

}  // namespace
}  // namespace qv
