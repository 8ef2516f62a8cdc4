#include "render/effect_pass.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <utility>

#include "base/error.h"
#include "model/geometry.h"
#include "render/composite.h"
#include "render/glow_shape.h"
#include "render/quad_mapping.h"
#include "test_pictures.h"

namespace qv {
namespace {

Bitmap24 Filled(int w, int h, Color c) {
  Bitmap24 p(w, h);
  p.fill(c);
  return p;
}
Color Grey(uint8_t v) { return MakeColor(v, v, v); }

Bitmap24 Noise(std::mt19937& rng, int w, int h) {
  Bitmap24 p(w, h);
  std::uniform_int_distribution<int> byte(0, 255);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w * 3; ++x) p.row(y)[x] = uint8_t(byte(rng));
  return p;
}

// The corners and settings of one pass, so tests can change one thing at a time.
struct Pass {
  TPoint c1, c2, c3, c4;
  PassSettings s = [] {
    PassSettings d;
    d.PassMixMode = kMixReplace;
    d.EffectColor = MakeColor(255, 128, 0);
    d.Blur = 3;
    d.QuadMode = true;
    return d;
  }();

  Bitmap24 Render(const Bitmap24& background, const Bitmap24& picture,
                  const Bitmap24& alpha) const {
    Bitmap24 target;
    RenderBladeEffect(background, picture, alpha, target, {{c1, c2, c3, c4}}, s);
    return target;
  }
};

// An anti-aliased pass through the alpha buffer, with rounded ends of a two-point blade when it
// is a glow.
Pass AntiAliasedAlphaPass(uint16_t mode, int32_t factor, std::string mask, bool withColor,
                          Color color, int32_t blur) {
  Pass p;
  p.s.PassMixMode = mode;
  p.s.AntiAlias = true;
  p.s.AAFactor = factor;
  p.s.MaskRuns = std::move(mask);
  p.s.UseAlpha = true;
  p.s.RenderWithColor = withColor;
  p.s.EffectColor = color;
  p.s.Blur = blur;
  p.s.Roundness = 3;
  p.s.QuadMode = false;
  return p;
}

// The pass as its steps describe it, on whole buffers of frame size times F squared: the
// drawing path into full effect and alpha buffers, the reduction of both, the composite.
Bitmap24 WholeBufferPass(const Pass& p, const Bitmap24& background, const Bitmap24& picture,
                         const Bitmap24& alphaPicture) {
  const int f = p.s.AntiAlias ? std::max(p.s.AAFactor, 1) : 1;
  const bool useAlpha = p.s.UseAlpha || p.s.RenderWithColor;
  const int64_t k = p.s.AntiAlias ? f : 1;
  const Point64 c[4] = {{p.c1.x * k, p.c1.y * k},
                        {p.c2.x * k, p.c2.y * k},
                        {p.c3.x * k, p.c3.y * k},
                        {p.c4.x * k, p.c4.y * k}};
  BoxPicture effect{Bitmap24(background.width() * f, background.height() * f), {0, 0}};
  BoxPicture alpha{Bitmap24(effect.pixels.width(), effect.pixels.height()), {0, 0}};
  EffectBox box;
  if (p.s.RenderWithColor) {
    box = DrawGlowShape(effect.pixels, alpha.pixels, c[0], c[1], c[2], c[3], p.s.EffectColor,
                        p.s.Blur, p.s.Roundness, p.s.QuadMode);
  } else {
    box = MapPictureIntoQuad(effect.pixels, useAlpha ? &alpha.pixels : nullptr, picture,
                             useAlpha ? &alphaPicture : nullptr, c[0], c[1], c[2], c[3]);
  }
  Bitmap24 target;
  const MixSettings settings{p.s.PassMixMode, useAlpha, p.s.UseTransparentColor,
                             p.s.TransparentColor};
  if (p.s.AntiAlias) {
    const BoxPicture e = DownsampleBox(effect, f, box);
    const BoxPicture a = DownsampleBox(alpha, f, box);
    CompositeEffect(background, target, {&e, 0}, useAlpha ? &a : nullptr, ReduceBox(box, f),
                    p.s.MaskRuns, settings);
  } else {
    CompositeEffect(background, target, {&effect, 0}, useAlpha ? &alpha : nullptr, box,
                    p.s.MaskRuns, settings);
  }
  return target;
}

TEST(EffectPass, ImagePassWithAntiAliasingByHand) {
  // A 3 x 3 picture; the square (0, 0)-(2, 2) doubled covers buffer cells 1..3 of a 6 x 4
  // buffer. Source columns: 1 + Round(x / 4) gives 1, 1, 2 for x = 1, 2, 3 (0.5 ties to even),
  // rows alike; blocks of 2 x 2 are summed and divided by 4.
  Bitmap24 picture(3, 3);
  picture.setPixel(1, 1, MakeColor(0, 255, 100));
  picture.setPixel(2, 1, MakeColor(0, 255, 60));
  picture.setPixel(1, 2, MakeColor(0, 255, 20));
  picture.setPixel(2, 2, MakeColor(0, 255, 200));
  Pass p;
  p.c1 = {0, 0}, p.c2 = {2, 0}, p.c3 = {2, 2}, p.c4 = {0, 2};
  p.s.PassMixMode = kMixAdd;
  p.s.AntiAlias = true;
  p.s.AAFactor = 2;
  const Bitmap24 out = p.Render(Filled(3, 2, Grey(10)), picture, Bitmap24());
  const Color expected[2][3] = {
      {MakeColor(10, 73, 35), MakeColor(10, 137, 50), Grey(10)},
      {MakeColor(10, 137, 40), MakeColor(10, 255, 105), Grey(10)},
  };
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) EXPECT_EQ(out.pixel(x, y), expected[y][x]) << x << "," << y;
}

