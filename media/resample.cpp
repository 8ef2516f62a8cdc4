/*
 * Resizes a picture row by row: a vertical pass mixes source rows into one row of 16-bit values,
 * then a horizontal pass mixes that row's pixels into output bytes. Lanczos3Taps turns each axis
 * into a table of integer weights; the constructor builds both tables and sizes the buffers, and
 * Resample reuses them for every picture of that size. Both passes have a portable and an AVX2
 * form, chosen once per Resample call. The working buffers are members, so a resampler can serve
 * one Resample call at a time.
 */
#include "media/resample.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <string>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "base/error.h"

namespace qv {

namespace {

constexpr double kSupport = 3.0;

// The product sinc(t) x sinc(t / 3), written as one fraction. At t = 0 that fraction would be 0 /
// 0, so values next to zero return the limit 1.
double Lanczos3(double t) {
  t = std::fabs(t);
  if (t >= kSupport) return 0.0;
  if (t < 1e-12) return 1.0;
  const double x = std::numbers::pi * t;
  return kSupport * std::sin(x) * std::sin(x / kSupport) / (x * x);
}

inline uint8_t ClampByte(int32_t v) { return uint8_t(std::clamp(v, 0, 255)); }

// The vertical pass of one output row: the sum over the taps of weight x input row, kept at
// 64 times the pixel value (the weights are 1/16384, hence >> 8). `n` values of every row.
// The sums are kept for a stretch of the row at a time, tap after tap, so the compiler can
// vectorise the inner loops.
void VerticalRowPortable(const uint8_t* const* rows, const int16_t* weights, int count, size_t n,
                         int16_t* out) {
  constexpr size_t kStretch = 512;
  int32_t sums[kStretch];
  for (size_t j0 = 0; j0 < n; j0 += kStretch) {
    const size_t m = std::min(kStretch, n - j0);
    // 128 is half of the 256 that the shift by 8 divides by, so the result is rounded. A flat 200
    // gives (200 x 16384 + 128) >> 8 = 12800, which is 64 x 200.
    for (size_t j = 0; j < m; ++j) sums[j] = 128;
    for (int k = 0; k < count; ++k) {
      const int32_t w = weights[k];
      if (w == 0) continue;
      const uint8_t* r = rows[k] + j0;
      for (size_t j = 0; j < m; ++j) sums[j] += w * r[j];
    }
    for (size_t j = 0; j < m; ++j) out[j0 + j] = int16_t(sums[j] >> 8);
  }
}

// The horizontal pass of one output row from the three colour planes: weights 1/16384 on
// values at 64 times the pixel value, hence >> 20.
void HorizontalRowPortable(const int16_t* const* planes, const ResampleTaps& taps, int width, uint8_t* out) {
  for (int x = 0; x < width; ++x) {
    const int16_t* w = taps.WeightsOf(x);
    const int32_t first = taps.First[size_t(x)];
    for (int c = 0; c < 3; ++c) {
      const int16_t* p = planes[c] + first;
      // Half of 1 << 20, for rounding. The 12800 of a flat 200 gives 12800 x 16384 >> 20 = 200.
      // Negative weights can push a sum below 0 or above 255 at sharp edges, hence the clamp.
      int32_t sum = 1 << 19;
      for (int k = 0; k < taps.Count; ++k) sum += int32_t(w[k]) * p[k];
      out[3 * x + c] = ClampByte(sum >> 20);
    }
  }
}

#if defined(__x86_64__)
// The same two passes with AVX2: products of 16-bit pairs summed into 32 bits (vpmaddwd), so
// the results are those of the portable loops, bit for bit.
__attribute__((target("avx2")))
void VerticalRowAvx2(const uint8_t* const* rows, const int16_t* weights, int count, size_t n, int16_t* out) {
  const __m256i round = _mm256_set1_epi32(128);
  size_t j = 0;
  for (; j + 16 <= n; j += 16) {
    __m256i low = round, high = round;
    // Taps go in pairs because the multiply-add sums two products per lane. An odd last tap is
    // paired with a zero row and a zero weight.
    for (int k = 0; k < count; k += 2) {
      const bool pair = k + 1 < count;
      const __m256i a = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(rows[k] + j)));
      const __m256i b = pair ? _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(rows[k + 1] + j)))
                             : _mm256_setzero_si256();
      // The weight of row k sits in the low half and that of row k + 1 in the high half, matching
      // the order in which the unpacks interleave a and b. Without the uint16_t cast, a negative
      // low weight would fill the high half with sign bits.
      const int32_t w = int32_t(uint16_t(weights[k])) | int32_t(uint32_t(uint16_t(pair ? weights[k + 1] : 0)) << 16);
      const __m256i wpair = _mm256_set1_epi32(w);
      low = _mm256_add_epi32(low, _mm256_madd_epi16(_mm256_unpacklo_epi16(a, b), wpair));
      high = _mm256_add_epi32(high, _mm256_madd_epi16(_mm256_unpackhi_epi16(a, b), wpair));
    }
    // Per 128-bit lane the unpacks held values 0-3 and 4-7; packing puts them back in order.
    const __m256i packed = _mm256_packs_epi32(_mm256_srai_epi32(low, 8), _mm256_srai_epi32(high, 8));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + j), packed);
  }
  // The up to 15 values left over, with the same arithmetic.
  for (; j < n; ++j) {
    int32_t sum = 128;
    for (int k = 0; k < count; ++k) sum += int32_t(weights[k]) * rows[k][j];
    out[j] = int16_t(sum >> 8);
  }
}

