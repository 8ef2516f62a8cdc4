/*
 * Builds pictures for tests and compares them. Grey planes are expanded to 24 bits first, so that
 * SamePixels can check them against any other Bitmap24 and report the first mismatch in row order.
 */
#pragma once
// Small helpers shared by the renderer's tests.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>

#include "base/bitmap24.h"
#include "render/grey_plane.h"

namespace qv::testing {

inline Bitmap24 GreyToBitmap(const GreyPlane& grey) {
  Bitmap24 out(grey.width(), grey.height());
  ExpandGreyRect(grey, out, 0, 0, grey.width(), grey.height());
  return out;
}

// Equal pictures, or the first differing pixel.
inline ::testing::AssertionResult SamePixels(const Bitmap24& expected, const Bitmap24& actual) {
  // Sizes must match before the loops, which use the expected size to read both pictures.
  if (expected.width() != actual.width() || expected.height() != actual.height())
    return ::testing::AssertionFailure()
           << "size " << actual.width() << "x" << actual.height() << ", expected "
           << expected.width() << "x" << expected.height();
  for (int y = 0; y < expected.height(); ++y)
    for (int x = 0; x < expected.width(); ++x)
      if (expected.pixel(x, y) != actual.pixel(x, y))
        return ::testing::AssertionFailure()
               << "pixel (" << x << ", " << y << ") is 0x" << std::hex << actual.pixel(x, y)
               << ", expected 0x" << expected.pixel(x, y);
  return ::testing::AssertionSuccess();
}

inline Bitmap24 RandomPicture(std::mt19937& rng, int width, int height) {
  Bitmap24 picture(width, height);
  // The distribution draws int because the standard does not allow it a byte type; each draw fits
  // a byte.
  std::uniform_int_distribution<int> byte(0, 255);
  // Fills three bytes per pixel through row(y), so a picture 4 wide takes 12 draws a row. The
  // caller's generator moves on, so two calls in a row give different pictures.
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width * 3; ++x) picture.row(y)[x] = uint8_t(byte(rng));
  return picture;
}

}  // namespace qv::testing
