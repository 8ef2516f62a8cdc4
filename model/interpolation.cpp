#include "model/interpolation.h"

#include "base/rounding.h"
#include "model/geometry.h"

namespace qv {
namespace {

const tframe* RecordAt(const ttimeline& timeline, int64_t frame, int64_t layer) {
  if (frame < 0 || frame >= int64_t(timeline.size())) return nullptr;
  const auto& layers = timeline[size_t(frame)].Layers;
  if (layer < 0 || layer >= int64_t(layers.size())) return nullptr;
  return &layers[size_t(layer)];
}

// prev + Round((next - prev) / n x k): the division first, then the product, both in long
// double. 0 at frame 0 and 59 at frame 14 give 29 at frame 7 this way (a double quotient would
// make the product land just above 29.5).
int32_t Straight(int32_t prev, int32_t next, int64_t n, int64_t k) {
  const long double step = static_cast<long double>(int64_t(next) - prev) / n;
  return CoordFrom64(int64_t(prev) + RoundTE(step * k));
}

TPoint StraightPoint(TPoint prev, TPoint next, int64_t n, int64_t k) {
  return {Straight(prev.x, next.x, n, k), Straight(prev.y, next.y, n, k)};
}

// "Shoot": the first point moves at constant speed from prev's to next's Point1, the second
// trails it by prev's blade length, pointing back along the path.
void Shoot(const tframe& prev, const tframe& next, int64_t n, int64_t k, TPoint& P1, TPoint& P2) {
  const double dx = static_cast<double>(
      static_cast<long double>(int64_t(next.Point1.x) - prev.Point1.x) / n);
  const double dy = static_cast<double>(
      static_cast<long double>(int64_t(next.Point1.y) - prev.Point1.y) / n);
  const double L = static_cast<double>(PointDistance(prev.Point1, prev.Point2));
  const double D = static_cast<double>(PointDistance(prev.Point1, next.Point1));
  if (D == 0) {
    // The first point does not travel, so the trail has no direction: the blade stands still.
    P1 = prev.Point1;
    P2 = prev.Point2;
    return;
  }
  const double t = static_cast<double>((static_cast<long double>(D) + L) / D);
  const TPoint q = PointAlong(next.Point1, prev.Point1, t);
  const int64_t ox = int64_t(q.x) - prev.Point1.x;
  const int64_t oy = int64_t(q.y) - prev.Point1.y;
  const TPoint p1{Round32(static_cast<long double>(k) * dx + prev.Point1.x),
                  Round32(static_cast<long double>(k) * dy + prev.Point1.y)};
  P2 = {CoordFrom64(p1.x + ox), CoordFrom64(p1.y + oy)};
  P1 = p1;
}

void InheritIfZero(int32_t own, int32_t inherited, int32_t& value) {
  if (own == 0) value = inherited;
}

void InheritModeIfZero(int32_t own, int32_t inherited, int32_t& value) {
  if (own == 0 && inherited != 0) value = inherited;
}

}  // namespace

bool IsKeyframe(const ttimeline& Timeline, int64_t Frame, int64_t Layer) {
  if (Frame < 0 || Frame >= int64_t(Timeline.size())) return false;
  const auto& layers = Timeline[size_t(Frame)].Layers;
  if (Layer < 0 || Layer >= int64_t(layers.size())) return false;
  return !HasNoKeyPoints(layers, Layer);
}

void InterpolateFrame(ttimeline& Timeline, int32_t Frame, int32_t Layer, TPoint& P1, TPoint& P2,
                      TPoint& P3, TPoint& P4, int32_t& Width1, int32_t& Width2,
                      int32_t& Lightness, int32_t& EffectMode, int32_t& PointsMode,
                      int32_t& MixModes) {
  if (!RecordAt(Timeline, Frame, Layer)) return;
  const int64_t last = int64_t(Timeline.size()) - 1;

  int64_t prev = Frame;
  while (prev > 0 && !IsKeyframe(Timeline, prev, Layer)) --prev;
  int64_t next = Frame;
  while (next < last && !IsKeyframe(Timeline, next, Layer)) ++next;

  // Taken after the searches: the record is written below, the timeline is not resized.
  tframe& own = Timeline[size_t(Frame)].Layers[size_t(Layer)];
  if ((prev == 0 && !IsKeyframe(Timeline, 0, Layer)) ||
      (next == last && !IsKeyframe(Timeline, last, Layer)) || prev == next ||
      RecordAt(Timeline, prev, Layer)->InterpolateMode == kInterpolateNone) {
    P1 = own.Point1;
    P2 = own.Point2;
    P3 = own.Point3;
    P4 = own.Point4;
    Width1 = own.Width1;
    Width2 = own.Width2;
    Lightness = own.Lightness;
    EffectMode = own.EffectMode;
    PointsMode = own.PointsMode;
    MixModes = own.MixModes;
    return;
  }

  // prev < Frame < next, both keyframes with records.
  const tframe& before = *RecordAt(Timeline, prev, Layer);
  const tframe& after = *RecordAt(Timeline, next, Layer);
  if (own.ColorSource.empty()) own.ColorSource = before.ColorSource;
  if (own.BladeSource.empty()) own.BladeSource = before.BladeSource;

  const int64_t n = next - prev;
  const int64_t k = Frame - prev;
  switch (before.InterpolateMode) {
    case kInterpolateNormal:
      P1 = StraightPoint(before.Point1, after.Point1, n, k);
      P2 = StraightPoint(before.Point2, after.Point2, n, k);
      P3 = StraightPoint(before.Point3, after.Point3, n, k);
      P4 = StraightPoint(before.Point4, after.Point4, n, k);
      Width1 = Straight(before.Width1, after.Width1, n, k);
      Width2 = Straight(before.Width2, after.Width2, n, k);
      Lightness = Straight(before.Lightness, after.Lightness, n, k);
      break;
    case kInterpolateShoot:
      Shoot(before, after, n, k, P1, P2);
      InheritIfZero(own.Width1, before.Width1, Width1);
      InheritIfZero(own.Width2, before.Width2, Width2);
      InheritIfZero(own.Lightness, before.Lightness, Lightness);
      break;
    default:
      return;  // an unknown mode interpolates nothing
  }
  InheritModeIfZero(own.EffectMode, before.EffectMode, EffectMode);
  InheritModeIfZero(own.PointsMode, before.PointsMode, PointsMode);
  InheritModeIfZero(own.MixModes, before.MixModes, MixModes);
}

}  // namespace qv
