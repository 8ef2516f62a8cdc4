#include "render/composite.h"

#include <algorithm>
#include <cstring>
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
// cannot carry the quotient past the next whole number. Larger products divide.
struct Divider {
  explicit Divider(uint32_t d) : d_(d), m_((uint64_t(1) << 32) / d + 1), limit_((uint64_t(1) << 32) / d) {}
  uint32_t operator()(uint32_t x) const {
    return x < limit_ ? uint32_t((x * m_) >> 32) : x / d_;
  }

 private:
  uint32_t d_;
  uint64_t m_, limit_;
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

#if defined(__x86_64__)
// Eight pixels at a time in AVX2 lanes, as two groups of four: one 64-bit lane per pixel, so
// that a pixel's weight needs no spreading over its bytes. The arithmetic is the formula's,
// operation for operation: 1 - k, the two products and their sum in doubles (no fused
// multiply-add). Bytes become doubles exactly by placing them under the exponent of 2^52 and
// subtracting 2^52; the sum is rounded by adding 1.5 x 2^52, which leaves no fraction bits and
// so rounds in the current mode, to nearest with ties to even, and leaves the integer in the low
// bits. The sums lie in 0..255 (a weighted mean of two bytes, at most a few ulps above 255,
// which rounds to 255), so the low byte is the result.
//
// A group reads 16 bytes: the first group those at the start of the eight pixels (it uses bytes
// 0..11), the second those 8 bytes further on (bytes 4..15), so no read passes the 24 bytes of
// the eight pixels. Both 128-bit halves of a register hold the same 16 bytes; the first half
// works on the group's pixels 0 and 1, the second on pixels 2 and 3.
struct GroupMasks {
  int8_t channel[3][32];  // byte c of each pixel to the low byte of its lane, under 2^52
  int8_t pixel[32];       // the pixel's three bytes to the low bytes of its lane
  int8_t out[3][32];      // each lane's low byte back to the pixel's byte c
};
// `first`: where the group's pixel 0 starts in the 16 bytes read. The four bytes that the group
// leaves unused (12..15 or 0..3) hold the top bytes of 2^52, 0x43 at `spare` and 0x30 after it
// (see LoadGroup), which the channel masks place above each byte.
constexpr GroupMasks MakeGroupMasks(int first) {
  GroupMasks m{};
  const int spare = first == 0 ? 12 : 0;
  for (int i = 0; i < 32; ++i) {
    m.pixel[i] = -1;
    for (int c = 0; c < 3; ++c) m.channel[c][i] = m.out[c][i] = -1;
  }
  for (int half = 0; half < 2; ++half)
    for (int q = 0; q < 2; ++q) {
      const int at = first + 3 * (2 * half + q), lane = 16 * half + 8 * q;
      for (int c = 0; c < 3; ++c) {
        m.channel[c][lane] = int8_t(at + c);
        m.channel[c][lane + 6] = int8_t(spare + 1);
        m.channel[c][lane + 7] = int8_t(spare);
        m.pixel[lane + c] = int8_t(at + c);
        // Written at the same place in the half; the two halves are merged afterwards.
        m.out[c][16 * half + at + c] = int8_t(8 * q);
      }
    }
  return m;
}
constexpr GroupMasks kFirstGroup = MakeGroupMasks(0), kSecondGroup = MakeGroupMasks(4);

__attribute__((target("avx2"))) inline __m256i Load32(const int8_t* p) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}
// The 16 bytes at p in both halves, with 0x43 0x30 in the first two of the group's unused four
// (the 32-bit word 3 of each half for the first group, word 0 for the second).
template <int kFirst>
__attribute__((target("avx2"))) inline __m256i LoadGroup(const uint8_t* p) {
  const __m256i bytes =
      _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
  return _mm256_blend_epi32(bytes, _mm256_set1_epi32(0x3043), kFirst == 0 ? 0x88 : 0x11);
}
// Lane byte 0 as a double: 2^52 + byte, less 2^52.
__attribute__((target("avx2"))) inline __m256d ByteToDouble(__m256i group, __m256i mask) {
  return _mm256_sub_pd(_mm256_castsi256_pd(_mm256_shuffle_epi8(group, mask)),
                       _mm256_set1_pd(4503599627370496.0));
}