// The pass with its working buffers cut to the effect's box (drawn strip by strip for pictures,
// without a flat-colour buffer for the glow) gives the pixels of the whole-buffer pass.
TEST(EffectPass, SameAsTheWholeBufferPass) {
  std::mt19937 rng(77);
  std::uniform_int_distribution<int> coord(-15, 75);
  const Bitmap24 background = Noise(rng, 61, 47);
  const Bitmap24 picture = Noise(rng, 29, 17);
  const Bitmap24 alphaPicture = Noise(rng, 29, 17);
  for (int n = 0; n < 60; ++n) {
    Pass p;
    p.c1 = {coord(rng), coord(rng)}, p.c2 = {coord(rng), coord(rng)};
    p.c3 = {coord(rng), coord(rng)}, p.c4 = {coord(rng), coord(rng)};
    p.s.PassMixMode = uint16_t(n % 5);
    p.s.AntiAlias = n % 3 != 0;
    p.s.AAFactor = 1 + n % 4;
    p.s.UseAlpha = n % 2 == 0;
    p.s.RenderWithColor = n % 4 == 1;
    p.s.Blur = n % 7;
    p.s.Roundness = n % 3 == 0 ? 4 : 0;
    p.s.QuadMode = n % 6 < 3;
    p.s.UseTransparentColor = n % 5 == 2;
    p.s.TransparentColor = 0;
    if (n % 4 == 3) p.s.MaskRuns = std::string("\0\x14\0\x05\0\x28", 6);  // row 20, columns 5..40
    ASSERT_EQ(p.Render(background, picture, alphaPicture),
              WholeBufferPass(p, background, picture, alphaPicture))
        << "pass " << n;
  }
}

TEST(EffectPass, FactorIgnoredWithoutAntiAliasingAndColourForcesAlpha) {
  std::mt19937 rng(5);
  const Bitmap24 background = Noise(rng, 40, 30);
  const Bitmap24 picture = Noise(rng, 16, 16);
  const TPoint c1{3, 4}, c2{35, 2}, c3{30, 27}, c4{5, 25};
  for (bool withColor : {false, true}) {
    Pass p;
    p.c1 = c1, p.c2 = c2, p.c3 = c3, p.c4 = c4;
    p.s.PassMixMode = kMixMix;
    p.s.RenderWithColor = withColor;
    p.s.Blur = 4;
    const Bitmap24 one = p.Render(background, picture, picture);
    p.s.AAFactor = 3;
    EXPECT_EQ(p.Render(background, picture, picture), one);
    // A factor below 1 with anti-aliasing on is used as 1.
    p.s.AntiAlias = true;
    p.s.AAFactor = 0;
    EXPECT_EQ(p.Render(background, picture, picture), one);
    p.s.AAFactor = -5;
    EXPECT_EQ(p.Render(background, picture, picture), one);
  }
  Pass glow;
  glow.c1 = c1, glow.c2 = c2, glow.c3 = c3, glow.c4 = c4;
  glow.s.RenderWithColor = true;
  glow.s.PassMixMode = kMixReplace;
  const Bitmap24 withoutAlpha = glow.Render(background, picture, Bitmap24());
  glow.s.UseAlpha = true;
  EXPECT_EQ(glow.Render(background, picture, Bitmap24()), withoutAlpha);
  EXPECT_NE(withoutAlpha, background);
  // Without the alpha, "Replace" would paint the flat colour over the whole box.
  EXPECT_NE(withoutAlpha.pixel(1, 1), glow.s.EffectColor);
}

