#pragma once
#include "model/timeline.h"

namespace qv {

// The rectangle inside which a render pass reduces and mixes: both corners included, in
// effect-buffer pixels, each coordinate clamped into the buffer by the drawing path that
// produced it.
struct EffectBox {
  TPoint min;
  TPoint max;
  bool operator==(const EffectBox&) const = default;
};

}  // namespace qv
