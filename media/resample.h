#pragma once
// The export's resampler: a separable Lanczos3 filter (support 3) that fills the whole output
// picture from the whole input picture. When shrinking, the filter is widened by the scale, so
// every input pixel contributes; pixels beyond the picture's edges repeat the edge pixel. The
// weights of each axis sum exactly to one in fixed point, so a flat colour stays exactly that
// colour.
#include <cstdint>
#include <vector>

#include "base/bitmap24.h"

namespace qv {

// The filter of one axis: for every output position, `Count` consecutive input positions from
// First[o] (all inside the input) and their weights in units of 1/16384. Each position's
// weights take `Stride` entries (Count rounded up to 16, the rest 0), so a vector unit can read
// them in whole blocks.
struct ResampleTaps {
  static constexpr int kOne = 1 << 14;
  static constexpr int kBlock = 16;
  int Count = 0;
  int Stride = 0;
  std::vector<int32_t> First;
  std::vector<int16_t> Weights;  // Stride per output position
  const int16_t* WeightsOf(int o) const { return Weights.data() + size_t(o) * size_t(Stride); }
};

// The Lanczos3 weights for an axis of `from` input pixels shown as `to` output pixels (both
// at least 1).
ResampleTaps Lanczos3Taps(int from, int to);

// Weights computed once for one pair of sizes, used for every frame of an export.
class Lanczos3Resampler {
 public:
  // Sizes below 1 count as 1.
  Lanczos3Resampler(int sourceWidth, int sourceHeight, int targetWidth, int targetHeight);

  // target becomes targetWidth x targetHeight, filled from source. A source of another size
  // than the one given to the constructor is refused with an error.
  void Resample(const Bitmap24& source, Bitmap24& target);

  int SourceWidth() const { return sourceWidth_; }
  int SourceHeight() const { return sourceHeight_; }
  int TargetWidth() const { return targetWidth_; }
  int TargetHeight() const { return targetHeight_; }

 private:
  int sourceWidth_, sourceHeight_, targetWidth_, targetHeight_;
  ResampleTaps columns_, rows_;
  // One row after the vertical pass, at 64 times the pixel values: as it comes (blue, green,
  // red per pixel) and split into one plane per colour, each padded for block reads.
  std::vector<int16_t> mixed_;
  std::vector<int16_t> planes_;
  size_t planeStride_ = 0;
  std::vector<const uint8_t*> rowPointers_;
};

// The resampler uses the processor's vector unit where it has one; true makes it use the plain
// loops instead (they give the same bytes), for tests and benchmarks.
void UsePortableResampleKernels(bool portable);

// One picture resampled to width x height (for a single picture; an export keeps a resampler).
Bitmap24 ResampleLanczos3(const Bitmap24& source, int width, int height);

}  // namespace qv
