/*
 * Sizes, fills and compares 24-bit pictures held in one byte buffer. setSize sets the width,
 * height, stride and buffer together once CheckSize accepts the size, and the pixel code finds its
 * bytes through row(), so those four must stay in step.
 */
#include "base/bitmap24.h"

#include <cassert>
#include <cstring>

#include "base/error.h"

namespace qv {

void Bitmap24::CheckSize(int64_t width, int64_t height) {
  // The side limits are tested first, so the casts to int lose nothing and the 64-bit product
  // cannot wrap. At width 65536 a row takes 196608 bytes, which leaves room for at most 10922
  // rows.
  if (width < 0 || height < 0 || width > kMaxSide || height > kMaxSide ||
      uint64_t(StrideFor(int(width))) * uint64_t(height) > kMaxBytes)
    Raise("Out of memory");
}

void Bitmap24::CheckPictureSize(int64_t width, int64_t height) {
  CheckSize(width, height);
  if (uint64_t(StrideFor(int(width))) * uint64_t(height) > kMaxPictureBytes) Raise("Out of memory");
}

Bitmap24::Bitmap24(int width, int height) { setSize(width, height); }

void Bitmap24::setSize(int width, int height) {
  if (width < 0) width = 0;
  if (height < 0) height = 0;
  // A refused size raises before any member changes.
  CheckSize(width, height);
  width_ = width;
  height_ = height;
  stride_ = StrideFor(width);
  pixels_.assign(size_t(stride_) * size_t(height), 0);
}

void Bitmap24::fill(Color color) {
  for (int y = 0; y < height_; ++y) {
    uint8_t* p = row(y);
    for (int x = 0; x < width_; ++x) {
      p[3 * x] = ColorB(color);
      p[3 * x + 1] = ColorG(color);
      p[3 * x + 2] = ColorR(color);
    }
  }
}

Color Bitmap24::pixel(int x, int y) const {
  assert(x >= 0 && y >= 0 && x < width_ && y < height_);
  const uint8_t* p = row(y) + 3 * x;
  return MakeColor(p[2], p[1], p[0]);
}

void Bitmap24::setPixel(int x, int y, Color color) {
  assert(x >= 0 && y >= 0 && x < width_ && y < height_);
  uint8_t* p = row(y) + 3 * x;
  p[0] = ColorB(color);
  p[1] = ColorG(color);
  p[2] = ColorR(color);
}

bool Bitmap24::operator==(const Bitmap24& other) const {
  if (width_ != other.width_ || height_ != other.height_) return false;
  // Padding bytes are left out of the comparison, since callers can write to them through data()
  // and row().
  for (int y = 0; y < height_; ++y)
    if (std::memcmp(row(y), other.row(y), size_t(width_) * 3) != 0) return false;
  return true;
}

}  // namespace qv
