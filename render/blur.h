#pragma once
// The glow's blur: a separable tent kernel, rows first, then columns. Sums are kept as 32-bit
// floats, each step formed as one fused multiply-add (the product and the sum rounded once, to
// float), in the order of the taps from -n to n, so the bytes never depend on how the loops are
// split, vectorised or threaded. Taps that fall outside the picture are left out and the other
// weights are not renormalised: pixels near the border come out darker.
#include <array>

#include "base/bitmap24.h"
#include "render/canvas.h"
#include "render/grey_plane.h"

namespace qv {

struct BlurKernel {
  static constexpr int kMaxReach = 100;
  int n = 0;  // the taps run from -n to n
  std::array<float, 2 * kMaxReach + 1> weights{};  // weight of tap i at weights[i + kMaxReach]
  float weight(int i) const { return weights[size_t(i + kMaxReach)]; }
};

// The radius the blur really uses: one that is not greater than 0 (or not a number) becomes 1,
// one greater than 99 becomes 99.
float ClampBlurRadius(float radius);

// The normalised tent weights for a radius (clamped first): r' = radius + 1; n is the integer
// part of r', less 1 when r' is whole; w[i] = r' - |i|, then each divided by their float sum
// taken from -n upward.
BlurKernel BuildBlurKernel(float radius);

// Blurs the whole picture in place, each channel on its own.
void BlurBitmap(Bitmap24& picture, float radius);
void BlurBitmap(GreyPlane& plane, float radius);

// Replaces the pixels of `region` (clipped to the plane) by the blur of the region's content,
// everything outside the region counting as black; pixels outside the region are not changed.
// `support` must hold every non-black pixel of the region: the work is confined to the support
// grown by the kernel's reach, and the result is the same as blurring the whole region.
void BlurPlaneRegion(GreyPlane& plane, PixelRect region, PixelRect support,
                     const BlurKernel& kernel);

namespace detail {
// Runs the portable loops instead of the vector ones (tests compare the two).
void UsePortableBlur(bool portable);
}  // namespace detail

}  // namespace qv
