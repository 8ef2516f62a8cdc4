#include "render/blur.h"

#include <immintrin.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include "render/parallel.h"

namespace qv {
namespace {

// One channel of a picture: the byte of pixel (x, y) is at base + y * stride + x * step.
struct Channel {
  uint8_t* base;
  ptrdiff_t stride;
  int step;
};

// out[x] = sum over k of line[x + k] * taps[k], k ascending, one fused step per tap.
using RowPassFn = void (*)(const float* line, const float* taps, int ntaps, float* out,
                           int64_t count);
// out[x] = sum over k of rows[k * stride + x] * taps[k], k ascending.
using ColumnPassFn = void (*)(const float* rows, ptrdiff_t stride, const float* taps, int ntaps,
                              float* out, int64_t count);
// Four consecutive output rows with every tap inside the input: output row j (0..3) goes to
// out + j * outStride and takes input rows j .. j + ntaps - 1 from `rows` on. The same sums as
// four single rows, with each input row loaded once for all four.
using ColumnPass4Fn = void (*)(const float* rows, ptrdiff_t stride, const float* taps, int ntaps,
                               float* out, ptrdiff_t outStride, int64_t count);
// dst[x * step] = acc[x] rounded to nearest, ties to even, kept in 0..255.
using StoreFn = void (*)(const float* acc, int64_t count, uint8_t* dst, int step);

void RowPassPortable(const float* line, const float* taps, int ntaps, float* out, int64_t count) {
  for (int64_t x = 0; x < count; ++x) {
    float acc = 0.0f;
    for (int k = 0; k < ntaps; ++k) acc = std::fmaf(line[x + k], taps[k], acc);
    out[x] = acc;
  }
}

void ColumnPassPortable(const float* rows, ptrdiff_t stride, const float* taps, int ntaps,
                        float* out, int64_t count) {
  for (int64_t x = 0; x < count; ++x) out[x] = 0.0f;
  for (int k = 0; k < ntaps; ++k) {
    const float* r = rows + k * stride;
    const float w = taps[k];
    for (int64_t x = 0; x < count; ++x) out[x] = std::fmaf(r[x], w, out[x]);
  }
}

void ColumnPass4Portable(const float* rows, ptrdiff_t stride, const float* taps, int ntaps,
                         float* out, ptrdiff_t outStride, int64_t count) {
  for (int j = 0; j < 4; ++j)
    ColumnPassPortable(rows + j * stride, stride, taps, ntaps, out + j * outStride, count);
}

inline uint8_t ToByte(float acc) {
  const float r = std::nearbyintf(acc);  // the default rounding mode: nearest, ties to even
  return r <= 0.0f ? 0 : r >= 255.0f ? 255 : uint8_t(r);
}

void StorePortable(const float* acc, int64_t count, uint8_t* dst, int step) {
  for (int64_t x = 0; x < count; ++x) dst[x * step] = ToByte(acc[x]);
}

#if defined(__x86_64__) || defined(__i386__)
#define QV_BLUR_AVX2 1

__attribute__((target("avx2,fma"))) void ColumnPassAvx2(const float* rows, ptrdiff_t stride,
                                                         const float* taps, int ntaps, float* out,
                                                         int64_t count) {
  int64_t x = 0;
  // Eight independent sums in flight hide the latency of the fused steps.
  for (; x + 64 <= count; x += 64) {
    __m256 a0 = _mm256_setzero_ps(), a1 = a0, a2 = a0, a3 = a0, a4 = a0, a5 = a0, a6 = a0,
           a7 = a0;
    const float* p = rows + x;
    for (int k = 0; k < ntaps; ++k, p += stride) {
      const __m256 w = _mm256_broadcast_ss(taps + k);
      a0 = _mm256_fmadd_ps(_mm256_loadu_ps(p), w, a0);
      a1 = _mm256_fmadd_ps(_mm256_loadu_ps(p + 8), w, a1);
      a2 = _mm256_fmadd_ps(_mm256_loadu_ps(p + 16), w, a2);
      a3 = _mm256_fmadd_ps(_mm256_loadu_ps(p + 24), w, a3);
      a4 = _mm256_fmadd_ps(_mm256_loadu_ps(p + 32), w, a4);
      a5 = _mm256_fmadd_ps(_mm256_loadu_ps(p + 40), w, a5);
      a6 = _mm256_fmadd_ps(_mm256_loadu_ps(p + 48), w, a6);
      a7 = _mm256_fmadd_ps(_mm256_loadu_ps(p + 56), w, a7);
    }
    float* o = out + x;
    _mm256_storeu_ps(o, a0);
    _mm256_storeu_ps(o + 8, a1);
    _mm256_storeu_ps(o + 16, a2);
    _mm256_storeu_ps(o + 24, a3);
    _mm256_storeu_ps(o + 32, a4);
    _mm256_storeu_ps(o + 40, a5);
    _mm256_storeu_ps(o + 48, a6);
    _mm256_storeu_ps(o + 56, a7);
  }
  for (; x + 8 <= count; x += 8) {
    __m256 a = _mm256_setzero_ps();
    const float* p = rows + x;
    for (int k = 0; k < ntaps; ++k, p += stride)
      a = _mm256_fmadd_ps(_mm256_loadu_ps(p), _mm256_broadcast_ss(taps + k), a);
    _mm256_storeu_ps(out + x, a);
  }
  for (; x < count; ++x) {
    __m128 a = _mm_setzero_ps();
    const float* p = rows + x;
    for (int k = 0; k < ntaps; ++k, p += stride)
      a = _mm_fmadd_ss(_mm_load_ss(p), _mm_load_ss(taps + k), a);
    out[x] = _mm_cvtss_f32(a);
  }
}

// The row pass is the column pass with neighbouring taps one float apart.
__attribute__((target("avx2,fma"))) void RowPassAvx2(const float* line, const float* taps,
                                                      int ntaps, float* out, int64_t count) {
  ColumnPassAvx2(line, 1, taps, ntaps, out, count);
}

__attribute__((target("avx2,fma"))) void ColumnPass4Avx2(const float* rows, ptrdiff_t stride,
                                                          const float* taps, int ntaps,
                                                          float* out, ptrdiff_t outStride,
                                                          int64_t count) {
  const int last = ntaps - 1;  // output j takes input row r with tap r - j, 0 <= r - j <= last
  int64_t x = 0;
  for (; x + 16 <= count; x += 16) {
    __m256 a0 = _mm256_setzero_ps(), b0 = a0, a1 = a0, b1 = a0, a2 = a0, b2 = a0, a3 = a0, b3 = a0;
    const float* p = rows + x;
#define QV_TAP(j, a, b)                                   \
  {                                                       \
    const __m256 w = _mm256_broadcast_ss(taps + (r - j)); \
    a = _mm256_fmadd_ps(v0, w, a);                        \
    b = _mm256_fmadd_ps(v1, w, b);                        \
  }
#define QV_TAP_IF(j, a, b) \
  if (r - j >= 0 && r - j <= last) QV_TAP(j, a, b)
    int r = 0;
    // Rows where some of the four outputs have not started or have already ended.
    for (; r < 3 && r <= last + 3; ++r) {
      const __m256 v0 = _mm256_loadu_ps(p + r * stride), v1 = _mm256_loadu_ps(p + r * stride + 8);
      QV_TAP_IF(0, a0, b0) QV_TAP_IF(1, a1, b1) QV_TAP_IF(2, a2, b2) QV_TAP_IF(3, a3, b3)
    }
    for (; r <= last; ++r) {
      const __m256 v0 = _mm256_loadu_ps(p + r * stride), v1 = _mm256_loadu_ps(p + r * stride + 8);
      QV_TAP(0, a0, b0) QV_TAP(1, a1, b1) QV_TAP(2, a2, b2) QV_TAP(3, a3, b3)
    }
    for (; r <= last + 3; ++r) {
      const __m256 v0 = _mm256_loadu_ps(p + r * stride), v1 = _mm256_loadu_ps(p + r * stride + 8);
      QV_TAP_IF(0, a0, b0) QV_TAP_IF(1, a1, b1) QV_TAP_IF(2, a2, b2) QV_TAP_IF(3, a3, b3)
    }
#undef QV_TAP_IF
#undef QV_TAP
    float* o = out + x;
    _mm256_storeu_ps(o, a0);
    _mm256_storeu_ps(o + 8, b0);
    _mm256_storeu_ps(o + outStride, a1);
    _mm256_storeu_ps(o + outStride + 8, b1);
    _mm256_storeu_ps(o + 2 * outStride, a2);
    _mm256_storeu_ps(o + 2 * outStride + 8, b2);
    _mm256_storeu_ps(o + 3 * outStride, a3);
    _mm256_storeu_ps(o + 3 * outStride + 8, b3);
  }
  if (x < count)
    for (int j = 0; j < 4; ++j)
      ColumnPassAvx2(rows + j * stride + x, stride, taps, ntaps, out + j * outStride + x, count - x);
}

__attribute__((target("avx2"))) void StoreAvx2(const float* acc, int64_t count, uint8_t* dst,
                                               int step) {
  int64_t x = 0;
  if (step == 1) {
    // Conversion rounds to nearest, ties to even; the two packs saturate into 0..255.
    const __m256i order = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
    for (; x + 32 <= count; x += 32) {
      const __m256i i0 = _mm256_cvtps_epi32(_mm256_loadu_ps(acc + x));
      const __m256i i1 = _mm256_cvtps_epi32(_mm256_loadu_ps(acc + x + 8));
      const __m256i i2 = _mm256_cvtps_epi32(_mm256_loadu_ps(acc + x + 16));
      const __m256i i3 = _mm256_cvtps_epi32(_mm256_loadu_ps(acc + x + 24));
      const __m256i b = _mm256_packus_epi16(_mm256_packs_epi32(i0, i1), _mm256_packs_epi32(i2, i3));
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + x),
                          _mm256_permutevar8x32_epi32(b, order));
    }
  }
  for (; x < count; ++x) dst[x * step] = ToByte(acc[x]);
}