// The weight indices of a group's four pixels: channel sum plus count of non-zero channels
// shifted by the row shift.
__attribute__((target("avx2"))) inline __m256i GroupWeightIndices(const uint8_t* f,
                                                                  const GroupMasks& masks) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i bytes =
      _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(f)));
  const __m256i pixel = _mm256_shuffle_epi8(bytes, Load32(masks.pixel));
  const __m256i sum = _mm256_sad_epu8(pixel, zero);
  const __m256i n = _mm256_sad_epu8(_mm256_min_epu8(pixel, _mm256_set1_epi8(1)), zero);
  return _mm256_add_epi64(sum, _mm256_slli_epi64(n, kWeightRowShift));
}

// The four mixed pixels of a group with weights k, at the bytes where `masks` puts them (the
// rest zero).
template <int kFirst>
__attribute__((target("avx2"))) inline __m128i MixGroup(const uint8_t* s, const uint8_t* f,
                                                        const GroupMasks& masks, __m256d k) {
  const __m256i sv = LoadGroup<kFirst>(s), fv = LoadGroup<kFirst>(f);
  const __m256d w = _mm256_sub_pd(_mm256_set1_pd(1.0), k);
  const __m256d round = _mm256_set1_pd(6755399441055744.0);  // 1.5 x 2^52
  __m256i out = _mm256_setzero_si256();
  for (int c = 0; c < 3; ++c) {
    const __m256d sc = ByteToDouble(sv, Load32(masks.channel[c]));
    const __m256d fc = ByteToDouble(fv, Load32(masks.channel[c]));
    const __m256d mixed = _mm256_add_pd(_mm256_mul_pd(w, sc), _mm256_mul_pd(k, fc));
    out = _mm256_or_si256(out, _mm256_shuffle_epi8(_mm256_castpd_si256(_mm256_add_pd(mixed, round)),
                                                   Load32(masks.out[c])));
  }
  return _mm_or_si128(_mm256_castsi256_si128(out), _mm256_extracti128_si256(out, 1));
}

__attribute__((target("avx2"))) void AddWeightedAvx2Kernel(const uint8_t* s, const uint8_t* f,
                                                           uint8_t* t, size_t pixels) {
  const double* table = Weights().k;
  // The weights of a chunk are looked up first, so that the mixing does not wait on the lookups.
  constexpr size_t kChunk = 256;
  alignas(32) double weights[kChunk];
  size_t p = 0;
  while (p + 8 <= pixels) {
    const size_t count = std::min(kChunk, (pixels - p) & ~size_t(7));
    alignas(32) uint64_t index[kChunk];
    for (size_t i = 0; i < count; i += 8) {
      const size_t o = 3 * (p + i);
      _mm256_store_si256(reinterpret_cast<__m256i*>(index + i), GroupWeightIndices(f + o, kFirstGroup));
      _mm256_store_si256(reinterpret_cast<__m256i*>(index + i + 4),
                         GroupWeightIndices(f + o + 8, kSecondGroup));
    }
    for (size_t i = 0; i < count; ++i) weights[i] = table[index[i]];
    for (size_t i = 0; i < count; i += 8) {
      const size_t o = 3 * (p + i);
      // Both groups read before anything is written, so t may be s.
      const __m128i first = MixGroup<0>(s + o, f + o, kFirstGroup, _mm256_load_pd(weights + i));
      const __m128i second =
          MixGroup<4>(s + o + 8, f + o + 8, kSecondGroup, _mm256_load_pd(weights + i + 4));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(t + o), first);  // bytes 0..11
      _mm_storeu_si128(reinterpret_cast<__m128i*>(t + o + 8),    // bytes 8..23
                       _mm_or_si128(second, _mm_srli_si128(first, 8)));
    }
    p += count;
  }
  for (; p < pixels; ++p) {
    const uint8_t* q = f + 3 * p;
    const unsigned n = (q[0] != 0) + (q[1] != 0) + (q[2] != 0);
    const double k = table[WeightIndex(unsigned(q[0]) + q[1] + q[2], n)];
    for (int c = 0; c < 3; ++c) t[3 * p + c] = RoundToByte((1 - k) * s[3 * p + c] + k * q[c]);
  }
}

