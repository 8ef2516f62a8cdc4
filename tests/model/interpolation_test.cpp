#include "model/interpolation.h"

#include <gtest/gtest.h>

#include <array>
#include <ostream>

namespace qv {

inline void PrintTo(const TPoint& p, std::ostream* os) { *os << "(" << p.x << "," << p.y << ")"; }

namespace {

// The values InterpolateFrame works on, filled from the stored record as its callers do.
struct Shown {
  TPoint P1, P2, P3, P4;
  int32_t Width1 = 0, Width2 = 0, Lightness = 0, EffectMode = 0, PointsMode = 0, MixModes = 0;
  bool operator==(const Shown&) const = default;
};

void PrintTo(const Shown& s, std::ostream* os) {
  *os << "P1 (" << s.P1.x << "," << s.P1.y << ") P2 (" << s.P2.x << "," << s.P2.y << ") P3 ("
      << s.P3.x << "," << s.P3.y << ") P4 (" << s.P4.x << "," << s.P4.y << ") W " << s.Width1
      << "/" << s.Width2 << " L " << s.Lightness << " modes " << s.EffectMode << "/"
      << s.PointsMode << "/" << s.MixModes;
}

Shown Stored(const tframe& r) {
  return {r.Point1, r.Point2, r.Point3, r.Point4, r.Width1, r.Width2,
          r.Lightness, r.EffectMode, r.PointsMode, r.MixModes};
}

Shown Interpolate(ttimeline& t, int32_t frame, int32_t layer, Shown s) {
  InterpolateFrame(t, frame, layer, s.P1, s.P2, s.P3, s.P4, s.Width1, s.Width2, s.Lightness,
                   s.EffectMode, s.PointsMode, s.MixModes);
  return s;
}

Shown Interpolate(ttimeline& t, int32_t frame, int32_t layer = 0) {
  return Interpolate(t, frame, layer, Stored(t[frame].Layers[layer]));
}

ttimeline Frames(int frames, int layers = 1) {
  ttimeline t(frames);
  for (auto& f : t) f.Layers.resize(layers);
  return t;
}

tframe Key(TPoint p1, TPoint p2, int32_t mode = kInterpolateNormal) {
  tframe r;
  r.Point1 = p1;
  r.Point2 = p2;
  r.InterpolateMode = mode;
  return r;
}

TEST(InterpolateFrame, NormalStepsAlongAStraightLineRoundingTiesToEven) {
  ttimeline t = Frames(8);
  tframe& a = t[2].Layers[0] = Key({10, 10}, {10, 30});
  a.Point3 = {0, 0};
  a.Point4 = {40, 40};
  a.Width1 = 1;
  a.Width2 = 0;
  a.Lightness = 20;
  tframe& b = t[6].Layers[0] = Key({30, 10}, {30, 30});
  b.Point3 = {8, -8};
  b.Point4 = {40, 40};
  b.Width1 = 3;  // a difference of 2: +1 at k = 2
  b.Width2 = 6;  // 1.5 at k = 1, 3 at k = 2
  b.Lightness = 22;
  // The record's own points, widths and lightness play no part.
  t[3].Layers[0].Point3 = {99, 99};
  t[3].Layers[0].Width1 = 50;

  struct {
    int32_t frame;
    Shown expected;
  } cases[] = {
      // Round(20 / 4 x 1) = 5; 6 / 4 = 1.5 rounds to 2; 2 / 4 = 0.5 rounds to 0.
      // (Point3 starts at (0,0) and goes to (8,-8) by 2 per frame.)
      {3, {{15, 10}, {15, 30}, {2, -2}, {40, 40}, 1, 2, 20}},
      {4, {{20, 10}, {20, 30}, {4, -4}, {40, 40}, 2, 3, 21}},
      // 4.5 rounds to 4; 1.5 (widths and lightness) to 2.
      {5, {{25, 10}, {25, 30}, {6, -6}, {40, 40}, 3, 4, 22}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Interpolate(t, c.frame), c.expected) << "frame " << c.frame;
}

TEST(InterpolateFrame, NormalDividesThenMultipliesInExtendedPrecision) {
  ttimeline t = Frames(15);
  t[0].Layers[0] = Key({1, 1}, {1, 1});
  t[14].Layers[0] = Key({1, 1}, {1, 1});
  t[14].Layers[0].Lightness = 59;
  // 59 / 14 x 7 lands just below 29.5 in long double; a double quotient lands just above: 30.
  EXPECT_EQ(Interpolate(t, 7).Lightness, 29);
}

// Keyframes 4e9 pixels apart: the difference of their coordinates and the distance the first
// point travels do not fit 32 bits, the interpolated positions do.
TEST(InterpolateFrame, KeyframesFarApartNeedNoOverflow) {
  const int32_t far = 2000000000;
  for (int32_t mode : {kInterpolateNormal, kInterpolateShoot}) {
    ttimeline t = Frames(5);
    t[0].Layers[0] = Key({-far, 0}, {-far, 10}, mode);
    t[4].Layers[0] = Key({far, 0}, {far, 10});
    Shown s = Interpolate(t, 1);
    // Normal: a quarter of the way; Shoot: the same first point, trailed by the length 10.
    EXPECT_EQ(s.P1, (TPoint{-far / 2, 0})) << "mode " << mode;
    const TPoint p2 = mode == kInterpolateNormal ? TPoint{-far / 2, 10} : TPoint{-far / 2 - 10, 0};
    EXPECT_EQ(s.P2, p2) << "mode " << mode;
  }
}

TEST(InterpolateFrame, FramesOutsideTwoKeyframesShowTheirOwnValues) {
  ttimeline t = Frames(10);
  t[3].Layers[0] = Key({10, 10}, {10, 30});
  t[6].Layers[0] = Key({30, 10}, {30, 30}, kInterpolateShoot);
  t[8].Layers[0] = Key({50, 10}, {50, 30});
  for (int f : {0, 2, 9}) {
    t[f].Layers[0].Width1 = 7;
    t[f].Layers[0].EffectMode = 0;
  }
  t[0].Layers[0].Point3 = {5, 5};  // only Point1 and Point2 make a keyframe

  for (int f : {0, 2, 3, 6, 8, 9}) {
    tframe before = t[f].Layers[0];
    // The caller's values are overwritten by the stored ones.
    Shown given{{1, 1}, {2, 2}, {3, 3}, {4, 4}, 5, 6, 7, 1, 1, 1};
    EXPECT_EQ(Interpolate(t, f, 0, given), Stored(before)) << "frame " << f;
    EXPECT_EQ(t[f].Layers[0], before) << "frame " << f;
  }

  // A one-frame timeline is its own previous and next keyframe.
  ttimeline one = Frames(1);
  one[0].Layers[0].Width1 = 4;
  EXPECT_EQ(Interpolate(one, 0), Stored(one[0].Layers[0]));
}

TEST(InterpolateFrame, PointsThreeAndFourDoNotMakeAKeyframe) {
  ttimeline t = Frames(5);
  t[0].Layers[0] = Key({0, 10}, {0, 20});
  t[2].Layers[0].Point3 = {7, 7};
  t[2].Layers[0].Point4 = {8, 8};
  t[4].Layers[0] = Key({40, 10}, {40, 20});
  Shown s = Interpolate(t, 2);
  EXPECT_EQ(s.P1, (TPoint{20, 10}));
  EXPECT_EQ(s.P3, (TPoint{0, 0}));
}

TEST(InterpolateFrame, ShootTrailsTheFirstPointByThePreviousBladeLength) {
  struct {
    TPoint prev1, prev2, next1;
    int32_t n, k;
    TPoint p1, p2;
  } cases[] = {
      // dx = 10, L = 10, D = 100: Q = (-10,10), so the trail points back along the path.
      {{0, 10}, {0, 20}, {100, 10}, 10, 3, {30, 10}, {20, 10}},
      // dx = 6, dy = 8, L = 5, D = 50: Q = (7,6), o = (-3,-4). prev's Point2 gives only the length.
      {{10, 10}, {13, 14}, {40, 50}, 5, 2, {22, 26}, {19, 22}},
  };
  for (const auto& c : cases) {
    ttimeline t = Frames(c.n + 3);
    tframe& prev = t[1].Layers[0] = Key(c.prev1, c.prev2, kInterpolateShoot);
    prev.Width1 = 4;
    prev.Width2 = 5;
    prev.Lightness = 20;
    prev.Point3 = {60, 60};
    t[1 + c.n].Layers[0] = Key(c.next1, {77, 99});  // next's Point2 plays no part
    t[1 + c.n].Layers[0].Point3 = {90, 90};
    tframe& own = t[1 + c.k].Layers[0];
    own.Width2 = 9;  // kept: only zero widths and lightness are inherited
    own.Point3 = {1, 2};

    Shown s = Interpolate(t, 1 + c.k);
    EXPECT_EQ(s, (Shown{c.p1, c.p2, {1, 2}, {0, 0}, 4, 9, 20})) << "prev1 " << c.prev1.x;
  }
}

TEST(InterpolateFrame, ModesInheritOnlyIntoZeroFieldsFromNonZeroKeyframes) {
  for (int32_t mode : {kInterpolateNormal, kInterpolateShoot}) {
    ttimeline t = Frames(4);
    tframe& prev = t[0].Layers[0] = Key({10, 10}, {10, 20}, mode);
    prev.EffectMode = 1;
    prev.PointsMode = 0;
    prev.MixModes = 0x00020001;
    t[3].Layers[0] = Key({40, 10}, {40, 20});
    t[3].Layers[0].EffectMode = 3;  // the next keyframe's modes play no part

    tframe& inherits = t[1].Layers[0];
    tframe& keeps = t[2].Layers[0];
    keeps.EffectMode = 2;
    keeps.PointsMode = 1;
    keeps.MixModes = 4;

    Shown a = Interpolate(t, 1), b = Interpolate(t, 2);
    EXPECT_EQ((std::array{a.EffectMode, a.PointsMode, a.MixModes}), (std::array{1, 0, 0x00020001}))
        << "mode " << mode;
    EXPECT_EQ((std::array{b.EffectMode, b.PointsMode, b.MixModes}), (std::array{2, 1, 4}))
        << "mode " << mode;
    EXPECT_EQ(inherits.EffectMode, 0) << "the stored modes are not changed";
  }
}

TEST(InterpolateFrame, EmptySourcesOfAnInterpolatedRecordAreFilledForGood) {
  for (int32_t mode : {kInterpolateNormal, kInterpolateShoot, 3}) {
    ttimeline t = Frames(4);
    tframe& prev = t[0].Layers[0] = Key({10, 10}, {10, 20}, mode);
    prev.ColorSource = "glow.bmp";
    prev.BladeSource = "blade.bmp";
    t[3].Layers[0] = Key({40, 10}, {40, 20});
    t[3].Layers[0].ColorSource = "later.bmp";
    t[2].Layers[0].BladeSource = "own.bmp";

    Interpolate(t, 1);
    Interpolate(t, 2);
    EXPECT_EQ(t[1].Layers[0].ColorSource, "glow.bmp") << "mode " << mode;
    EXPECT_EQ(t[1].Layers[0].BladeSource, "blade.bmp") << "mode " << mode;
    EXPECT_EQ(t[2].Layers[0].ColorSource, "glow.bmp") << "mode " << mode;
    EXPECT_EQ(t[2].Layers[0].BladeSource, "own.bmp") << "mode " << mode;
  }

  // An unknown mode fills the sources and changes nothing else.
  ttimeline t = Frames(3);
  t[0].Layers[0] = Key({10, 10}, {10, 20}, 3);
  t[0].Layers[0].EffectMode = 1;
  t[2].Layers[0] = Key({30, 10}, {30, 20});
  Shown given{{1, 1}, {2, 2}, {3, 3}, {4, 4}, 5, 6, 7, 0, 0, 0};
  EXPECT_EQ(Interpolate(t, 1, 0, given), given);
}

TEST(InterpolateFrame, DontInterpolateShowsTheOwnEmptyValuesWithoutFillingSources) {
  ttimeline t = Frames(6);
  tframe& prev = t[1].Layers[0] = Key({10, 10}, {10, 20}, kInterpolateNone);
  prev.ColorSource = "glow.bmp";
  prev.Width1 = 3;
  prev.EffectMode = 1;
  t[4].Layers[0] = Key({40, 10}, {40, 20});
  for (int f : {2, 3}) {
    Shown given{{1, 1}, {2, 2}, {3, 3}, {4, 4}, 5, 6, 7, 1, 1, 1};
    EXPECT_EQ(Interpolate(t, f, 0, given), Shown{}) << "frame " << f;
    EXPECT_EQ(t[f].Layers[0], tframe{}) << "frame " << f;
  }
}

// The first point does not travel: the trail has no direction, the blade stands still.
TEST(InterpolateFrame, ShootWithoutTravelGivesThePreviousPoints) {
  ttimeline t = Frames(5);
  tframe& prev = t[0].Layers[0] = Key({20, 20}, {25, 32}, kInterpolateShoot);
  prev.Width1 = 3;
  t[4].Layers[0] = Key({20, 20}, {90, 90});
  Shown s = Interpolate(t, 2);
  EXPECT_EQ(s.P1, (TPoint{20, 20}));
  EXPECT_EQ(s.P2, (TPoint{25, 32}));
  EXPECT_EQ(s.Width1, 3);
}

// Frames whose layer array is shorter than the layer index have no record there: they are never
// keyframes and never read.
TEST(InterpolateFrame, FramesWithoutARecordAtTheLayerAreNotKeyframes) {
  // The last frame lacks layer 1: frame 2 is after the last keyframe and shows its own values.
  ttimeline lastShort = Frames(5, 2);
  lastShort[0].Layers[1] = Key({10, 10}, {10, 20});
  lastShort[0].Layers[1].ColorSource = "glow.bmp";
  lastShort[4].Layers.resize(1);
  lastShort[2].Layers[1].Width1 = 6;
  EXPECT_EQ(Interpolate(lastShort, 2, 1), Stored(lastShort[2].Layers[1]));
  EXPECT_EQ(lastShort[2].Layers[1].ColorSource, "");

  // A frame in between lacks the layer: the search passes over it to the real keyframes.
  ttimeline middleShort = Frames(5, 2);
  middleShort[0].Layers[1] = Key({10, 10}, {10, 20});
  middleShort[4].Layers[1] = Key({50, 10}, {50, 20});
  middleShort[2].Layers.resize(1);
  EXPECT_EQ(Interpolate(middleShort, 3, 1).P1, (TPoint{40, 10}));

  // The frame itself has no record there (or the layer is out of range): nothing is changed.
  Shown given{{1, 1}, {2, 2}, {3, 3}, {4, 4}, 5, 6, 7, 1, 1, 1};
  EXPECT_EQ(Interpolate(middleShort, 2, 1, given), given);
  EXPECT_EQ(Interpolate(middleShort, 3, 2, given), given);
  EXPECT_EQ(Interpolate(middleShort, 3, -1, given), given);
  EXPECT_FALSE(IsKeyframe(middleShort, 2, 1));
  EXPECT_TRUE(IsKeyframe(middleShort, 0, 1));
}

}  // namespace
}  // namespace qv
