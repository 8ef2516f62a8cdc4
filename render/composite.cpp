#include "render/composite.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <optional>
#include <vector>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "base/error.h"
#include "base/rounding.h"
#include "model/mask_runs.h"
#include "render/parallel.h"

namespace qv {
namespace {

// Round(x / 255) for 0 <= x <= 65025: never a tie (255 is odd), and for this range
// (v + (v >> 8)) >> 8 with v = x + 128 is that quotient, in 16-bit lanes.
inline unsigned Div255Round(unsigned x) {
  const unsigned v = x + 128;
  return (v + (v >> 8)) >> 8;
}

// x / d, truncating, by one multiplication with the rounded-up reciprocal m = 2^32 div d + 1:
// exact whenever x d < 2^32, because the excess x (m d - 2^32) / 2^32 then stays below 1 / d and
// cannot carry the quotient past the next whole number. Larger values divide.
struct Divider {
  explicit Divider(uint32_t d) : d_(d), m_((uint64_t(1) << 32) / d + 1), limit_((uint64_t(1) << 32) / d) {}
  uint32_t operator()(uint64_t x) const {
    return uint32_t(x < limit_ ? (x * m_) >> 32 : x / d_);
  }

 private:
  uint64_t d_, m_, limit_;
};

// Nearest integer, ties to even, of a value in 0..255 (adding 1.5 x 2^52 leaves no fraction
// bits, so the addition itself rounds in the default to-nearest-even mode). The weighted means
// it rounds are at least 0 and at most a few ulps above 255, so the result is a byte.
inline uint8_t RoundToByte(double v) {
  constexpr double kShift = 6755399441055744.0;
  return uint8_t(int((v + kShift) - kShift));
}

// The weight of "Add+alpha" without alpha for each channel sum and count n of non-zero
// channels, formed exactly as per pixel, (sum / 255) / n, at WeightIndex(sum, n). The row of
// n = 0 holds only sum 0, whose weight 0 is the one of n = 1.
constexpr int kWeightRowShift = 10;  // a row of 1024 per n: an index by shift and add
inline unsigned WeightIndex(unsigned sum, unsigned n) { return sum + (n << kWeightRowShift); }
struct AddAlphaWeights {
  alignas(64) double k[4 << kWeightRowShift] = {};
  AddAlphaWeights() {
    k[WeightIndex(0, 0)] = (0.0 / 255.0) / 1.0;
    for (unsigned n = 1; n <= 3; ++n)
      for (unsigned sum = 0; sum <= 765; ++sum) k[WeightIndex(sum, n)] = (double(sum) / 255.0) / double(n);
  }
};
const AddAlphaWeights& Weights() {
  static const AddAlphaWeights weights;
  return weights;
}

// Runs over n bytes (n = 3 x pixels); t may be s.
void AddRun(const uint8_t* s, const uint8_t* f, uint8_t* t, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    const unsigned v = unsigned(s[i]) + f[i];
    t[i] = uint8_t(v > 255 ? 255 : v);
  }
}
void SubtractRun(const uint8_t* s, const uint8_t* f, uint8_t* t, size_t n) {
  for (size_t i = 0; i < n; ++i) t[i] = uint8_t(s[i] > f[i] ? s[i] - f[i] : 0);
}
void MixRun(const uint8_t* s, const uint8_t* f, uint8_t* t, size_t n) {
  for (size_t i = 0; i < n; ++i) t[i] = AverageBytes(s[i], f[i]);
}
void ReplaceRun(const uint8_t* f, uint8_t* t, size_t n) { std::memcpy(t, f, n); }

// The with-alpha runs in 16-bit lanes: (255 - a) s + f a <= 65025 and the rounding quotient's
// intermediates stay below 65536.
inline uint16_t Div255Round16(uint16_t x) {
  const uint16_t v = uint16_t(x + 128);
  return uint16_t((v + (v >> 8)) >> 8);
}
void AddAlphaRun(const uint8_t* s, const uint8_t* f, const uint8_t* a, uint8_t* t, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    const uint16_t v = uint16_t(s[i] + Div255Round16(uint16_t(f[i] * a[i])));
    t[i] = uint8_t(v > 255 ? 255 : v);
  }
}
void SubtractAlphaRun(const uint8_t* s, const uint8_t* f, const uint8_t* a, uint8_t* t,
                      size_t n) {
  for (size_t i = 0; i < n; ++i) {
    const uint16_t d = Div255Round16(uint16_t(f[i] * a[i]));
    t[i] = uint8_t(s[i] > d ? s[i] - d : 0);
  }
}
inline uint8_t Blend(uint8_t s, uint8_t f, uint8_t a) {
  return uint8_t(Div255Round16(uint16_t(uint16_t(255 - a) * s + uint16_t(f * a))));
}
// "Replace" with alpha; "Add+alpha" with alpha gives the same bytes for every input.
void BlendAlphaRun(const uint8_t* s, const uint8_t* f, const uint8_t* a, uint8_t* t, size_t n) {
  for (size_t i = 0; i < n; ++i) t[i] = Blend(s[i], f[i], a[i]);
}
void MixAlphaRun(const uint8_t* s, const uint8_t* f, const uint8_t* a, uint8_t* t, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    const uint16_t b = Blend(s[i], f[i], a[i]);
    const uint16_t sum = uint16_t(s[i] + b), half = uint16_t(sum >> 1);
    t[i] = uint8_t(half + (sum & half & 1));
  }
}