TEST(EffectPass, CallersCornersAndMaskStayAsTheyWere) {
  // With anti-aliasing the corners are multiplied inside the call; the caller's points must not
  // be, or the blade pass after the colour pass of a layer would be drawn F times too far out.
  // The corners are a value and the settings are read only, so what can go wrong is state kept
  // from one call to the next: a second call must give the same picture.
  std::mt19937 rng(21);
  const Bitmap24 background = Noise(rng, 36, 28);
  const Bitmap24 picture = Noise(rng, 12, 10);
  for (bool withColor : {false, true}) {
    Pass p = AntiAliasedAlphaPass(kMixMix, 3, std::string("\0\x06\0\x02\0\x14", 6), withColor,
                                  MakeColor(200, 40, 90), 4);
    p.c1 = {3, 2}, p.c2 = {30, 5}, p.c3 = {28, 24}, p.c4 = {4, 22};
    const Bitmap24 first = p.Render(background, picture, picture);
    const Bitmap24 second = p.Render(background, picture, picture);
    EXPECT_EQ(second, first) << "with colour " << withColor;
    EXPECT_NE(first, background);
  }
}

TEST(EffectPass, TargetMayBeTheBackground) {
  std::mt19937 rng(9);
  const Bitmap24 original = Noise(rng, 30, 20);
  const Bitmap24 picture = Noise(rng, 8, 8);
  for (bool withColor : {false, true}) {
    Bitmap24 shared = original;
    Pass p = AntiAliasedAlphaPass(kMixAdd, 2, std::string("\0\x05\0\x00\0\x1d", 6), withColor,
                                  MakeColor(90, 10, 200), 5);
    p.c1 = {2, 2}, p.c2 = {27, 3}, p.c3 = {26, 18}, p.c4 = {1, 17};
    RenderBladeEffect(shared, picture, picture, shared, {{p.c1, p.c2, p.c3, p.c4}}, p.s);
    const Bitmap24 separate = p.Render(original, picture, picture);
    EXPECT_EQ(shared, separate);
    EXPECT_NE(separate, original);
    for (int x = 0; x < 30; ++x) EXPECT_EQ(separate.pixel(x, 5), original.pixel(x, 5));  // masked
  }
}

TEST(EffectPass, QuadOutsideTheFrameTouchesOnlyTheClampedBorder) {
  const Bitmap24 background = Filled(20, 20, Grey(100));
  const Bitmap24 picture = Filled(8, 8, Grey(250));
  Pass p;
  p.c1 = {30, 5}, p.c2 = {40, 5}, p.c3 = {40, 10}, p.c4 = {30, 10};  // right of the frame
  p.s.PassMixMode = kMixReplace;
  const Bitmap24 replaced = p.Render(background, picture, picture);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x)
      EXPECT_EQ(replaced.pixel(x, y), x == 19 && y >= 5 && y <= 10 ? 0u : Grey(100))
          << x << "," << y;
  p.s.UseTransparentColor = true;  // black counts as transparent: nothing changes
  EXPECT_EQ(p.Render(background, picture, picture), background);
  p.s.UseTransparentColor = false;
  p.s.PassMixMode = kMixAdd;
  EXPECT_EQ(p.Render(background, picture, picture), background);
  p.s.PassMixMode = kMixReplace;
  p.s.UseAlpha = true;  // with alpha 0 nothing changes either
  EXPECT_EQ(p.Render(background, picture, picture), background);
}

