#include "render/composite.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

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

// The weight of "Add+alpha" without alpha for each channel sum and count of non-zero channels,
// formed exactly as per pixel: (sum / 255) / n.
struct AddAlphaWeights {
  std::array<std::array<double, 766>, 3> k;
  AddAlphaWeights() {
    for (int n = 1; n <= 3; ++n)
      for (int sum = 0; sum <= 765; ++sum) k[n - 1][sum] = (double(sum) / 255.0) / double(n);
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
// the processor has them (no fused multiply-add: each product is rounded on its own).
__attribute__((always_inline)) inline void WeightedBytesLoop(const uint8_t* s, const uint8_t* f,
                                                             const double* weights, uint8_t* t,
                                                             size_t n) {
  for (size_t i = 0; i < n; ++i) {
    const double k = weights[i];
    t[i] = RoundToByte((1 - k) * s[i] + k * f[i]);
  }
}
#if defined(__x86_64__)
__attribute__((target("avx2"))) void WeightedBytesAvx2(const uint8_t* s, const uint8_t* f,
                                                       const double* weights, uint8_t* t,
                                                       size_t n) {
  WeightedBytesLoop(s, f, weights, t, n);
}
#endif
void WeightedBytes(const uint8_t* s, const uint8_t* f, const double* weights, uint8_t* t,
                   size_t n) {
#if defined(__x86_64__)
  static const bool avx2 = __builtin_cpu_supports("avx2");
  if (avx2) return WeightedBytesAvx2(s, f, weights, t, n);
#endif
  WeightedBytesLoop(s, f, weights, t, n);
}

// "Add+alpha" without alpha, in doubles exactly as the formula reads: the weights of a chunk of
// pixels first (spread over their three bytes), then one loop over the chunk's bytes that the
// compiler can run in vector lanes (the same IEEE operations, so the same bytes).
void AddWeightedRun(const uint8_t* s, const uint8_t* f, uint8_t* t, size_t pixels) {
  const AddAlphaWeights& w = Weights();
  constexpr size_t kChunk = 64;  // pixels whose weights stay in the first-level cache
  double weights[kChunk * 3];
  for (size_t p0 = 0; p0 < pixels; p0 += kChunk) {
    const size_t count = std::min(kChunk, pixels - p0);
    const uint8_t* q = f + 3 * p0;
    for (size_t p = 0; p < count; ++p, q += 3) {
      const int n = (q[0] != 0) + (q[1] != 0) + (q[2] != 0);
      const double k = w.k[n == 0 ? 0 : n - 1][unsigned(q[0]) + q[1] + q[2]];
      weights[3 * p] = weights[3 * p + 1] = weights[3 * p + 2] = k;
    }
    WeightedBytes(s + 3 * p0, f + 3 * p0, weights, t + 3 * p0, count * 3);
  }
}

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
      case kMixAddAlpha: return AddWeightedRun(s, f, t, pixels);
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
  if (&Target != &Background) {
    if (Target.width() == w && Target.height() == h && Target.stride() == Background.stride()) {
      if (Background.byteSize()) std::memcpy(Target.data(), Background.data(), Background.byteSize());
    } else {
      Bitmap24 copy(Background);
      Target = std::move(copy);
    }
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
      const uint8_t* f = Effect.picture ? Effect.picture->at(x0, y) : flatRow.data();
      const uint8_t* a = settings.UseAlpha ? Alpha->at(x0, y) : nullptr;
      if (mask.empty()) {
        MixPixels(settings, key, s, f, a, t, bw);
        continue;
      }
      const uint8_t* m = &mask[size_t(y - y0) * bw];
      size_t i = 0;
      while (i < bw) {
        if (m[i]) {
          ++i;
          continue;
        }
        size_t j = i;
        while (j < bw && !m[j]) ++j;
        const size_t o = i * 3;
        MixPixels(settings, key, s + o, f + o, a ? a + o : nullptr, t + o, j - i);
        i = j;
      }
    }
  });
}

}  // namespace qv