// "Mix" and "Replace" without alpha with the transparent colour: per pixel.
void TransparentRun(const uint8_t* s, const uint8_t* f, uint8_t* t, size_t pixels,
                    const uint8_t key[3], bool mix) {
  for (size_t p = 0; p < pixels; ++p, s += 3, f += 3, t += 3) {
    if (f[0] == key[0] && f[1] == key[1] && f[2] == key[2]) {
      t[0] = s[0], t[1] = s[1], t[2] = s[2];
    } else if (mix) {
      t[0] = AverageBytes(s[0], f[0]), t[1] = AverageBytes(s[1], f[1]),
      t[2] = AverageBytes(s[2], f[2]);
    } else {
      t[0] = f[0], t[1] = f[1], t[2] = f[2];
    }
  }
}

// Round((1 - k) s + k f) per byte, k from `weights`. The same operations in wider lanes where
// the compiler finds them (no fused multiply-add: each product is rounded on its own).
void WeightedBytes(const uint8_t* s, const uint8_t* f, const double* weights, uint8_t* t,
                   size_t n) {
  for (size_t i = 0; i < n; ++i) {
    const double k = weights[i];
    t[i] = RoundToByte((1 - k) * s[i] + k * f[i]);
  }
}

// One pixel of "Add+alpha" without alpha in doubles, as the formula reads.
inline void AddWeightedPixel(const uint8_t* s, const uint8_t* f, uint8_t* t, const double* table) {
  const unsigned n = (f[0] != 0) + (f[1] != 0) + (f[2] != 0);
  const double k = table[WeightIndex(unsigned(f[0]) + f[1] + f[2], n)];
  const uint8_t r0 = RoundToByte((1 - k) * s[0] + k * f[0]);
  const uint8_t r1 = RoundToByte((1 - k) * s[1] + k * f[1]);
  const uint8_t r2 = RoundToByte((1 - k) * s[2] + k * f[2]);
  t[0] = r0, t[1] = r1, t[2] = r2;
}

using PairRun = void (*)(const uint8_t*, const uint8_t*, uint8_t*, size_t);
using AlphaRun = void (*)(const uint8_t*, const uint8_t*, const uint8_t*, uint8_t*, size_t);

#if defined(__x86_64__)
#define QV_COMPOSITE_AVX2 1

// The byte runs in AVX2 lanes, 32 bytes at a time, the rest by the loops above. Every mode is
// saturating byte arithmetic or a rounded quotient by 255 in 16-bit lanes, which give the
// formula's bytes exactly (see Div255Round).
#define QV_AVX2 __attribute__((target("avx2")))

