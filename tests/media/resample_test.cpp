// The Lanczos3 resampler: weights, flat colours, edges, and the vector kernels against the
// plain loops and against the filter computed directly.
#include "media/resample.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>

#include "base/error.h"

namespace qv {
namespace {

// The generator starts from the seed alone and its sequence is fixed by the C++ standard, so a
// failing picture can be reproduced. The inner loop runs over bytes, three to a pixel.
Bitmap24 NoisePicture(int w, int h, uint32_t seed) {
  Bitmap24 p(w, h);
  std::mt19937 rng(seed);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w * 3; ++x) p.row(y)[x] = uint8_t(rng());
  return p;
}

// The filter written out directly in doubles: a pixel of the output is the weighted sum of the
// input pixels around its centre, positions beyond the edges taking the edge pixel.
double Kernel(double t) {
  t = std::fabs(t);
  if (t >= 3) return 0;
  // At the centre the quotient below would be 0/0; its limit there is 1.
  if (t < 1e-12) return 1;
  const double x = std::numbers::pi * t;
  return 3 * std::sin(x) * std::sin(x / 3) / (x * x);
}

std::vector<std::vector<std::pair<int, double>>> AxisWeights(int from, int to) {
  // Shrinking stretches the filter by the scale, while enlarging keeps its radius at 3 input
  // pixels. From 720 to 384 the scale is 1.875, so the radius is 5.625.
  const double scale = double(from) / to, widen = std::max(1.0, scale);
  std::vector<std::vector<std::pair<int, double>>> axis{size_t(to)};
  for (int o = 0; o < to; ++o) {
    // Pixel centres lie at half positions. For 720 to 384, output 0 is centred on 0.4375, and the
    // loop below runs from -5 to 6, which is 12 positions.
    const double c = (o + 0.5) * scale - 0.5;
    double total = 0;
    for (int j = int(std::ceil(c - 3 * widen)); j <= int(std::floor(c + 3 * widen)); ++j) {
      const double w = Kernel((j - c) / widen);
      // Clamping moves the index but keeps the weight, so an edge pixel can appear several times
      // in one list.
      axis[size_t(o)].push_back({std::clamp(j, 0, from - 1), w});
      total += w;
    }
    // The sampled weights don't sum to exactly one, so they are divided by their total, which is
    // known only after the loop.
    for (auto& [j, w] : axis[size_t(o)]) w /= total;
  }
  return axis;
}

Bitmap24 ReferenceResample(const Bitmap24& in, int w, int h) {
  const auto cols = AxisWeights(in.width(), w), rows = AxisWeights(in.height(), h);
  Bitmap24 out(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      for (int c = 0; c < 3; ++c) {
        double v = 0;
        for (auto [sy, wy] : rows[size_t(y)])
          for (auto [sx, wx] : cols[size_t(x)]) v += wy * wx * in.row(sy)[3 * sx + c];
        // The filter has negative lobes, so sums near sharp steps can leave 0 to 255 and must be
        // clamped before the cast.
        out.row(y)[3 * x + c] = uint8_t(std::clamp(std::nearbyint(v), 0.0, 255.0));
      }
  return out;
}

// The loops take their bounds from the first picture, so the second must be at least as large.
int LargestDifference(const Bitmap24& a, const Bitmap24& b) {
  int largest = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width() * 3; ++x) largest = std::max(largest, std::abs(a.row(y)[x] - b.row(y)[x]));
  return largest;
}

struct Sizes {
  int sw, sh, dw, dh;
};
// The pairs cover shrinking, enlarging, one-pixel inputs, an unchanged size and, in 64x8 to 2x40,
// both directions at once.
const Sizes kSizes[] = {{720, 576, 384, 288}, {384, 288, 720, 576}, {37, 23, 16, 9}, {7, 5, 3, 2},
                        {1, 1, 4, 3},         {5, 1, 1, 1},         {3, 3, 3, 3},  {64, 8, 2, 40}};

TEST(Lanczos3Resample, EveryAxisWeighsItsWholeWindowInsideTheInputWithWeightsThatSumToOne) {
  for (auto [from, to] : {std::pair{720, 384}, {576, 288}, {288, 576}, {5, 1}, {1, 4}, {3, 3}, {1000, 7}}) {
    const ResampleTaps taps = Lanczos3Taps(from, to);
    EXPECT_LE(taps.Count, from);
    EXPECT_EQ(taps.Stride % ResampleTaps::kBlock, 0);
    for (int o = 0; o < to; ++o) {
      const int first = taps.First[size_t(o)];
      EXPECT_GE(first, 0);
      EXPECT_LE(first + taps.Count, from);
      int sum = 0;
      // The loop runs to the stride, not the count, to show that the padding weights are zero and
      // add nothing to the sum.
      for (int k = 0; k < taps.Stride; ++k) {
        sum += taps.WeightsOf(o)[k];
        if (k >= taps.Count) EXPECT_EQ(taps.WeightsOf(o)[k], 0);
      }
      EXPECT_EQ(sum, ResampleTaps::kOne) << from << " -> " << to << " at " << o;
    }
  }
  // Shrinking widens the filter so every input pixel takes part: 720 to 384 reaches 6 x 1.875
  // pixels around each centre.
  EXPECT_EQ(Lanczos3Taps(720, 384).Count, 12);
  EXPECT_EQ(Lanczos3Taps(288, 576).Count, 7);
}

TEST(Lanczos3Resample, AFlatColourStaysExactlyThatColourOverTheWholeOutput) {
  for (const Sizes& s : kSizes) {
    // Black and white sit at the ends of the byte range, and the third colour has three different
    // channels, so a mixed-up channel would show.
    for (Color colour : {MakeColor(0, 0, 0), MakeColor(255, 255, 255), MakeColor(17, 200, 93)}) {
      Bitmap24 in(s.sw, s.sh);
      in.fill(colour);
      const Bitmap24 out = ResampleLanczos3(in, s.dw, s.dh);
      ASSERT_EQ(out.width(), s.dw);
      ASSERT_EQ(out.height(), s.dh);
      Bitmap24 expected(s.dw, s.dh);
      expected.fill(colour);
      EXPECT_EQ(out, expected) << s.sw << "x" << s.sh << " -> " << s.dw << "x" << s.dh;
    }
  }
}

TEST(Lanczos3Resample, FollowsTheFilterWithinOneLevelUpToTheEdges) {
  for (const Sizes& s : kSizes) {
    const Bitmap24 in = NoisePicture(s.sw, s.sh, uint32_t(s.sw * 31 + s.dh));
    const Bitmap24 out = ResampleLanczos3(in, s.dw, s.dh);
    // One level is allowed because the reference sums in doubles and rounds once, while the tested
    // weights are integers.
    EXPECT_LE(LargestDifference(out, ReferenceResample(in, s.dw, s.dh)), 1)
        << s.sw << "x" << s.sh << " -> " << s.dw << "x" << s.dh;
  }
  // The same size gives the picture back unchanged.
  const Bitmap24 in = NoisePicture(31, 17, 5);
  // At equal sizes each centre falls on an input pixel and the filter is zero at all other whole
  // distances, so even noise must survive exactly.
  EXPECT_EQ(ResampleLanczos3(in, 31, 17), in);
}

TEST(Lanczos3Resample, VectorKernelsGiveTheBytesOfThePlainLoops) {
  for (const Sizes& s : kSizes) {
    const Bitmap24 in = NoisePicture(s.sw, s.sh, 7);
    const Bitmap24 fast = ResampleLanczos3(in, s.dw, s.dh);
    UsePortableResampleKernels(true);
    const Bitmap24 plain = ResampleLanczos3(in, s.dw, s.dh);
    // The switch outlasts the call, so it is reset before the next size; otherwise the plain loops
    // would be compared with themselves.
    UsePortableResampleKernels(false);
    EXPECT_EQ(fast, plain) << s.sw << "x" << s.sh << " -> " << s.dw << "x" << s.dh;
  }
}

TEST(Lanczos3Resample, OneResamplerServesEveryFrameOfItsSizeAndRefusesOthers) {
  Lanczos3Resampler resampler(40, 30, 20, 15);
  Bitmap24 target;
  for (uint32_t seed : {1u, 2u}) {
    const Bitmap24 in = NoisePicture(40, 30, seed);
    resampler.Resample(in, target);
    // The second pass reuses the resampler and the filled target, so anything left over from the
    // first frame would show here.
    EXPECT_EQ(target, ResampleLanczos3(in, 20, 15));
  }
  EXPECT_THROW(resampler.Resample(Bitmap24(41, 30), target), Error);
}

}  // namespace
}  // namespace qv