__attribute__((target("avx2")))
void HorizontalRowAvx2(const int16_t* const* planes, const ResampleTaps& taps, int width, uint8_t* out) {
  const __m128i round = _mm_set1_epi32(1 << 19);
  for (int x = 0; x < width; ++x) {
    const int16_t* w = taps.WeightsOf(x);
    const int32_t first = taps.First[size_t(x)];
    __m256i b = _mm256_setzero_si256(), g = b, r = b;
    // Runs to Stride, not Count, in whole blocks. The weights after Count are 0, so the extra
    // plane values read there add nothing; the padding behind each plane keeps those reads inside
    // the buffer.
    for (int k = 0; k < taps.Stride; k += ResampleTaps::kBlock) {
      const __m256i wk = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(w + k));
      b = _mm256_add_epi32(b, _mm256_madd_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(planes[0] + first + k)), wk));
      g = _mm256_add_epi32(g, _mm256_madd_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(planes[1] + first + k)), wk));
      r = _mm256_add_epi32(r, _mm256_madd_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(planes[2] + first + k)), wk));
    }
    // Three sums of eight lanes each into one vector (blue, green, red, red).
    const __m256i bg = _mm256_hadd_epi32(b, g);
    const __m256i rr = _mm256_hadd_epi32(r, r);
    const __m256i s = _mm256_hadd_epi32(bg, rr);
    __m128i t = _mm_add_epi32(_mm256_castsi256_si128(s), _mm256_extracti128_si256(s, 1));
    t = _mm_srai_epi32(_mm_add_epi32(t, round), 20);
    // The two saturating packs limit the values to 0..255, as ClampByte does in the portable loop.
    t = _mm_packus_epi16(_mm_packs_epi32(t, t), t);
    const uint32_t bgr = uint32_t(_mm_cvtsi128_si32(t));
    // Three single bytes are stored because a four-byte store would run past the row's last pixel.
    out[3 * x] = uint8_t(bgr);
    out[3 * x + 1] = uint8_t(bgr >> 8);
    out[3 * x + 2] = uint8_t(bgr >> 16);
  }
}

bool HasAvx2() {
  static const bool avx2 = __builtin_cpu_supports("avx2");
  return avx2;
}
#else
bool HasAvx2() { return false; }
#endif

// Read once at the start of each Resample call, so a change applies from the next picture.
bool& PortableOnly() {
  static bool portable = false;
  return portable;
}

}  // namespace

void UsePortableResampleKernels(bool portable) { PortableOnly() = portable; }

ResampleTaps Lanczos3Taps(int from, int to) {
  from = std::max(from, 1);
  to = std::max(to, 1);
  const double scale = double(from) / double(to);
  const double widen = std::max(1.0, scale);
  const double support = kSupport * widen;
  ResampleTaps taps;
  // A window 2 x support wide holds at most floor(2 x support) + 1 whole positions. From 100 to 50
  // pixels the support is 6, so Count is 13 and Stride 16; when enlarging, the support stays 3 and
  // Count is at most 7.
  taps.Count = int(std::min<double>(from, std::floor(2.0 * support) + 1.0));
  taps.Stride = (taps.Count + ResampleTaps::kBlock - 1) / ResampleTaps::kBlock * ResampleTaps::kBlock;
  taps.First.resize(size_t(to));
  taps.Weights.assign(size_t(to) * size_t(taps.Stride), 0);

  std::vector<double> window(size_t(taps.Count));
  for (int o = 0; o < to; ++o) {
    // Maps pixel centres, not corners: from 100 to 50, output 0 lies at input 0.5, midway between
    // pixels 0 and 1.
    const double center = (o + 0.5) * scale - 0.5;
    const int64_t lo = int64_t(std::ceil(center - support));
    const int64_t hi = int64_t(std::floor(center + support));
    // Positions beyond the edges take the edge pixel, so the window lies inside the input.
    const int64_t clampedLo = std::clamp<int64_t>(lo, 0, from - 1);
    // Near the far edge the window moves back so that all Count positions exist. From 100 to 50,
    // output 49 has its centre at 98.5 and lo = 93, but first = 100 - 13 = 87.
    const int first = int(std::min<int64_t>(clampedLo, from - taps.Count));
    std::fill(window.begin(), window.end(), 0.0);
    double total = 0.0;
    for (int64_t j = lo; j <= hi; ++j) {
      const double w = Lanczos3((double(j) - center) / widen);
      if (w == 0.0) continue;
      // Added, not assigned: several positions beyond an edge fall on the same edge pixel.
      window[size_t(std::clamp<int64_t>(j, 0, from - 1) - first)] += w;
      total += w;
    }
    int16_t* q = taps.Weights.data() + size_t(o) * size_t(taps.Stride);
    int32_t sum = 0;
    size_t largest = 0;
    for (size_t k = 0; k < window.size(); ++k) {
      const int32_t v = int32_t(std::lround(window[k] / total * ResampleTaps::kOne));
      q[k] = int16_t(v);
      sum += v;
      if (window[k] > window[largest]) largest = k;
    }
    // Exactly one in fixed point: a flat colour stays exact.
    q[largest] = int16_t(q[largest] + (ResampleTaps::kOne - sum));
    taps.First[size_t(o)] = first;
  }
  return taps;
}

