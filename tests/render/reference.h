#pragma once
// Plain, literal implementations of the blur and of the glow shape's box-and-blur stage: every
// step written out the slow way, with bounds checks instead of margins, so that the fast code
// can be checked against them byte for byte.
#include <cstdint>

#include "base/bitmap24.h"
#include "render/effect_box.h"

namespace qv::reference {

// The whole-picture blur, three channels, taps outside the picture left out.
void BlurBitmap(Bitmap24& picture, float radius);

// Steps 7 to 10 of the glow shape on a drawn 24-bit alpha buffer: shape box by scanning, growth
// by Blur, a temporary picture with a black margin, the blur, the copy back, the clamp.
EffectBox BoxAndBlur(Bitmap24& alpha, int32_t blur);

}  // namespace qv::reference
