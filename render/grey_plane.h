#pragma once
// An 8-bit grey picture: one byte per pixel, rows top first, no row padding. The glow path keeps
// its alpha buffer in one of these: every pixel of that buffer has three equal bytes, so holding
// one of them is the same picture at a third of the memory traffic.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "base/bitmap24.h"

namespace qv {

// Leaves new bytes as they are, so that a large plane is cleared once, by all render threads,
// instead of first by the allocation on one.
template <typename T>
struct UninitializedAllocator : std::allocator<T> {
  template <typename U>
  struct rebind {
    using other = UninitializedAllocator<U>;
  };
  UninitializedAllocator() = default;
  template <typename U>
  UninitializedAllocator(const UninitializedAllocator<U>&) {}
  template <typename U>
  void construct(U* p) {
    ::new (static_cast<void*>(p)) U;
  }
  template <typename U, typename... Args>
  void construct(U* p, Args&&... args) {
    ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
  }
};

class GreyPlane {
 public:
  GreyPlane() = default;
  // A black plane. Negative sizes count as 0; a size the program cannot hold raises
  // "Out of memory".
  GreyPlane(int width, int height);

  int width() const { return width_; }
  int height() const { return height_; }
  ptrdiff_t stride() const { return width_; }
  bool empty() const { return width_ <= 0 || height_ <= 0; }

  uint8_t* data() { return pixels_.data(); }
  const uint8_t* data() const { return pixels_.data(); }
  uint8_t* row(int y) { return pixels_.data() + ptrdiff_t(y) * width_; }
  const uint8_t* row(int y) const { return pixels_.data() + ptrdiff_t(y) * width_; }

  // New size; every pixel becomes black.
  void setSize(int width, int height);
  void fill(uint8_t value);
  uint8_t at(int x, int y) const { return row(y)[x]; }
  void set(int x, int y, uint8_t value) { row(y)[x] = value; }

  bool operator==(const GreyPlane& other) const = default;

 private:
  int width_ = 0;
  int height_ = 0;
  std::vector<uint8_t, UninitializedAllocator<uint8_t>> pixels_;
};

// `count` grey bytes as grey 24-bit pixels (three equal bytes each); nothing beyond them is
// written.
void ExpandGreyPixels(const uint8_t* grey, int64_t count, uint8_t* out);

// Writes the grey pixels of columns x0..x1-1 and rows y0..y1-1 (clipped to both pictures, which
// are expected to have the same size) into `out` as grey 24-bit pixels (three equal bytes).
void ExpandGreyRect(const GreyPlane& grey, Bitmap24& out, int x0, int y0, int x1, int y1);

// The blue byte of every pixel of `picture` (a grey 24-bit picture has three equal bytes).
GreyPlane GreyFromBitmap(const Bitmap24& picture);

}  // namespace qv