QV_AVX2 inline __m256i Load32(const uint8_t* p) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}
QV_AVX2 inline void Store32(uint8_t* p, __m256i v) {
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v);
}
// Round(x / 255) of 16-bit lanes x <= 65025: (v + (v >> 8)) >> 8 with v = x + 128 is the high
// half of v x 257.
QV_AVX2 inline __m256i Div255Round16(__m256i x) {
  return _mm256_mulhi_epu16(_mm256_add_epi16(x, _mm256_set1_epi16(128)), _mm256_set1_epi16(257));
}
// Round(f a / 255) per byte.
QV_AVX2 inline __m256i ScaledBytes(__m256i f, __m256i a) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i lo = _mm256_mullo_epi16(_mm256_unpacklo_epi8(f, zero), _mm256_unpacklo_epi8(a, zero));
  const __m256i hi = _mm256_mullo_epi16(_mm256_unpackhi_epi8(f, zero), _mm256_unpackhi_epi8(a, zero));
  return _mm256_packus_epi16(Div255Round16(lo), Div255Round16(hi));
}
// Round(((255 - a) s + f a) / 255) of 16-bit lanes, b = 255 - a.
QV_AVX2 inline __m256i Blend16(__m256i s, __m256i f, __m256i a, __m256i b) {
  return Div255Round16(_mm256_add_epi16(_mm256_mullo_epi16(b, s), _mm256_mullo_epi16(f, a)));
}
// The same per byte.
QV_AVX2 inline __m256i BlendBytes(__m256i s, __m256i f, __m256i a) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i b = _mm256_sub_epi8(_mm256_set1_epi8(-1), a);  // 255 - a
  const __m256i lo = Blend16(_mm256_unpacklo_epi8(s, zero), _mm256_unpacklo_epi8(f, zero),
                             _mm256_unpacklo_epi8(a, zero), _mm256_unpacklo_epi8(b, zero));
  const __m256i hi = Blend16(_mm256_unpackhi_epi8(s, zero), _mm256_unpackhi_epi8(f, zero),
                             _mm256_unpackhi_epi8(a, zero), _mm256_unpackhi_epi8(b, zero));
  return _mm256_packus_epi16(lo, hi);
}
// AverageBytes: the rounded-up mean, less one where the sum is odd and its half even.
QV_AVX2 inline __m256i AverageEven(__m256i s, __m256i f) {
  const __m256i up = _mm256_avg_epu8(s, f);
  const __m256i fix = _mm256_and_si256(_mm256_and_si256(_mm256_xor_si256(s, f), up), _mm256_set1_epi8(1));
  return _mm256_sub_epi8(up, fix);
}

QV_AVX2 inline __m256i AddBytes(__m256i s, __m256i f) { return _mm256_adds_epu8(s, f); }
QV_AVX2 inline __m256i SubtractBytes(__m256i s, __m256i f) { return _mm256_subs_epu8(s, f); }
QV_AVX2 inline __m256i AddScaled(__m256i s, __m256i f, __m256i a) {
  return _mm256_adds_epu8(s, ScaledBytes(f, a));
}
QV_AVX2 inline __m256i SubtractScaled(__m256i s, __m256i f, __m256i a) {
  return _mm256_subs_epu8(s, ScaledBytes(f, a));
}
QV_AVX2 inline __m256i MixBlend(__m256i s, __m256i f, __m256i a) {
  return AverageEven(s, BlendBytes(s, f, a));
}

// t = Op(s, f) 32 bytes at a time; Tail does the last bytes.
template <__m256i (*Op)(__m256i, __m256i), PairRun Tail>
QV_AVX2 void PairRunAvx2(const uint8_t* s, const uint8_t* f, uint8_t* t, size_t n) {
  size_t i = 0;
  for (; i + 32 <= n; i += 32) Store32(t + i, Op(Load32(s + i), Load32(f + i)));
  Tail(s + i, f + i, t + i, n - i);
}
// t = Op(s, f, a) 32 bytes at a time; Tail does the last bytes.
template <__m256i (*Op)(__m256i, __m256i, __m256i), AlphaRun Tail>
QV_AVX2 void AlphaRunAvx2(const uint8_t* s, const uint8_t* f, const uint8_t* a, uint8_t* t,
                          size_t n) {
  size_t i = 0;
  for (; i + 32 <= n; i += 32) Store32(t + i, Op(Load32(s + i), Load32(f + i), Load32(a + i)));
  Tail(s + i, f + i, a + i, t + i, n - i);
}

