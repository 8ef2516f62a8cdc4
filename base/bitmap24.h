#pragma once
// The program's picture type: 24 bits per pixel, bytes blue, green, red; rows top first; each row
// starts on a 4-byte boundary (stride = width * 3 rounded up to 4), so a row can be handed to a
// QImage of Format_BGR888 or written to a BMP file as it is.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace qv {

// Colours are 32-bit values laid out as 0x00BBGGRR.
using Color = uint32_t;
inline constexpr uint8_t ColorR(Color c) { return c & 0xFF; }
inline constexpr uint8_t ColorG(Color c) { return (c >> 8) & 0xFF; }
inline constexpr uint8_t ColorB(Color c) { return (c >> 16) & 0xFF; }
inline constexpr Color MakeColor(uint8_t r, uint8_t g, uint8_t b) {
  return uint32_t(r) | (uint32_t(g) << 8) | (uint32_t(b) << 16);
}

class Bitmap24 {
 public:
  // The largest picture the program makes or reads: sizes beyond these raise an error
  // ("Out of memory") instead of being allocated.
  static constexpr int kMaxSide = 65536;
  static constexpr size_t kMaxBytes = size_t(1) << 31;
  // The largest picture read from a file (a frame or an effect picture): an 8K frame takes about
  // 100 MB, and a small file that claims a far larger picture is refused before it is allocated.
  static constexpr size_t kMaxPictureBytes = size_t(1) << 28;

  Bitmap24() = default;
  // A black picture. Negative sizes count as 0.
  Bitmap24(int width, int height);

  int width() const { return width_; }
  int height() const { return height_; }
  ptrdiff_t stride() const { return stride_; }
  bool empty() const { return width_ <= 0 || height_ <= 0; }

  uint8_t* data() { return pixels_.data(); }
  const uint8_t* data() const { return pixels_.data(); }
  size_t byteSize() const { return pixels_.size(); }
  uint8_t* row(int y) { return pixels_.data() + ptrdiff_t(y) * stride_; }
  const uint8_t* row(int y) const { return pixels_.data() + ptrdiff_t(y) * stride_; }

  // New size; every pixel becomes black.
  void setSize(int width, int height);
  void fill(Color color);
  // Pixel access for tests and non-critical code; no bounds check beyond an assert.
  Color pixel(int x, int y) const;
  void setPixel(int x, int y, Color color);

  bool operator==(const Bitmap24& other) const;  // same size and the same pixels
  bool operator!=(const Bitmap24& other) const { return !(*this == other); }

  static ptrdiff_t StrideFor(int width) { return (ptrdiff_t(width) * 3 + 3) & ~ptrdiff_t(3); }
  // Raises "Out of memory" when a picture of this size cannot be held.
  static void CheckSize(int64_t width, int64_t height);
  // The same for a picture read from a file: also "Out of memory" beyond kMaxPictureBytes.
  static void CheckPictureSize(int64_t width, int64_t height);

 private:
  int width_ = 0;
  int height_ = 0;
  ptrdiff_t stride_ = 0;
  std::vector<uint8_t> pixels_;
};

}  // namespace qv
