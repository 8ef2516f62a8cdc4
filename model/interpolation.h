#pragma once
// Keyframe interpolation: with "Keyframe editing" on, a layer record without key points takes
// its blade from the keyframes around it. The previous keyframe's InterpolateMode chooses how:
// 0 "Normal" (straight line), 1 "Shoot" (the blade trails its moving first point), 2 "Don't
// interpolate".
#include <cstdint>

#include "model/timeline.h"

namespace qv {

inline constexpr int32_t kInterpolateNormal = 0;
inline constexpr int32_t kInterpolateShoot = 1;
inline constexpr int32_t kInterpolateNone = 2;

// True when the frame has a record at the layer and its Point1 or Point2 is set. A frame without
// a record there (layer count changed, layer number out of range) is never a keyframe.
bool IsKeyframe(const ttimeline& Timeline, int64_t Frame, int64_t Layer);

// The values the record at (Frame, Layer) shows. The caller fills every in/out argument with the
// stored values of that record; the routine overwrites those that interpolation gives and leaves
// the others. Between two keyframes it also fills the stored record's empty ColorSource and
// BladeSource from the previous keyframe; that change stays in the timeline.
//
// Nothing is interpolated before the first keyframe, after the last one, on a keyframe, or after
// a keyframe marked "Don't interpolate": the record's own values are shown. A Frame or Layer
// without a record leaves every argument as given.
void InterpolateFrame(ttimeline& Timeline, int32_t Frame, int32_t Layer, TPoint& P1, TPoint& P2,
                      TPoint& P3, TPoint& P4, int32_t& Width1, int32_t& Width2,
                      int32_t& Lightness, int32_t& EffectMode, int32_t& PointsMode,
                      int32_t& MixModes);

}  // namespace qv