// "Add+alpha" without alpha, eight pixels at a time in single-precision lanes. The exact value
// s + k (f - s), with k = sum / (255 n), is a fraction of denominator 255 n, so unless it is a
// tie it lies at least 1/1530 from the nearest half; the float lanes are within 1e-4 of it, and
// the double formula within far less, so both round to the same byte. A tie (only possible with
// two non-zero channels) is decided by the double formula's own rounding errors: a group whose
// float value lies that near a half is done by the double formula instead.
#define QV_AVX2_FMA __attribute__((target("avx2,fma")))

QV_AVX2_FMA inline __m256 BytesToFloats(const uint8_t* p) {  // 8 bytes
  return _mm256_cvtepi32_ps(
      _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p))));
}
// s + k (f - s) for 8 bytes, rounded to nearest, ties to even.
QV_AVX2_FMA inline __m256 WeightedLane(const uint8_t* s, const uint8_t* f, __m256 k) {
  const __m256 sv = BytesToFloats(s);
  return _mm256_fmadd_ps(_mm256_sub_ps(BytesToFloats(f), sv), k, sv);
}
// Whether one of the values lies within 1e-4 of a half.
QV_AVX2_FMA inline int NearHalf(__m256 v) {
  const __m256 off = _mm256_sub_ps(v, _mm256_round_ps(v, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC));
  const __m256 distance = _mm256_andnot_ps(_mm256_set1_ps(-0.0f), off);
  return _mm256_movemask_ps(_mm256_cmp_ps(distance, _mm256_set1_ps(0.4999f), _CMP_GT_OQ));
}

QV_AVX2_FMA void AddWeightedAvx2Kernel(const uint8_t* s, const uint8_t* f, uint8_t* t,
                                       size_t pixels) {
  const double* table = Weights().k;
  // Each 32-bit lane gathers one pixel's three bytes: pixels 0..3 from the 16 bytes at the
  // group's start, pixels 4..7 from the 16 bytes 8 further on (so no read passes the group).
  const __m256i gather = _mm256_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1,  //
                                          4, 5, 6, -1, 7, 8, 9, -1, 10, 11, 12, -1, 13, 14, 15, -1);
  const __m256 reciprocal = _mm256_setr_ps(0.0f, 1.0f / 255.0f, 1.0f / 510.0f, 1.0f / 765.0f, 0, 0, 0, 0);
  const __m256i spread0 = _mm256_setr_epi32(0, 0, 0, 1, 1, 1, 2, 2);
  const __m256i spread1 = _mm256_setr_epi32(2, 3, 3, 3, 4, 4, 4, 5);
  const __m256i spread2 = _mm256_setr_epi32(5, 5, 6, 6, 6, 7, 7, 7);
  const __m256i order = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
  const __m256i ones8 = _mm256_set1_epi8(1), ones16 = _mm256_set1_epi16(1);
  size_t p = 0;
  for (; p + 8 <= pixels; p += 8) {
    const uint8_t* sp = s + 3 * p;
    const uint8_t* fp = f + 3 * p;
    const __m256i bytes = _mm256_set_m128i(_mm_loadu_si128(reinterpret_cast<const __m128i*>(fp + 8)),
                                           _mm_loadu_si128(reinterpret_cast<const __m128i*>(fp)));
    const __m256i px = _mm256_shuffle_epi8(bytes, gather);
    const __m256i sum = _mm256_madd_epi16(_mm256_maddubs_epi16(px, ones8), ones16);
    const __m256i count =
        _mm256_madd_epi16(_mm256_maddubs_epi16(_mm256_min_epu8(px, ones8), ones8), ones16);
    const __m256 k = _mm256_mul_ps(_mm256_cvtepi32_ps(sum), _mm256_permutevar8x32_ps(reciprocal, count));
    const __m256 v0 = WeightedLane(sp, fp, _mm256_permutevar8x32_ps(k, spread0));
    const __m256 v1 = WeightedLane(sp + 8, fp + 8, _mm256_permutevar8x32_ps(k, spread1));
    const __m256 v2 = WeightedLane(sp + 16, fp + 16, _mm256_permutevar8x32_ps(k, spread2));
    // Only a pixel with two non-zero channels can give a tie.
    if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(count, _mm256_set1_epi32(2))) &&
        (NearHalf(v0) | NearHalf(v1) | NearHalf(v2))) {
      for (size_t i = 0; i < 8; ++i) AddWeightedPixel(sp + 3 * i, fp + 3 * i, t + 3 * (p + i), table);
      continue;
    }
    const __m256i r0 = _mm256_cvtps_epi32(v0), r1 = _mm256_cvtps_epi32(v1);
    const __m256i r2 = _mm256_cvtps_epi32(v2);  // to nearest, ties to even
    const __m256i packed = _mm256_permutevar8x32_epi32(
        _mm256_packus_epi16(_mm256_packus_epi32(r0, r1), _mm256_packus_epi32(r2, r2)), order);
    uint8_t* tp = t + 3 * p;
    _mm_storeu_si128(reinterpret_cast<__m128i*>(tp), _mm256_castsi256_si128(packed));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(tp + 16), _mm256_extracti128_si256(packed, 1));
  }
  for (; p < pixels; ++p) AddWeightedPixel(s + 3 * p, f + 3 * p, t + 3 * p, table);
}

