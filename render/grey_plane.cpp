#include "render/grey_plane.h"

#include <algorithm>
#include <cstring>

#include "render/parallel.h"

namespace qv {

GreyPlane::GreyPlane(int width, int height) { setSize(width, height); }

void GreyPlane::setSize(int width, int height) {
  if (width < 0) width = 0;
  if (height < 0) height = 0;
  // A grey plane never exceeds the 24-bit picture of the same size, so the same limits apply.
  Bitmap24::CheckSize(width, height);
  width_ = width;
  height_ = height;
  pixels_.resize(size_t(width) * size_t(height));
  fill(0);
}

void GreyPlane::fill(uint8_t value) {
  if (pixels_.empty()) return;
  const size_t rowBytes = size_t(width_);
  // A core writes about 16 bytes a nanosecond.
  ParallelFor(height_, GrainForCost(int64_t(rowBytes / 16 + 1)), [&](int64_t y0, int64_t y1) {
    std::memset(pixels_.data() + size_t(y0) * rowBytes, value, size_t(y1 - y0) * rowBytes);
  });
}

void ExpandGreyRect(const GreyPlane& grey, Bitmap24& out, int x0, int y0, int x1, int y1) {
  x0 = std::max(x0, 0);
  y0 = std::max(y0, 0);
  x1 = std::min({x1, grey.width(), out.width()});
  y1 = std::min({y1, grey.height(), out.height()});
  if (x0 >= x1 || y0 >= y1) return;
  for (int y = y0; y < y1; ++y)
    ExpandGreyPixels(grey.row(y) + x0, x1 - x0, out.row(y) + ptrdiff_t(x0) * 3);
}

void ExpandGreyPixels(const uint8_t* grey, int64_t count, uint8_t* out) {
  if (count <= 0) return;
  // Four bytes per pixel, the fourth overwritten by the next pixel; the last pixel is written on
  // its own so that nothing beyond the run changes.
  int64_t i = 0;
  for (; i + 1 < count; ++i, out += 3) {
    const uint32_t v = uint32_t(grey[i]) * 0x01010101u;
    std::memcpy(out, &v, 4);
  }
  out[0] = out[1] = out[2] = grey[i];
}

GreyPlane GreyFromBitmap(const Bitmap24& picture) {
  GreyPlane grey(picture.width(), picture.height());
  for (int y = 0; y < picture.height(); ++y) {
    const uint8_t* s = picture.row(y);
    uint8_t* d = grey.row(y);
    for (int x = 0; x < picture.width(); ++x) d[x] = s[3 * x];
  }
  return grey;
}

}  // namespace qv