bool CpuHasAvx2Fma() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
}
#endif

std::atomic<bool> g_portable{false};

struct Loops {
  RowPassFn row;
  ColumnPassFn column;
  ColumnPass4Fn column4;
  StoreFn store;
};

Loops ChooseLoops() {
#ifdef QV_BLUR_AVX2
  static const bool vector = CpuHasAvx2Fma();
  if (vector && !g_portable.load()) return {RowPassAvx2, ColumnPassAvx2, ColumnPass4Avx2, StoreAvx2};
#endif
  return {RowPassPortable, ColumnPassPortable, ColumnPass4Portable, StorePortable};
}

PixelRect Intersect(PixelRect a, PixelRect b) {
  return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
          std::min(a.bottom, b.bottom)};
}

// The blur of every channel over `region`, with input only from `region` intersected with
// `support`. All row passes finish before the first byte is written, so the blur works in place.
void BlurChannels(const Channel* channels, int channelCount, int64_t width, int64_t height,
                  PixelRect region, PixelRect support, const BlurKernel& kernel) {
  region = Intersect(region, {0, 0, width, height});
  const PixelRect in = Intersect(region, support);
  if (in.empty()) return;  // all black: the blur of black is black
  const int n = kernel.n;
  const int ntaps = 2 * n + 1;
  const float* taps = kernel.weights.data() + (BlurKernel::kMaxReach - n);
  // Outside these columns and rows every tap is black, the result is 0, and the pixels there
  // are black already.
  const int64_t ox0 = std::max(region.left, in.left - n), ox1 = std::min(region.right, in.right + n);
  const int64_t oy0 = std::max(region.top, in.top - n), oy1 = std::min(region.bottom, in.bottom + n);
  const int64_t outWidth = ox1 - ox0;
  const int64_t inRows = in.bottom - in.top;
  const int64_t outRows = oy1 - oy0;
  const ptrdiff_t tempStride = (outWidth + 15) & ~int64_t(15);
  const Loops loops = ChooseLoops();

  // Row pass of the input rows, into one float row per input row and channel. Rows outside the
  // input are black, so their row pass is 0 and the column pass leaves them out.
  // Every element that is read is written first.
  const auto temp = std::make_unique_for_overwrite<float[]>(size_t(channelCount) * size_t(inRows) *
                                                            size_t(tempStride));
  // A line of the row or the column pass: outWidth sums of ntaps products, 8 to a vector step.
  const int64_t lineCost = outWidth * ntaps / 8 + outWidth;
  ParallelFor(channelCount * inRows, GrainForCost(lineCost), [&](int64_t begin, int64_t end) {
    // line[j] is column ox0 - n + j; black outside the input columns.
    std::vector<float> line(size_t(outWidth + 2 * n), 0.0f);
    const int64_t first = in.left - (ox0 - n), last = in.right - (ox0 - n);
    for (int64_t item = begin; item < end; ++item) {
      const int c = int(item / inRows);
      const int64_t r = item % inRows;
      const Channel& ch = channels[c];
      const uint8_t* src = ch.base + (in.top + r) * ch.stride + in.left * ch.step;
      if (ch.step == 1) {
        for (int64_t j = first; j < last; ++j) line[size_t(j)] = float(src[j - first]);
      } else {
        for (int64_t j = first; j < last; ++j) line[size_t(j)] = float(src[(j - first) * ch.step]);
      }
      float* out = temp.get() + (size_t(c) * size_t(inRows) + size_t(r)) * size_t(tempStride);
      loops.row(line.data(), taps, ntaps, out, outWidth);
    }
  });

  // Column pass: each output row takes the taps that reach input rows. The rows of a chunk are
  // done strip by strip, so that the input rows of a strip stay in the cache from one output row
  // to the next.
  constexpr int64_t kStrip = 256;
  ParallelFor(channelCount * outRows, GrainForCost(lineCost), [&](int64_t begin, int64_t end) {
    float acc[4 * kStrip];
    while (begin < end) {
      const int c = int(begin / outRows);
      const int64_t segmentEnd = std::min(end, (c + 1) * outRows);  // one channel at a time
      const Channel& ch = channels[c];
      const float* channelTemp = temp.get() + size_t(c) * size_t(inRows) * size_t(tempStride);
      for (int64_t x0 = 0; x0 < outWidth; x0 += kStrip) {
        const int64_t width = std::min(kStrip, outWidth - x0);
        for (int64_t item = begin; item < segmentEnd;) {
          const int64_t y = oy0 + item % outRows;
          uint8_t* dst = ch.base + y * ch.stride + (ox0 + x0) * ch.step;
          if (item + 4 <= segmentEnd && y - n >= in.top && y + 3 + n < in.bottom) {
            const float* rows = channelTemp + size_t(y - n - in.top) * size_t(tempStride) + size_t(x0);
            loops.column4(rows, tempStride, taps, ntaps, acc, kStrip, width);
            for (int j = 0; j < 4; ++j) loops.store(acc + j * kStrip, width, dst + j * ch.stride, ch.step);
            item += 4;
            continue;
          }
          const int64_t k0 = std::max<int64_t>(-n, in.top - y);
          const int64_t k1 = std::min<int64_t>(n, in.bottom - 1 - y);
          const float* rows = channelTemp + size_t(y + k0 - in.top) * size_t(tempStride) + size_t(x0);
          loops.column(rows, tempStride, taps + (k0 + n), int(k1 - k0 + 1), acc, width);
          loops.store(acc, width, dst, ch.step);
          ++item;
        }
      }
      begin = segmentEnd;
    }
  });
}

}  // namespace