bool HasAvx2() {
  static const bool avx2 = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
  return avx2;
}
#endif

std::atomic<bool> g_portableMixing{false};

// The byte runs CompositeEffect uses: the wide ones where the processor has them.
struct ByteRuns {
  PairRun add, subtract, mix;
  AlphaRun addAlpha, subtractAlpha, mixAlpha, blendAlpha;
};

ByteRuns ChooseByteRuns() {
#ifdef QV_COMPOSITE_AVX2
  if (HasAvx2() && !g_portableMixing.load())
    return {PairRunAvx2<AddBytes, AddRun>,
            PairRunAvx2<SubtractBytes, SubtractRun>,
            PairRunAvx2<AverageEven, MixRun>,
            AlphaRunAvx2<AddScaled, AddAlphaRun>,
            AlphaRunAvx2<SubtractScaled, SubtractAlphaRun>,
            AlphaRunAvx2<MixBlend, MixAlphaRun>,
            AlphaRunAvx2<BlendBytes, BlendAlphaRun>};
#endif
  return {AddRun, SubtractRun, MixRun, AddAlphaRun, SubtractAlphaRun, MixAlphaRun, BlendAlphaRun};
}

}  // namespace

// "Add+alpha" without alpha, in doubles exactly as the formula reads: the weights of a chunk of
// pixels first (spread over their three bytes), then one loop over the chunk's bytes.
void AddWeightedPixelsPortable(const uint8_t* s, const uint8_t* f, uint8_t* t, size_t pixels) {
  const double* table = Weights().k;
  constexpr size_t kChunk = 64;  // pixels whose weights stay in the first-level cache
  double weights[kChunk * 3];
  for (size_t p0 = 0; p0 < pixels; p0 += kChunk) {
    const size_t count = std::min(kChunk, pixels - p0);
    const uint8_t* q = f + 3 * p0;
    for (size_t p = 0; p < count; ++p, q += 3) {
      const unsigned n = (q[0] != 0) + (q[1] != 0) + (q[2] != 0);
      const double k = table[WeightIndex(unsigned(q[0]) + q[1] + q[2], n)];
      weights[3 * p] = weights[3 * p + 1] = weights[3 * p + 2] = k;
    }
    WeightedBytes(s + 3 * p0, f + 3 * p0, weights, t + 3 * p0, count * 3);
  }
}

bool AddWeightedPixelsAvx2(const uint8_t* s, const uint8_t* f, uint8_t* t, size_t pixels) {
#ifdef QV_COMPOSITE_AVX2
  if (HasAvx2()) {
    AddWeightedAvx2Kernel(s, f, t, pixels);
    return true;
  }
#endif
  (void)s, (void)f, (void)t, (void)pixels;
  return false;
}

void AddWeightedPixels(const uint8_t* s, const uint8_t* f, uint8_t* t, size_t pixels) {
  if (g_portableMixing.load() || !AddWeightedPixelsAvx2(s, f, t, pixels))
    AddWeightedPixelsPortable(s, f, t, pixels);
}

namespace detail {
void UsePortableMixing(bool portable) { g_portableMixing.store(portable); }
}  // namespace detail

