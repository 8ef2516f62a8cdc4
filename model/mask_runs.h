#pragma once
// Layer masks as runs: one run per horizontal stretch of masked pixels, six bytes each, Y, X1 and
// X2 as big-endian unsigned 16-bit numbers. X1 is the first masked column; X2 the first column
// after the stretch, or the last column itself when the stretch reaches it. A white pixel (blue,
// green and red all 255) is not masked; every other pixel is.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/bitmap24.h"

namespace qv {

inline constexpr size_t kMaskRunBytes = 6;

struct MaskRun {
  int32_t Y = 0;
  uint16_t X1 = 0;
  uint16_t X2 = 0;
  bool operator==(const MaskRun&) const = default;
};

// Pixel: the blue, green and red bytes of one 24-bit pixel.
inline bool IsWhitePixel(const uint8_t* Pixel) {
  return Pixel[0] == 255 && Pixel[1] == 255 && Pixel[2] == 255;
}

// S is cleared and receives the runs of the whole bitmap, rows top to bottom, runs left to right.
void EncodeMaskRuns(const Bitmap24& Bitmap, std::string& S);

// Reads the first six bytes of Run. A run shorter than six bytes raises an error instead of
// being read past its end.
void DecodeMaskRun(std::string_view Run, uint16_t& X1, uint16_t& X2, int32_t& Y);

// Calls f(const MaskRun&) for every whole run of a Mask string, in order. A trailing piece
// shorter than a run is not read. Runs are handed over as stored, also where they lie outside
// the picture they will be applied to: the reader clips them.
template <typename F>
void ForEachMaskRun(std::string_view Mask, F&& f) {
  for (size_t i = 0; Mask.size() - i >= kMaskRunBytes; i += kMaskRunBytes) {
    MaskRun run;
    DecodeMaskRun(Mask.substr(i, kMaskRunBytes), run.X1, run.X2, run.Y);
    f(static_cast<const MaskRun&>(run));
  }
}

// The whole runs of a Mask string, as ForEachMaskRun visits them.
std::vector<MaskRun> DecodeMaskRuns(std::string_view Mask);

}  // namespace qv