float ClampBlurRadius(float radius) {
  if (!(radius > 0.0f)) return 1.0f;  // also a radius that is not a number
  if (radius > 99.0f) return 99.0f;
  return radius;
}

BlurKernel BuildBlurKernel(float radius) {
  radius = ClampBlurRadius(radius);
  const float r1 = radius + 1.0f;
  BlurKernel k;
  k.n = int(r1);
  if (float(k.n) == r1) --k.n;  // so that no weight is 0
  float sum = 0.0f;
  for (int i = -k.n; i <= k.n; ++i) {
    const float w = r1 - float(std::abs(i));
    k.weights[size_t(i + BlurKernel::kMaxReach)] = w;
    sum = sum + w;
  }
  for (int i = -k.n; i <= k.n; ++i) {
    float& w = k.weights[size_t(i + BlurKernel::kMaxReach)];
    w = w / sum;
  }
  return k;
}

void BlurBitmap(Bitmap24& picture, float radius) {
  if (picture.empty()) return;
  const BlurKernel kernel = BuildBlurKernel(radius);
  const Channel channels[3] = {{picture.data(), picture.stride(), 3},
                               {picture.data() + 1, picture.stride(), 3},
                               {picture.data() + 2, picture.stride(), 3}};
  const PixelRect all{0, 0, picture.width(), picture.height()};
  BlurChannels(channels, 3, picture.width(), picture.height(), all, all, kernel);
}

void BlurBitmap(GreyPlane& plane, float radius) {
  const PixelRect all{0, 0, plane.width(), plane.height()};
  BlurPlaneRegion(plane, all, all, BuildBlurKernel(radius));
}

void BlurPlaneRegion(GreyPlane& plane, PixelRect region, PixelRect support,
                     const BlurKernel& kernel) {
  if (plane.empty()) return;
  const Channel channel{plane.data(), plane.stride(), 1};
  BlurChannels(&channel, 1, plane.width(), plane.height(), region, support, kernel);
}

namespace detail {
void UsePortableBlur(bool portable) { g_portable.store(portable); }
}  // namespace detail

}  // namespace qv
