/*
 * Blurs a 24-bit picture in place with a triangular kernel, across and then down, and applies the
 * same blur to the used part of an alpha buffer. BoxAndBlur scans for the box of non-zero pixels,
 * grows it, blurs a bordered copy through BlurBitmap and writes the result back. Only the final
 * write of a blur rounds to bytes.
 */
#include "reference.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace qv::reference {

void BlurBitmap(Bitmap24& picture, float radius) {
  if (radius <= 0) radius = 1;
  if (radius > 99) radius = 99;
  const float r1 = radius + 1;
  int n = int(r1);
  // Drops the outermost tap where its weight would be zero: radius 2 gives r1 = 3 and n = 2, while
  // radius 2.5 gives 3.5 and n = 3. Radius 99 ends at n = 99, which keeps i + 100 inside w.
  if (float(n) == r1) n = n - 1;
  float w[201] = {};
  float sum = 0;
  for (int i = -n; i <= n; i++) {
    w[i + 100] = r1 - float(std::abs(i));
    sum = sum + w[i + 100];
  }
  // Radius 1 has weights 1, 2, 1, which become 0.25, 0.5, 0.25.
  for (int i = -n; i <= n; i++) w[i + 100] = w[i + 100] / sum;

  const int width = picture.width(), height = picture.height();
  std::vector<float> temp(size_t(width) * size_t(height) * 3);
  for (int y = 0; y < height; y++)
    for (int x = 0; x < width; x++)
      for (int c = 0; c < 3; c++) {
        float acc = 0;
        // The weights are not rescaled for missing taps, so picture edges darken.
        for (int i = -n; i <= n; i++)
          if (x + i >= 0 && x + i < width)
            acc = std::fmaf(float(picture.row(y)[3 * (x + i) + c]), w[i + 100], acc);
        temp[(size_t(y) * width + x) * 3 + c] = acc;
      }
  for (int y = 0; y < height; y++)
    for (int x = 0; x < width; x++)
      for (int c = 0; c < 3; c++) {
        float acc = 0;
        for (int i = -n; i <= n; i++)
          if (y + i >= 0 && y + i < height)
            acc = std::fmaf(temp[(size_t(y + i) * width + x) * 3 + c], w[i + 100], acc);
        picture.row(y)[3 * x + c] = uint8_t(std::nearbyintf(acc));
      }
}

EffectBox BoxAndBlur(Bitmap24& alpha, int32_t blur) {
  const int width = alpha.width(), height = alpha.height();
  int minX = width, minY = height, maxX = -1, maxY = -1;
  for (int y = 0; y < height; y++)
    for (int x = 0; x < width; x++)
      if (alpha.pixel(x, y) != 0) {
        minX = std::min(minX, x), maxX = std::max(maxX, x);
        minY = std::min(minY, y), maxY = std::max(maxY, y);
      }
  // With no pixel set, the whole buffer is the box.
  if (maxX < 0) minX = 0, minY = 0, maxX = width - 1, maxY = height - 1;
  const int b = std::max(blur, 0);
  minX -= b, minY -= b, maxX += b, maxY += b;

  // A box of 3 to 7 with blur 2 grows to 1 to 9, so tw is 8 + 4 = 12.
  const int tw = (maxX - minX) + 2 * b, th = (maxY - minY) + 2 * b;
  if (tw > 0 && th > 0) {
    Bitmap24 temp(tw, th);
    // Copy the region (far column and row excluded) in at (b, b); outside the buffer is black.
    for (int y = minY; y < maxY; y++)
      for (int x = minX; x < maxX; x++)
        if (x >= 0 && y >= 0 && x < width && y < height)
          temp.setPixel(x - minX + b, y - minY + b, alpha.pixel(x, y));
    BlurBitmap(temp, float(blur));
    for (int y = minY; y < maxY; y++)
      for (int x = minX; x < maxX; x++)
        if (x >= 0 && y >= 0 && x < width && y < height)
          alpha.setPixel(x, y, temp.pixel(x - minX + b, y - minY + b));
  }
  auto clamp = [](int v, int size) { return std::min(std::max(v, 0), size - 1); };
  return {{clamp(minX, width), clamp(minY, height)}, {clamp(maxX, width), clamp(maxY, height)}};
}

}  // namespace qv::reference