namespace {

void MixPixels(const ByteRuns& runs, const MixSettings& m, const uint8_t key[3], const uint8_t* s,
               const uint8_t* f, const uint8_t* a, uint8_t* t, size_t pixels) {
  const size_t n = pixels * 3;
  if (m.UseAlpha) {
    switch (m.PassMixMode) {
      case kMixAdd: return runs.addAlpha(s, f, a, t, n);
      case kMixSubtract: return runs.subtractAlpha(s, f, a, t, n);
      case kMixMix: return runs.mixAlpha(s, f, a, t, n);
      case kMixReplace:
      case kMixAddAlpha: return runs.blendAlpha(s, f, a, t, n);
      default: break;
    }
  } else {
    switch (m.PassMixMode) {
      case kMixAdd: return runs.add(s, f, t, n);
      case kMixSubtract: return runs.subtract(s, f, t, n);
      case kMixMix:
        if (m.UseTransparentColor) return TransparentRun(s, f, t, pixels, key, true);
        return runs.mix(s, f, t, n);
      case kMixReplace:
        if (m.UseTransparentColor) return TransparentRun(s, f, t, pixels, key, false);
        return ReplaceRun(f, t, n);
      case kMixAddAlpha: return AddWeightedPixels(s, f, t, pixels);
      default: break;
    }
  }
  if (s != t) std::memcpy(t, s, n);  // an unknown mode keeps the background
}

int32_t DivFactor(int32_t v, int32_t factor) { return int32_t(DivChecked(v, factor)); }

// The reduction of a supersampled buffer, one frame row at a time: each frame pixel of columns
// x0..x0+width-1 gets, per channel, the sum over its factor x factor block divided by factor
// squared, truncating; buffer pixels outside the source's rectangle count as black. The source
// holds `channels` bytes per pixel (3, or 1 for a grey plane, whose sums are written to all
// three bytes).
class BlockReducer {
 public:
  BlockReducer(const uint8_t* data, ptrdiff_t stride, int64_t srcX0, int64_t srcY0, int64_t srcW,
               int64_t srcH, int channels, int32_t factor, int64_t x0, int64_t width)
      : data_(data),
        stride_(stride),
        srcX0_(srcX0),
        srcY0_(srcY0),
        srcH_(srcH),
        channels_(channels),
        f_(factor),
        width_(width),
        // A block sum stays below 2^32 / (f f) up to f = 64; the buffers keep f f below 2^32.
        divide_(uint32_t(int64_t(factor) * factor)),
        bx0_(x0 * factor) {
    const int64_t bx1 = (x0 + width) * factor;
    cx0_ = std::max(bx0_, srcX0);
    cx1_ = std::min(bx1, srcX0 + srcW);
    columns_ = size_t(bx1 - bx0_) * size_t(channels);
  }

  // Scratch the size Row needs; one per thread.
  std::vector<uint32_t> Scratch() const { return std::vector<uint32_t>(columns_); }

  // Frame row y into dst (3 bytes per pixel).
  void Row(int64_t y, uint8_t* dst, std::vector<uint32_t>& colSum) const {
    // Local copies: the byte writes below could alias the members, which would then be read
    // again for every pixel.
    const int64_t f = f_, width = width_, channels = channels_;
    const Divider divide = divide_;
    std::fill(colSum.begin(), colSum.end(), 0u);
    const int64_t by0 = y * f;
    for (int64_t by = std::max(by0, srcY0_); by < std::min(by0 + f, srcY0_ + srcH_); ++by) {
      if (cx0_ >= cx1_) break;
      const uint8_t* src = data_ + (by - srcY0_) * stride_ + (cx0_ - srcX0_) * channels;
      uint32_t* sum = colSum.data() + (cx0_ - bx0_) * channels;
      const size_t n = size_t(cx1_ - cx0_) * size_t(channels);
      for (size_t i = 0; i < n; ++i) sum[i] += src[i];
    }
    const uint32_t* sum = colSum.data();
    // Block sums in 64 bits: f f 255 passes 2^32 from f = 4105 on.
    if (channels == 3) {
      for (int64_t i = 0; i < width; ++i, dst += 3) {
        uint64_t b = 0, g = 0, rd = 0;
        for (int64_t k = 0; k < f; ++k, sum += 3) b += sum[0], g += sum[1], rd += sum[2];
        dst[0] = uint8_t(divide(b)), dst[1] = uint8_t(divide(g)), dst[2] = uint8_t(divide(rd));
      }
    } else {
      for (int64_t i = 0; i < width; ++i, dst += 3) {
        uint64_t v = 0;
        for (int64_t k = 0; k < f; ++k) v += *sum++;
        dst[0] = dst[1] = dst[2] = uint8_t(divide(v));
      }
    }
  }