bool HasAvx2() {
  static const bool avx2 = __builtin_cpu_supports("avx2");
  return avx2;
}
#endif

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
#if defined(__x86_64__)
  if (HasAvx2()) {
    AddWeightedAvx2Kernel(s, f, t, pixels);
    return true;
  }
#endif
  (void)s, (void)f, (void)t, (void)pixels;
  return false;
}

void AddWeightedPixels(const uint8_t* s, const uint8_t* f, uint8_t* t, size_t pixels) {
  if (!AddWeightedPixelsAvx2(s, f, t, pixels)) AddWeightedPixelsPortable(s, f, t, pixels);
}

namespace {

void MixPixels(const MixSettings& m, const uint8_t key[3], const uint8_t* s, const uint8_t* f,
               const uint8_t* a, uint8_t* t, size_t pixels) {
  const size_t n = pixels * 3;
  if (m.UseAlpha) {
    switch (m.PassMixMode) {
      case kMixAdd: return AddAlphaRun(s, f, a, t, n);
      case kMixSubtract: return SubtractAlphaRun(s, f, a, t, n);
      case kMixMix: return MixAlphaRun(s, f, a, t, n);
      case kMixReplace:
      case kMixAddAlpha: return BlendAlphaRun(s, f, a, t, n);
      default: break;
    }
  } else {
    switch (m.PassMixMode) {
      case kMixAdd: return AddRun(s, f, t, n);
      case kMixSubtract: return SubtractRun(s, f, t, n);
      case kMixMix:
        if (m.UseTransparentColor) return TransparentRun(s, f, t, pixels, key, true);
        return MixRun(s, f, t, n);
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

template <typename RowAt>
BoxPicture Downsample(int64_t srcX0, int64_t srcY0, int64_t srcW, int64_t srcH, int channels,
                      RowAt rowAt, int32_t factor, EffectBox box) {
  const EffectBox r = ReduceBox(box, factor);
  BoxPicture out;
  out.origin = r.min;
  const int64_t rw = int64_t(r.max.x) - r.min.x + 1, rh = int64_t(r.max.y) - r.min.y + 1;
  if (rw <= 0 || rh <= 0) return out;
  out.pixels.setSize(int(rw), int(rh));
  const int64_t f = factor;
  const Divider divide(uint32_t(f * f));  // sums stay below 2^32 / (f f) up to f = 64
  // Buffer columns bx0..bx1-1 of the reduced box's blocks, and the part the source holds.
  const int64_t bx0 = r.min.x * f, bx1 = (r.max.x + 1) * f;
  const int64_t cx0 = std::max(bx0, srcX0), cx1 = std::min(bx1, srcX0 + srcW);
  const size_t columns = size_t(bx1 - bx0) * size_t(channels);
  std::vector<uint32_t> colSum(columns);  // per buffer column (and channel): sum over the rows
  for (int64_t ry = 0; ry < rh; ++ry) {
    std::fill(colSum.begin(), colSum.end(), 0u);
    const int64_t by0 = (r.min.y + ry) * f;
    for (int64_t by = std::max(by0, srcY0); by < std::min(by0 + f, srcY0 + srcH); ++by) {
      if (cx0 >= cx1) break;
      const uint8_t* src = rowAt(by - srcY0) + (cx0 - srcX0) * channels;
      uint32_t* sum = colSum.data() + (cx0 - bx0) * channels;
      const size_t n = size_t(cx1 - cx0) * size_t(channels);
      for (size_t i = 0; i < n; ++i) sum[i] += src[i];
    }
    uint8_t* dst = out.pixels.row(int(ry));
    const uint32_t* sum = colSum.data();
    for (int64_t i = 0; i < rw; ++i, dst += 3) {
      if (channels == 3) {
        uint32_t b = 0, g = 0, rd = 0;
        for (int64_t k = 0; k < f; ++k, sum += 3) b += sum[0], g += sum[1], rd += sum[2];
        dst[0] = uint8_t(divide(b)), dst[1] = uint8_t(divide(g)), dst[2] = uint8_t(divide(rd));
      } else {
        uint32_t v = 0;
        for (int64_t k = 0; k < f; ++k) v += *sum++;
        dst[0] = dst[1] = dst[2] = uint8_t(divide(v));
      }
    }
  }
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
  const Bitmap24& p = source.pixels;
  return Downsample(
      source.origin.x, source.origin.y, p.width(), p.height(), 3,
      [&p](int64_t y) { return p.row(int(y)); }, factor, box);
}

BoxPicture DownsampleBox(const GreyPlane& source, int32_t factor, EffectBox box) {
  if (factor < 1) Raise(kDivisionByZero);
  return Downsample(
      0, 0, source.width(), source.height(), 1, [&source](int64_t y) { return source.row(int(y)); },
      factor, box);
}

void CompositeEffect(const Bitmap24& Background, Bitmap24& Target, const EffectPixels& Effect,
                     const BoxPicture* Alpha, EffectBox frameBox, std::string_view MaskRuns,
                     const MixSettings& settings) {
  const int w = Background.width(), h = Background.height();
  const int x0 = std::max(frameBox.min.x, 0), y0 = std::max(frameBox.min.y, 0);
  const int x1 = std::min(frameBox.max.x, w - 1), y1 = std::min(frameBox.max.y, h - 1);
  const bool any = x0 <= x1 && y0 <= y1;
  const EffectBox box{{x0, y0}, {x1, y1}};
  if (any && Effect.picture && !Effect.picture->covers(box))
    Raise("The effect picture does not cover the effect box");
  if (any && settings.UseAlpha && (!Alpha || !Alpha->covers(box)))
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
  if (separate) {
    if (Target.width() != w || Target.height() != h || Target.stride() != Background.stride()) {
      Bitmap24 fresh(w, h);
      Target = std::move(fresh);
    }
    const size_t stride = size_t(Background.stride());
    if (!any) {
      if (Background.byteSize()) std::memcpy(Target.data(), Background.data(), Background.byteSize());
      return;
    }
    if (y0 > 0) std::memcpy(Target.row(0), Background.row(0), size_t(y0) * stride);
    if (y1 + 1 < h) std::memcpy(Target.row(y1 + 1), Background.row(y1 + 1), size_t(h - 1 - y1) * stride);
  }
  if (!any) return;

  uint8_t key[3];
  ColorToBGR(settings.TransparentColor, key);
  // Rows are independent: each reads its own background, effect and alpha row and writes its
  // own target row, so they can be shared out among the render threads.
  ParallelFor(int64_t(bh), 64, [&](int64_t begin, int64_t end) {
    for (int y = y0 + int(begin); y < y0 + int(end); ++y) {
      const uint8_t* s = Background.row(y) + 3 * x0;
      uint8_t* t = Target.row(y) + 3 * x0;
      if (separate) {  // the row's parts left and right of the box, padding included
        const size_t right = size_t(x1 + 1) * 3;
        std::memcpy(Target.row(y), Background.row(y), size_t(x0) * 3);
        std::memcpy(Target.row(y) + right, Background.row(y) + right, size_t(Background.stride()) - right);
      }
      const uint8_t* f = Effect.picture ? Effect.picture->at(x0, y) : flatRow.data();
      const uint8_t* a = settings.UseAlpha ? Alpha->at(x0, y) : nullptr;
      if (mask.empty()) {
        MixPixels(settings, key, s, f, a, t, bw);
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
          MixPixels(settings, key, s + o, f + o, a ? a + o : nullptr, t + o, j - i);
        }
        i = j;
      }
    }
  });
}

}  // namespace qv
