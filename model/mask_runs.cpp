#include "model/mask_runs.h"

#include "base/error.h"

namespace qv {
namespace {

// The largest picture holds rows and columns up to 65535, all of which a run can store.
static_assert(Bitmap24::kMaxSide - 1 <= 0xFFFF);

void AppendRun(std::string& s, int y, int x1, int x2) {
  const char bytes[kMaskRunBytes] = {char((y >> 8) & 0xFF),  char(y & 0xFF),
                                     char((x1 >> 8) & 0xFF), char(x1 & 0xFF),
                                     char((x2 >> 8) & 0xFF), char(x2 & 0xFF)};
  s.append(bytes, kMaskRunBytes);
}

}  // namespace

void EncodeMaskRuns(const Bitmap24& Bitmap, std::string& S) {
  S.clear();
  if (Bitmap.empty()) return;
  const int w = Bitmap.width();
  const int last = w - 1;
  for (int y = 0; y < Bitmap.height(); ++y) {
    const uint8_t* row = Bitmap.row(y);
    int x = 0;
    while (x < w) {
      if (IsWhitePixel(row + 3 * x)) {
        ++x;
        continue;
      }
      const int x1 = x;
      while (x < w && !IsWhitePixel(row + 3 * x)) ++x;
      const int end = x - 1;  // last masked column of the stretch
      // A stretch reaching the last column keeps that column as its end, not one beyond it.
      AppendRun(S, y, x1, end < last ? end + 1 : last);
    }
  }
}

void DecodeMaskRun(std::string_view Run, uint16_t& X1, uint16_t& X2, int32_t& Y) {
  if (Run.size() < kMaskRunBytes) Raise("A mask run needs six bytes");
  auto byte = [&](size_t i) { return uint32_t(static_cast<unsigned char>(Run[i])); };
  Y = int32_t(byte(0) * 256 + byte(1));
  X1 = uint16_t(byte(2) * 256 + byte(3));
  X2 = uint16_t(byte(4) * 256 + byte(5));
}

std::vector<MaskRun> DecodeMaskRuns(std::string_view Mask) {
  std::vector<MaskRun> runs;
  runs.reserve(Mask.size() / kMaskRunBytes);
  ForEachMaskRun(Mask, [&](const MaskRun& r) { runs.push_back(r); });
  return runs;
}

}  // namespace qv