Lanczos3Resampler::Lanczos3Resampler(int sourceWidth, int sourceHeight, int targetWidth, int targetHeight)
    : sourceWidth_(std::max(sourceWidth, 1)),
      sourceHeight_(std::max(sourceHeight, 1)),
      targetWidth_(std::max(targetWidth, 1)),
      targetHeight_(std::max(targetHeight, 1)) {
  Bitmap24::CheckSize(sourceWidth_, sourceHeight_);
  Bitmap24::CheckSize(targetWidth_, targetHeight_);
  columns_ = Lanczos3Taps(sourceWidth_, targetWidth_);
  rows_ = Lanczos3Taps(sourceHeight_, targetHeight_);
  mixed_.assign(size_t(sourceWidth_) * 3, 0);
  // Block reads of the horizontal pass may run one block past a plane's last value.
  planeStride_ = size_t(sourceWidth_) + size_t(columns_.Stride);
  planes_.assign(planeStride_ * 3, 0);
  rowPointers_.resize(size_t(rows_.Count));
}

void Lanczos3Resampler::Resample(const Bitmap24& source, Bitmap24& target) {
  // The tables hold positions for the constructor's size; with a smaller source they would point
  // outside the picture.
  if (source.width() != sourceWidth_ || source.height() != sourceHeight_)
    Raise("The picture to resample is " + std::to_string(source.width()) + " x " +
          std::to_string(source.height()) + " pixels, not " + std::to_string(sourceWidth_) + " x " +
          std::to_string(sourceHeight_));
  // A target that already has the size is reused. It must not be the source itself, since rows are
  // written while later ones still read the source.
  if (target.width() != targetWidth_ || target.height() != targetHeight_)
    target.setSize(targetWidth_, targetHeight_);

  const bool avx2 = HasAvx2() && !PortableOnly();
  const size_t values = size_t(sourceWidth_) * 3;
  int16_t* plane[3] = {planes_.data(), planes_.data() + planeStride_, planes_.data() + 2 * planeStride_};
  const int16_t* planeIn[3] = {plane[0], plane[1], plane[2]};
  for (int y = 0; y < targetHeight_; ++y) {
    const int first = rows_.First[size_t(y)];
    for (int k = 0; k < rows_.Count; ++k) rowPointers_[size_t(k)] = source.row(first + k);
    const int16_t* weights = rows_.WeightsOf(y);
    if (avx2)
      VerticalRowAvx2(rowPointers_.data(), weights, rows_.Count, values, mixed_.data());
    else
      VerticalRowPortable(rowPointers_.data(), weights, rows_.Count, values, mixed_.data());
    const int16_t* m = mixed_.data();
    // One plane per colour lets the horizontal pass read neighbouring values of a colour in one
    // load.
    for (int x = 0; x < sourceWidth_; ++x) {
      plane[0][x] = m[3 * x];
      plane[1][x] = m[3 * x + 1];
      plane[2][x] = m[3 * x + 2];
    }
    if (avx2)
      HorizontalRowAvx2(planeIn, columns_, targetWidth_, target.row(y));
    else
      HorizontalRowPortable(planeIn, columns_, targetWidth_, target.row(y));
  }
}

Bitmap24 ResampleLanczos3(const Bitmap24& source, int width, int height) {
  Lanczos3Resampler resampler(source.width(), source.height(), width, height);
  Bitmap24 target;
  resampler.Resample(source, target);
  return target;
}

}  // namespace qv