TEST(EffectPass, TooSmallPicturesAndAlphaPictures) {
  const Bitmap24 background = Filled(30, 30, Grey(100));
  Pass p;
  p.c1 = {2, 2}, p.c2 = {27, 2}, p.c3 = {27, 27}, p.c4 = {2, 27};
  p.s.PassMixMode = kMixReplace;
  // A picture that loaded nothing (or one pixel wide) draws nothing, even in "Replace".
  EXPECT_EQ(p.Render(background, Bitmap24(), Bitmap24()), background);
  EXPECT_EQ(p.Render(background, Filled(1, 9, Grey(5)), Bitmap24()), background);
  // An alpha picture smaller than the picture reads alpha 0 where it has no pixel.
  p.s.UseAlpha = true;
  const Bitmap24 out = p.Render(background, Filled(10, 10, Grey(200)), Filled(2, 2, Grey(255)));
  int full = 0, none = 0;
  for (int y = 3; y < 27; ++y)
    for (int x = 3; x < 27; ++x) {
      EXPECT_TRUE(out.pixel(x, y) == Grey(200) || out.pixel(x, y) == Grey(100));
      (out.pixel(x, y) == Grey(200) ? full : none)++;
    }
  EXPECT_GT(full, 0);  // source pixel (1, 1)
  EXPECT_GT(none, full);
}

TEST(EffectPass, SizesThatCannotBeHeldAreRefusedWithTargetUnchanged) {
  const Bitmap24 background = Filled(2000, 10, Grey(100));
  Bitmap24 target = Filled(3, 3, Grey(7));
  const Bitmap24 before = target;
  PassSettings settings;
  settings.PassMixMode = kMixAdd;
  settings.AntiAlias = true;
  settings.AAFactor = 100;
  settings.QuadMode = true;
  EXPECT_THROW(RenderBladeEffect(background, background, background, target,
                                 {{{{0, 0}, {5, 0}, {5, 5}, {0, 5}}}}, settings),
               Error);
  EXPECT_EQ(target, before);
}

// Corners far off the frame and a quad grown by 100000 pixels, drawn at factor 4: the work
// follows the frame, not the quad.
TEST(EffectPass, HugeQuadsAtFactorFour) {
  const Bitmap24 background = Filled(160, 120, Grey(100));
  const Bitmap24 picture = Filled(16, 16, MakeColor(10, 20, 30));
  Pass p;
  p.s.PassMixMode = kMixReplace;
  p.s.AntiAlias = true;
  p.s.AAFactor = 4;
  const Quad grown = GrowQuad({{{{20, 20}, {140, 30}, {130, 100}, {25, 90}}}}, 100000);
  p.c1 = grown[0], p.c2 = grown[1], p.c3 = grown[2], p.c4 = grown[3];
  EXPECT_EQ(p.Render(background, picture, picture), Filled(160, 120, MakeColor(10, 20, 30)));

  p.c1 = {0, 0}, p.c2 = {150, 0}, p.c3 = {1000000, 1000000}, p.c4 = {0, 110};
  const Bitmap24 far = p.Render(background, picture, picture);
  EXPECT_EQ(far.pixel(80, 60), MakeColor(10, 20, 30));
  EXPECT_EQ(far.pixel(159, 119), MakeColor(10, 20, 30));
  // The pixels beside the outline's first corner mix the picture with the black outline cells.
  EXPECT_NE(far.pixel(0, 0), MakeColor(10, 20, 30));
}

// Corners a billion pixels off the frame leave the 32-bit range once they are multiplied by the
// factor. The glow's outline takes them as they are: the band seen in the frame is the one that
// corners nearer by, on the same two edge lines, give. (Held to 32 bits, the far corners would
// move the band by more than two buffer pixels.)
TEST(EffectPass, GlowCornersBeyondThirtyTwoBitsAfterTheFactor) {
  const Bitmap24 background = Filled(160, 120, Grey(0));
  for (int32_t blur : {0, 6}) {
    Pass far;
    far.s.RenderWithColor = true;
    far.s.EffectColor = Grey(255);
    far.s.PassMixMode = kMixReplace;
    far.s.AntiAlias = true;
    far.s.AAFactor = 4;
    far.s.Blur = blur;
    far.c1 = {-1000000000, 50}, far.c2 = {100000000, 60};
    far.c3 = {100000000, 70}, far.c4 = {-1000000000, 60};
    // Times 4, the edges c1-c2 and c3-c4 run through (-4e7, 236) and (-4e7, 276) as well.
    Pass nearBy = far;
    nearBy.c1 = {-10000000, 59}, nearBy.c4 = {-10000000, 69};
    const Bitmap24 expected = nearBy.Render(background, Bitmap24(), Bitmap24());
    EXPECT_TRUE(testing::SamePixels(expected, far.Render(background, Bitmap24(), Bitmap24())))
        << "blur " << blur;
    EXPECT_EQ(expected.pixel(80, 64), Grey(255));
    EXPECT_EQ(expected.pixel(80, 40), Grey(0));
  }
}

}  // namespace
}  // namespace qv