 private:
  const uint8_t* data_;
  ptrdiff_t stride_;
  int64_t srcX0_, srcY0_, srcH_;
  int channels_;
  int64_t f_, width_;
  Divider divide_;
  int64_t bx0_, cx0_ = 0, cx1_ = 0;  // the buffer columns of the blocks, and those the source has
  size_t columns_ = 0;
};

BoxPicture Downsample(const BlockReducer& reducer, EffectBox r, int64_t rowCost) {
  BoxPicture out;
  out.origin = r.min;
  const int64_t rw = int64_t(r.max.x) - r.min.x + 1, rh = int64_t(r.max.y) - r.min.y + 1;
  if (rw <= 0 || rh <= 0) return out;
  out.pixels.setSize(int(rw), int(rh));
  ParallelFor(rh, GrainForCost(rowCost), [&](int64_t begin, int64_t end) {
    std::vector<uint32_t> scratch = reducer.Scratch();
    for (int64_t ry = begin; ry < end; ++ry)
      reducer.Row(r.min.y + ry, out.pixels.row(int(ry)), scratch);
  });
  return out;
}

}  // namespace


void ReadMaskRun(std::string_view run, uint16_t& X1, uint16_t& X2, int32_t& Y) {
  DecodeMaskRun(run, X1, X2, Y);
}

EffectBox ReduceBox(EffectBox box, int32_t factor) {
  return {{DivFactor(box.min.x, factor), DivFactor(box.min.y, factor)},
          {DivFactor(box.max.x, factor), DivFactor(box.max.y, factor)}};
}

BoxPicture DownsampleBox(const BoxPicture& source, int32_t factor, EffectBox box) {
  if (factor < 1) Raise(kDivisionByZero);
  const EffectBox r = ReduceBox(box, factor);
  const Bitmap24& p = source.pixels;
  const int64_t rw = int64_t(r.max.x) - r.min.x + 1;
  const BlockReducer reducer(p.data(), p.stride(), source.origin.x, source.origin.y, p.width(),
                             p.height(), 3, factor, r.min.x, rw);
  return Downsample(reducer, r, rw * factor * factor * 3);
}

BoxPicture DownsampleBox(const GreyPlane& source, int32_t factor, EffectBox box) {
  if (factor < 1) Raise(kDivisionByZero);
  const EffectBox r = ReduceBox(box, factor);
  const int64_t rw = int64_t(r.max.x) - r.min.x + 1;
  const BlockReducer reducer(source.data(), source.stride(), 0, 0, source.width(), source.height(),
                             1, factor, r.min.x, rw);
  return Downsample(reducer, r, rw * factor * factor);
}

