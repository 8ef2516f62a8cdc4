#include "model/geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <ostream>
#include <vector>

#include "base/error.h"

namespace qv {

inline void PrintTo(const TPoint& p, std::ostream* os) { *os << "(" << p.x << "," << p.y << ")"; }
inline void PrintTo(const Quad& q, std::ostream* os) {
  for (const TPoint& p : q.corners) PrintTo(p, os);
}

namespace {

using Points = std::vector<TPoint>;

Points AsPoints(const Quad& q) { return {q[0], q[1], q[2], q[3]}; }
// C1, C2, C3, C4 of a two-point blade (its outline is C1, C2, C4, C3).
Points BladeCorners(TPoint P1, TPoint P2, int32_t W1, int32_t W2) {
  const Quad q = SegmentToQuad(P1, P2, W1, W2);
  return {q[0], q[1], q[3], q[2]};
}
Points Extended(TPoint P1, TPoint P2, int32_t D) {
  ExtendSegment(P1, P2, D);
  return {P1, P2};
}
Points Grown(Points q, int32_t amount) {
  return AsPoints(GrowQuad(Quad{{q[0], q[1], q[2], q[3]}}, amount));
}
Points Perpendicular(TPoint A, TPoint B, int32_t D) {
  TPoint r1, r2;
  PerpendicularPoints(A, B, D, r1, r2);
  return {r1, r2};
}
Points CornerRect(TPoint C, TPoint P) { return AsPoints(RectFromCenterCorner(C, P)); }
Points AspectRect(TPoint C, TPoint P, int32_t W, int32_t H) {
  return AsPoints(RectFromCenterAspect(C, P, W, H));
}
Points SizeRect(TPoint C, int32_t W, int32_t H) { return AsPoints(RectFromCenterSize(C, W, H)); }

// Each call is stored as a function, so it runs in the loop, where a failure can be reported with
// the name in what.
struct GeometryCase {
  const char* what;
  std::function<Points()> run;
  Points expected;
};

TEST(Geometry, WorkedExamples) {
  const GeometryCase cases[] = {
      {"Midpoint rounds the half to even", [] { return Points{Midpoint({0, 0}, {5, -5})}; }, {{2, -2}}},
      {"Midpoint 1+2 and 2+3", [] { return Points{Midpoint({1, 2}, {2, 3})}; }, {{2, 2}}},
      {"PointAlong 2.5 rounds to 2", [] { return Points{PointAlong({0, 0}, {10, 0}, 0.25)}; }, {{2, 0}}},
      {"PointAlong 3.5 rounds to 4", [] { return Points{PointAlong({0, 0}, {14, 0}, 0.25)}; }, {{4, 0}}},
      {"PointAlong mirrors a negative difference",
       [] { return Points{PointAlong({0, 0}, {-10, 0}, 0.25)}; }, {{-2, 0}}},
      {"PointAlong t = 2 reflects A through B", [] { return Points{PointAlong({1, 2}, {4, 6}, 2.0)}; }, {{7, 10}}},
      {"PerpendicularPoints across a downward line", [] { return Perpendicular({0, 0}, {0, 10}, 3); },
       {{3, 0}, {-3, 0}}},
      {"PerpendicularPoints with a negative D swaps sides",
       [] { return Perpendicular({0, 0}, {0, 10}, -3); }, {{-3, 0}, {3, 0}}},
      {"PerpendicularPoints with A = B", [] { return Perpendicular({5, 7}, {5, 7}, 3); }, {{5, 7}, {5, 7}}},
      {"SegmentToQuad around a horizontal segment", [] { return BladeCorners({0, 0}, {10, 0}, 3, 3); },
       {{0, -3}, {0, 3}, {10, -3}, {10, 3}}},
      {"SegmentToQuad with different widths", [] { return BladeCorners({0, 0}, {0, 10}, 2, 4); },
       {{2, 0}, {-2, 0}, {4, 10}, {-4, 10}}},
      {"SegmentToQuad with P1 = P2", [] { return BladeCorners({4, 4}, {4, 4}, 3, 5); },
       {{4, 4}, {4, 4}, {4, 4}, {4, 4}}},
      {"ExtendSegment D = 5", [] { return Extended({0, 0}, {10, 0}, 5); }, {{-5, 0}, {15, 0}}},
      {"ExtendSegment D = -5", [] { return Extended({0, 0}, {10, 0}, -5); }, {{5, 0}, {5, 0}}},
      {"ExtendSegment with P1 = P2", [] { return Extended({4, 4}, {4, 4}, 5); }, {{4, 4}, {4, 4}}},
      {"GrowQuad on the square", [] { return Grown({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, 2); },
       {{-2, -2}, {12, -2}, {12, 12}, {-2, 12}}},
      {"GrowQuad with a negative amount", [] { return Grown({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, -2); },
       {{2, 2}, {8, 2}, {8, 8}, {2, 8}}},
      // A and B coincide: each moves only away from its other neighbour (A from D, B from C).
      {"GrowQuad with two equal corners", [] { return Grown({{0, 0}, {0, 0}, {10, 10}, {0, 10}}, 2); },
       {{0, -2}, {-1, -1}, {13, 11}, {-2, 12}}},
      {"RectFromCenterCorner", [] { return CornerRect({100, 100}, {130, 80}); },
       {{70, 80}, {130, 80}, {130, 120}, {70, 120}}},
      {"RectFromCenterAspect keeps the picture's aspect",
       [] { return AspectRect({100, 100}, {140, 60}, 200, 100); },
       {{60, 80}, {140, 80}, {140, 120}, {60, 120}}},
      {"RectFromCenterAspect with W = 0 is a square", [] { return AspectRect({100, 100}, {140, 60}, 0, 100); },
       {{60, 60}, {140, 60}, {140, 140}, {60, 140}}},
      {"RectFromCenterSize truncates odd sizes", [] { return SizeRect({50, 50}, 7, 5); },
       {{47, 48}, {53, 48}, {53, 52}, {47, 52}}},
  };
  for (const auto& c : cases) EXPECT_EQ(c.run(), c.expected) << c.what;
  EXPECT_TRUE(PointsDiffer({0, 1}, {0, 0}));
  EXPECT_FALSE(PointsDiffer({3, -4}, {3, -4}));
}

// Every quad comes in outline order, so a renderer can take it as it is: the two-point blade's
// corners go round the blade, and a record's four points round as Point1, Point2, Point4, Point3.
TEST(Geometry, QuadsComeInOutlineOrder) {
  EXPECT_EQ(SegmentToQuad({0, 0}, {10, 0}, 3, 3), (Quad{{{{0, -3}, {0, 3}, {10, 3}, {10, -3}}}}));
  tframe record;
  record.Point1 = {1, 2}, record.Point2 = {3, 4}, record.Point3 = {5, 6}, record.Point4 = {7, 8};
  const Quad outline = FourPointQuad(record);
  EXPECT_EQ(outline, (Quad{{{{1, 2}, {3, 4}, {7, 8}, {5, 6}}}}));
  tframe back;
  SetFourPoints(back, outline);
  EXPECT_EQ(back.Point1, record.Point1);
  EXPECT_EQ(back.Point2, record.Point2);
  EXPECT_EQ(back.Point3, record.Point3);
  EXPECT_EQ(back.Point4, record.Point4);
}

// The factor is a double, but its product with the difference is rounded from long double: a
// double product would give (0,0), (2,0) and (16,0) here.
TEST(Geometry, ProductsAndDistancesUseExtendedPrecision) {
  // The double nearest 0.1 lies slightly above it, so the exact product is just over 0.5 and
  // rounds to 1. The one for 0.3 lies slightly below, so its product stays just under 1.5 and also
  // gives 1.
  EXPECT_EQ(PointAlong({0, 0}, {5, 0}, 0.1), (TPoint{1, 0}));
  EXPECT_EQ(PointAlong({0, 0}, {5, 0}, 0.3), (TPoint{1, 0}));
  EXPECT_EQ(PointAlong({0, 0}, {15, 0}, 1.1), (TPoint{17, 0}));
  EXPECT_EQ(PointAlong({0, 0}, {0, -15}, 1.1), (TPoint{0, -17}));
  // The exact middle is -1.5, and a half goes to the even neighbour, here -2.
  EXPECT_EQ(Midpoint({-3, 0}, {0, 0}).x, -2);
  EXPECT_EQ(PointDistance({0, 0}, {1, 1}), std::sqrt(2.0L));
  // Proves that the distance is not computed in double and then widened; this needs a platform
  // whose long double is more precise than double.
  EXPECT_NE(PointDistance({0, 0}, {1, 1}), static_cast<long double>(std::sqrt(2.0)));
}

// Points further apart than 46340 pixels: a 32-bit square of the difference would overflow.
TEST(Geometry, FarApartPointsNeedNoOverflow) {
  EXPECT_EQ(PointDistance({0, 0}, {46341, 0}), 46341.0L);
  EXPECT_EQ(PointDistance({-100000, 0}, {0, 100000}), std::sqrt(2e10L));
  const int32_t lo = std::numeric_limits<int32_t>::min(), hi = std::numeric_limits<int32_t>::max();
  EXPECT_NEAR(static_cast<double>(PointDistance({lo, lo}, {hi, hi})), 4294967295.0 * std::sqrt(2.0), 1.0);
  EXPECT_EQ(BladeCorners({0, 0}, {100000, 0}, 3, 3),
            (Points{{0, -3}, {0, 3}, {100000, -3}, {100000, 3}}));
  EXPECT_EQ(Extended({0, 0}, {0, 60000}, 10), (Points{{0, -10}, {0, 60010}}));
  // The picture-size product 65536 x 131072 is 0 in 32 bits; the half height is still 2 x hx.
  EXPECT_EQ(AspectRect({0, 0}, {10, 0}, 65536, 131072), (Points{{-10, -20}, {10, -20}, {10, 20}, {-10, 20}}));
}

TEST(Geometry, ResultsBeyondACoordinateRaise) {
  const int32_t hi = std::numeric_limits<int32_t>::max();
  // The result would be x = 4000000000, beyond a 32-bit coordinate.
  EXPECT_THROW(PointAlong({0, 0}, {2000000000, 0}, 2.0), Error);
  EXPECT_THROW(CornerRect({hi, 0}, {0, 0}), Error);
  // The first point is the right-hand end, so extending by 10 takes it to hi + 5, which does not
  // fit, while the other end would land on a valid hi - 25. Both results must therefore be checked
  // before either point is stored.
  TPoint p1{hi - 5, 0}, p2{hi - 15, 0};
  EXPECT_THROW(ExtendSegment(p1, p2, 10), Error);
  EXPECT_EQ(p1, (TPoint{hi - 5, 0})) << "a failed operation leaves its points unchanged";
  // The sum of the two coordinates overflows 32 bits although the midpoint fits, so it must not
  // raise.
  EXPECT_EQ(Midpoint({hi, hi}, {hi, hi}), (TPoint{hi, hi}));
}

// Builds three frames of one layer with the given Point1, Point2 at each frame and widths 3.
ttimeline ThreeFrames(TPoint p1a, TPoint p2a, TPoint p1b, TPoint p2b, TPoint p1c, TPoint p2c) {
  // The records sit at index 1 and index 0 stays at its defaults, so code that reads the wrong
  // layer gives other corners.
  ttimeline t(3);
  const TPoint ends[3][2] = {{p1a, p2a}, {p1b, p2b}, {p1c, p2c}};
  for (int f = 0; f < 3; ++f) {
    t[f].Layers.resize(2);
    tframe& r = t[f].Layers[1];
    r.Point1 = ends[f][0];
    r.Point2 = ends[f][1];
    r.Width1 = r.Width2 = 3;
  }
  return t;
}

// Q1, Q2, Q3, Q4 as the points Point1..Point4 they become.
Points Motion(const ttimeline& t, int32_t frame, bool keyframeEditing = false,
              const tframe* shown = nullptr) {
  const std::optional<Quad> q = MotionQuad(t, frame, 1, keyframeEditing, shown);
  if (!q) return {};
  tframe record;
  SetFourPoints(record, *q);
  return {record.Point1, record.Point2, record.Point3, record.Point4};
}

TEST(MotionQuad, StillBladeGivesItsOwnQuadAndMovingBladeTheHalfwayBand) {
  ttimeline still = ThreeFrames({100, 100}, {100, 200}, {100, 100}, {100, 200}, {100, 100}, {100, 200});
  EXPECT_EQ(Motion(still, 1), BladeCorners({100, 100}, {100, 200}, 3, 3));

  // Moving 20 pixels per frame, further than the width 3: the halfway positions.
  ttimeline moving = ThreeFrames({80, 100}, {80, 200}, {100, 100}, {100, 200}, {120, 100}, {120, 200});
  EXPECT_EQ(Motion(moving, 1), (Points{{90, 100}, {110, 100}, {90, 200}, {110, 200}}));

  // The Point2 end moves 4 pixels (halfway 2, within the width): its own corners; Point1 moves.
  ttimeline mixed = ThreeFrames({80, 100}, {96, 200}, {100, 100}, {100, 200}, {120, 100}, {104, 200});
  Points own = BladeCorners({100, 100}, {100, 200}, 3, 3);
  EXPECT_EQ(Motion(mixed, 1), (Points{{90, 100}, {110, 100}, own[2], own[3]}));
}

TEST(MotionQuad, NoQuadWithoutBothNeighboursOrARecord) {
  ttimeline t = ThreeFrames({80, 100}, {80, 200}, {100, 100}, {100, 200}, {120, 100}, {120, 200});
  ttimeline shortNeighbour = t;
  shortNeighbour[2].Layers.resize(1);
  struct Case {
    const char* what;
    const ttimeline* timeline;
    int32_t frame;
    int32_t layer;
  } cases[] = {{"first frame", &t, 0, 1},
               {"last frame", &t, 2, 1},
               {"layer beyond the records", &t, 1, 2},
               {"negative layer", &t, 1, -1},
               {"a neighbour without the layer", &shortNeighbour, 1, 1},
               {"frame beyond the timeline", &t, 5, 1}};
  for (const auto& c : cases)
    EXPECT_FALSE(MotionQuad(*c.timeline, c.frame, c.layer, false).has_value()) << c.what;
}

// With keyframe editing, a neighbour without key points is an interpolated frame, not a blade at
// (0,0): that end of the quad stays at the frame's own corners instead of streaking to the corner.
TEST(MotionQuad, KeyframeEditingTakesTheCurrentPointsForAnUnsetNeighbour) {
  ttimeline t = ThreeFrames({80, 100}, {80, 200}, {100, 100}, {100, 200}, {0, 0}, {0, 0});
  Points own = BladeCorners({100, 100}, {100, 200}, 3, 3);
  EXPECT_EQ(Motion(t, 1, true), (Points{{90, 100}, own[1], {90, 200}, own[3]}));
  // Keyframe editing off: the stored (0,0) counts as a position.
  EXPECT_EQ(Motion(t, 1, false), (Points{{90, 100}, {50, 50}, {90, 200}, {50, 100}}));

  // An interpolated current frame: its stored record has no points, the shown one has.
  ttimeline between = ThreeFrames({80, 100}, {80, 200}, {0, 0}, {0, 0}, {120, 100}, {120, 200});
  tframe shown;
  shown.Point1 = {100, 100};
  shown.Point2 = {100, 200};
  shown.Width1 = shown.Width2 = 3;
  EXPECT_EQ(Motion(between, 1, true, &shown), (Points{{90, 100}, {110, 100}, {90, 200}, {110, 200}}));
}

}  // namespace
}  // namespace qv