void CompositeEffect(const Bitmap24& Background, Bitmap24& Target, const EffectPixels& Effect,
                     const AlphaPixels& Alpha, EffectBox frameBox, std::string_view MaskRuns,
                     const MixSettings& settings) {
  const int w = Background.width(), h = Background.height();
  const int x0 = std::max(frameBox.min.x, 0), y0 = std::max(frameBox.min.y, 0);
  const int x1 = std::min(frameBox.max.x, w - 1), y1 = std::min(frameBox.max.y, h - 1);
  const bool any = x0 <= x1 && y0 <= y1;
  const EffectBox box{{x0, y0}, {x1, y1}};
  if (any && Effect.picture && !Effect.picture->covers(box))
    Raise("The effect picture does not cover the effect box");
  if (any && settings.UseAlpha && !Alpha.covers(box))
    Raise("The alpha picture does not cover the effect box");

  // Everything that can fail comes before the first write to Target.
  const size_t bw = any ? size_t(x1 - x0 + 1) : 0, bh = any ? size_t(y1 - y0 + 1) : 0;
  std::vector<uint8_t> mask;  // 1: the frame pixel keeps the background
  if (any && MaskRuns.size() >= kMaskRunBytes) {
    mask.assign(bw * bh, 0);
    ForEachMaskRun(MaskRuns, [&](const MaskRun& run) {
      if (run.Y < y0 || run.Y > y1) return;
      const int from = std::max<int>(run.X1, x0), to = std::min<int>(run.X2, x1);
      if (from > to) return;
      std::memset(&mask[size_t(run.Y - y0) * bw + size_t(from - x0)], 1, size_t(to - from + 1));
    });
  }
  std::vector<uint8_t> flatRow;
  if (any && !Effect.picture) {
    flatRow.resize(bw * 3);
    for (size_t i = 0; i < bw; ++i) ColorToBGR(Effect.flat, &flatRow[i * 3]);
  }
  // A separate Target gets the background only where nothing is mixed: the mixing reads the
  // background pixel and writes the target pixel in one pass, so the box is not written twice.
  const bool separate = &Target != &Background;
  if (separate &&
      (Target.width() != w || Target.height() != h || Target.stride() != Background.stride())) {
    Bitmap24 fresh(w, h);
    Target = std::move(fresh);
  }
  if (!any) {
    if (separate && Background.byteSize())
      std::memcpy(Target.data(), Background.data(), Background.byteSize());
    return;
  }
  // A grey alpha plane is reduced row by row as the rows are mixed.
  std::optional<BlockReducer> greyReducer;
  if (settings.UseAlpha && Alpha.grey && Alpha.factor > 1)
    greyReducer.emplace(Alpha.grey->data(), Alpha.grey->stride(), 0, 0, Alpha.grey->width(),
                        Alpha.grey->height(), 1, Alpha.factor, x0, int64_t(bw));

  uint8_t key[3];
  ColorToBGR(settings.TransparentColor, key);
  const ByteRuns runs = ChooseByteRuns();
  const size_t stride = size_t(Background.stride());
  // Rows are independent: each reads its own background, effect and alpha row and writes its
  // own target row, so they can be shared out among the render threads. A separate target's
  // rows above and below the box are copied in the same loop.
  const int64_t firstRow = separate ? 0 : y0, rows = separate ? h : int64_t(bh);
  const int64_t alphaCost = greyReducer ? int64_t(bw) * Alpha.factor * Alpha.factor : 0;
  const int64_t rowCost = (separate ? w / 4 : 0) + int64_t(bw) + alphaCost;
  ParallelFor(rows, GrainForCost(rowCost), [&](int64_t begin, int64_t end) {
    std::vector<uint8_t> alphaRow(Alpha.grey ? bw * 3 : 0);
    std::vector<uint32_t> scratch = greyReducer ? greyReducer->Scratch() : std::vector<uint32_t>();
    for (int y = int(firstRow + begin); y < int(firstRow + end); ++y) {
      if (y < y0 || y > y1) {  // a separate target's row outside the box
        std::memcpy(Target.row(y), Background.row(y), stride);
        continue;
      }
      const uint8_t* s = Background.row(y) + 3 * x0;
      uint8_t* t = Target.row(y) + 3 * x0;
      if (separate) {  // the row's parts left and right of the box, padding included
        const size_t right = size_t(x1 + 1) * 3;
        std::memcpy(Target.row(y), Background.row(y), size_t(x0) * 3);
        std::memcpy(Target.row(y) + right, Background.row(y) + right, stride - right);
      }
      const uint8_t* f = Effect.picture ? Effect.picture->at(x0, y) : flatRow.data();
      const uint8_t* a = nullptr;
      if (settings.UseAlpha && Alpha.picture) {
        a = Alpha.picture->at(x0, y);
      } else if (settings.UseAlpha) {
        if (greyReducer)
          greyReducer->Row(y, alphaRow.data(), scratch);
        else
          ExpandGreyPixels(Alpha.grey->row(y) + x0, int64_t(bw), alphaRow.data());
        a = alphaRow.data();
      }
      if (mask.empty()) {
        MixPixels(runs, settings, key, s, f, a, t, bw);
        continue;
      }
      const uint8_t* m = &mask[size_t(y - y0) * bw];
      size_t i = 0;
      while (i < bw) {
        size_t j = i;
        if (m[i]) {  // masked: the background stays
          while (j < bw && m[j]) ++j;
          if (separate) std::memcpy(t + i * 3, s + i * 3, (j - i) * 3);
        } else {
          while (j < bw && !m[j]) ++j;
          const size_t o = i * 3;
          MixPixels(runs, settings, key, s + o, f + o, a ? a + o : nullptr, t + o, j - i);
        }
        i = j;
      }
    }
  });
}

}  // namespace qv
