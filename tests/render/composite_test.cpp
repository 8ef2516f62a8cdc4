#include "render/composite.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace qv {
namespace {

BoxPicture Whole(Bitmap24 p) { return {std::move(p), {0, 0}}; }

Bitmap24 Filled(int w, int h, Color c) {
  Bitmap24 p(w, h);
  p.fill(c);
  return p;
}

Color Grey(uint8_t v) { return MakeColor(v, v, v); }

std::string MaskRunBytes(int y, int x1, int x2) {
  const unsigned char b[6] = {uint8_t(y >> 8), uint8_t(y), uint8_t(x1 >> 8),
                              uint8_t(x1),     uint8_t(x2 >> 8), uint8_t(x2)};
  return std::string(reinterpret_cast<const char*>(b), 6);
}

// One pixel, one channel pattern: background s, effect f and alpha a in every channel.
uint8_t MixOne(uint16_t mode, bool useAlpha, uint8_t s, uint8_t f, uint8_t a) {
  const Bitmap24 background = Filled(1, 1, Grey(s));
  const BoxPicture effect = Whole(Filled(1, 1, Grey(f)));
  const BoxPicture alpha = Whole(Filled(1, 1, Grey(a)));
  Bitmap24 target;
  CompositeEffect(background, target, {&effect, 0}, &alpha, {{0, 0}, {0, 0}}, "",
                  {mode, useAlpha, false, 0});
  EXPECT_EQ(ColorR(target.pixel(0, 0)), ColorB(target.pixel(0, 0)));
  return ColorR(target.pixel(0, 0));
}

TEST(Composite, ModesOnOneChannel) {
  struct Case {
    uint16_t mode;
    bool alpha;
    uint8_t s, f, a, result;
  };
  const Case cases[] = {
      // Without alpha.
      {kMixAdd, false, 100, 0, 0, 100},
      {kMixAdd, false, 100, 200, 0, 255},
      {kMixSubtract, false, 100, 200, 0, 0},
      {kMixSubtract, false, 200, 50, 0, 150},
      {kMixMix, false, 0, 1, 0, 0},
      {kMixMix, false, 1, 2, 0, 2},
      {kMixMix, false, 2, 3, 0, 2},
      {kMixMix, false, 100, 0, 0, 50},
      {kMixReplace, false, 100, 7, 0, 7},
      {kMixAddAlpha, false, 100, 0, 0, 100},
      {kMixAddAlpha, false, 100, 255, 0, 255},
      // With alpha: background 100, effect 200.
      {kMixAdd, true, 100, 200, 128, 200},
      {kMixSubtract, true, 100, 200, 128, 0},
      {kMixMix, true, 100, 200, 128, 125},
      {kMixReplace, true, 100, 200, 128, 150},
      {kMixAddAlpha, true, 100, 200, 128, 150},
      {kMixAdd, true, 100, 200, 0, 100},
      {kMixSubtract, true, 100, 200, 0, 100},
      {kMixMix, true, 100, 200, 0, 100},
      {kMixReplace, true, 100, 200, 0, 100},
      {kMixAddAlpha, true, 100, 200, 0, 100},
      {kMixAdd, true, 100, 200, 255, 255},
      {kMixSubtract, true, 100, 200, 255, 0},
      {kMixMix, true, 100, 200, 255, 150},
      {kMixReplace, true, 100, 200, 255, 200},
      {kMixAddAlpha, true, 100, 200, 255, 200},
      // A mode above 4 changes nothing.
      {5, false, 100, 200, 0, 100},
      {65535, true, 100, 200, 255, 100},
  };
  for (const Case& c : cases)
    EXPECT_EQ(MixOne(c.mode, c.alpha, c.s, c.f, c.a), c.result)
        << "mode " << c.mode << (c.alpha ? " with" : " without") << " alpha, s " << int(c.s)
        << " f " << int(c.f) << " a " << int(c.a);
}

TEST(Composite, AddAlphaWithoutAlphaWeighsByTheEffectPixel) {
  struct Case {
    Color f, s, result;
  };
  const Case cases[] = {
      {MakeColor(51, 0, 0), Grey(100), MakeColor(90, 80, 80)},   // k = 0.2
      {MakeColor(200, 55, 0), Grey(1), MakeColor(100, 28, 0)},   // k = 0.5, ties to even
      {MakeColor(0, 3, 2), Grey(53), MakeColor(52, 53, 53)},     // the double sequence
      {MakeColor(0, 0, 0), Grey(77), Grey(77)},
      {MakeColor(255, 255, 255), Grey(77), Grey(255)},
  };
  for (const Case& c : cases) {
    const Bitmap24 background = Filled(1, 1, c.s);
    const BoxPicture effect = Whole(Filled(1, 1, c.f));
    Bitmap24 target;
    CompositeEffect(background, target, {&effect, 0}, nullptr, {{0, 0}, {0, 0}}, "",
                    {kMixAddAlpha, false, false, 0});
    EXPECT_EQ(target.pixel(0, 0), c.result) << std::hex << c.f;
  }
}

// Runs a check with the vector loops (where the processor has them) and with the portable ones.
template <typename Check>
void WithEachImplementation(Check&& check) {
  for (bool portable : {false, true}) {
    detail::UsePortableMixing(portable);
    check(portable ? "portable" : "vector");
  }
  detail::UsePortableMixing(false);
}

// A 256 x 256 background with s across and an effect with f down, in every channel.
struct EveryPair {
  Bitmap24 background{256, 256};
  BoxPicture effect = Whole(Bitmap24(256, 256));
  EveryPair() {
    for (int y = 0; y < 256; ++y)
      for (int x = 0; x < 256; ++x) {
        background.setPixel(x, y, Grey(uint8_t(x)));
        effect.pixels.setPixel(x, y, Grey(uint8_t(y)));
      }
  }
};

// Every (s, f, a) of the with-alpha modes against the formulas in doubles: one 256 x 256
// picture per alpha triple (s across, f down), three alphas at a time, one per channel.
TEST(Composite, WithAlphaModesMatchTheFormulasOnEveryInput) {
  const EveryPair pair;
  auto round = [](double v) {
    const double r = std::nearbyint(v);
    return int(r < 0 ? 0 : r > 255 ? 255 : r);
  };
  auto average = [](int a, int b) { return int(std::nearbyint((a + b) / 2.0)); };
  auto expected = [&](uint16_t mode, int s, int f, int a) {
    switch (mode) {
      case kMixAdd: return round(s + f * a / 255.0);
      case kMixSubtract: return round(s - f * a / 255.0);
      case kMixMix: return average(s, round(((255 - a) * s + f * a) / 255.0));
      case kMixReplace: return round(((255 - a) * s + f * a) / 255.0);
      default: return round((1 - a / 255.0) * s + (a / 255.0) * f);
    }
  };
  WithEachImplementation([&](const char* name) {
    Bitmap24 target;
    for (int a0 = 0; a0 < 86; ++a0) {
      const int alphas[3] = {a0, a0 + 86, std::min(a0 + 172, 255)};  // blue, green, red
      const BoxPicture alpha = Whole(
          Filled(256, 256, MakeColor(uint8_t(alphas[2]), uint8_t(alphas[1]), uint8_t(alphas[0]))));
      for (uint16_t mode = 0; mode <= 4; ++mode) {
        CompositeEffect(pair.background, target, {&pair.effect, 0}, &alpha, {{0, 0}, {255, 255}},
                        "", {mode, true, false, 0});
        for (int f = 0; f < 256; ++f) {
          const uint8_t* row = target.row(f);
          for (int s = 0; s < 256; ++s)
            for (int c = 0; c < 3; ++c)
              ASSERT_EQ(row[s * 3 + c], expected(mode, s, f, alphas[c]))
                  << name << " mode " << mode << " s " << s << " f " << f << " a " << alphas[c];
        }
      }
    }
  });
}

// Every (s, f) of "Add", "Subtract", "Mix" and "Replace" without alpha.
TEST(Composite, ModesWithoutAlphaMatchTheFormulasOnEveryInput) {
  const EveryPair pair;
  auto expected = [](uint16_t mode, int s, int f) {
    switch (mode) {
      case kMixAdd: return std::min(s + f, 255);
      case kMixSubtract: return std::max(s - f, 0);
      case kMixMix: return int(std::nearbyint((s + f) / 2.0));
      default: return f;
    }
  };
  WithEachImplementation([&](const char* name) {
    Bitmap24 target;
    for (uint16_t mode = 0; mode <= 3; ++mode) {
      CompositeEffect(pair.background, target, {&pair.effect, 0}, nullptr, {{0, 0}, {255, 255}}, "",
                      {mode, false, false, 0});
      for (int f = 0; f < 256; ++f)
        for (int s = 0; s < 256; ++s)
          ASSERT_EQ(target.row(f)[s * 3 + 1], expected(mode, s, f))
              << name << " mode " << mode << " s " << s << " f " << f;
    }
  });
}

// "Add+alpha" without alpha as the formula reads: the weight k from the whole effect pixel f,
// then each channel of the background pixel s.
double LiteralWeight(const uint8_t f[3]) {
  const int nonZero = (f[0] != 0) + (f[1] != 0) + (f[2] != 0);
  return (double(f[0] + f[1] + f[2]) / 255.0) / double(nonZero == 0 ? 1 : nonZero);
}
void LiteralAddAlpha(const uint8_t s[3], const uint8_t f[3], double k, uint8_t t[3]) {
  for (int c = 0; c < 3; ++c) {
    const double r = std::nearbyint((1 - k) * s[c] + k * f[c]);
    t[c] = uint8_t(r < 0 ? 0 : r > 255 ? 255 : r);
  }
}

using AddWeightedFn = void (*)(const uint8_t*, const uint8_t*, uint8_t*, size_t);

// Each implementation the processor runs, by name; the AVX2 one only where it is there.
std::vector<std::pair<const char*, AddWeightedFn>> AddWeightedImplementations() {
  std::vector<std::pair<const char*, AddWeightedFn>> list = {{"portable", AddWeightedPixelsPortable}};
  uint8_t probe[3] = {};
  if (AddWeightedPixelsAvx2(probe, probe, probe, 1))
    list.push_back({"avx2", [](const uint8_t* s, const uint8_t* f, uint8_t* t, size_t n) {
                      AddWeightedPixelsAvx2(s, f, t, n);
                    }});
  return list;
}

// Random backgrounds and effects (channels often 0 or 255, so every count of non-zero channels
// and the extremes come up) in runs of every length up to 40 pixels at every byte offset, written
// to a separate target and in place, then as one frame; every byte against the formula.
TEST(Composite, AddAlphaWithoutAlphaMatchesTheFormulaOnRandomRuns) {
  std::mt19937 rng(11);
  auto channel = [&rng] {
    const unsigned r = rng() % 8;
    return uint8_t(r == 0 ? 0 : r == 1 ? 255 : rng());
  };
  constexpr size_t kPixels = 200000;
  std::vector<uint8_t> s(kPixels * 3), f(kPixels * 3);
  for (auto& b : s) b = channel();
  for (auto& b : f) b = channel();
  for (const auto& [name, mix] : AddWeightedImplementations()) {
    for (bool inPlace : {false, true}) {
      std::vector<uint8_t> t = inPlace ? s : std::vector<uint8_t>(s.size(), 0xA5);
      size_t p = 0;
      for (size_t len = 0; p < kPixels; len = (len + 1) % 41) {
        const size_t n = std::min(len, kPixels - p);
        mix(inPlace ? &t[3 * p] : &s[3 * p], &f[3 * p], &t[3 * p], n);
        p += n;
      }
      for (size_t i = 0; i < kPixels; ++i) {
        uint8_t expected[3];
        LiteralAddAlpha(&s[3 * i], &f[3 * i], LiteralWeight(&f[3 * i]), expected);
        for (int c = 0; c < 3; ++c)
          ASSERT_EQ(t[3 * i + c], expected[c])
              << name << (inPlace ? " in place" : "") << " pixel " << i << " channel " << c
              << ": s " << int(s[3 * i + c]) << " f " << int(f[3 * i]) << "," << int(f[3 * i + 1])
              << "," << int(f[3 * i + 2]);
      }
    }
  }

  // The same pixels as a frame through the composite, inside a box and around a mask.
  const int w = 1000, h = int(kPixels / 1000);
  Bitmap24 background(w, h);
  BoxPicture effect = Whole(Bitmap24(w, h));
  for (int y = 0; y < h; ++y) {
    std::copy_n(&s[size_t(y) * w * 3], w * 3, background.row(y));
    std::copy_n(&f[size_t(y) * w * 3], w * 3, effect.pixels.row(y));
  }
  const EffectBox box{{1, 2}, {997, h - 2}};
  Bitmap24 target;
  CompositeEffect(background, target, {&effect, 0}, nullptr, box,
                  MaskRunBytes(5, 0, 500) + MaskRunBytes(6, 37, 38), {kMixAddAlpha, false, false, 0});
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const uint8_t* sp = background.row(y) + 3 * x;
      uint8_t expected[3] = {sp[0], sp[1], sp[2]};
      const bool masked = (y == 5 && x <= 500) || (y == 6 && (x == 37 || x == 38));
      if (x >= box.min.x && x <= box.max.x && y >= box.min.y && y <= box.max.y && !masked) {
        const uint8_t* fp = effect.pixels.row(y) + 3 * x;
        LiteralAddAlpha(sp, fp, LiteralWeight(fp), expected);
      }
      for (int c = 0; c < 3; ++c)
        ASSERT_EQ(target.row(y)[3 * x + c], expected[c]) << "frame pixel " << x << "," << y;
    }
}

// Every effect colour over a few backgrounds, a different byte in each channel for some.
TEST(Composite, AddAlphaWithoutAlphaMatchesTheFormulaOnEveryEffectColour) {
  const uint8_t backgrounds[][3] = {{0, 0, 0}, {255, 255, 255}, {1, 128, 254}, {200, 53, 99}};
  constexpr size_t kPixels = 1 << 16;  // one red value at a time
  std::vector<uint8_t> s(kPixels * 3), f(kPixels * 3), t(kPixels * 3), expected(kPixels * 3);
  std::vector<double> k(kPixels);
  const auto implementations = AddWeightedImplementations();
  for (int red = 0; red < 256; ++red) {
    for (size_t i = 0; i < kPixels; ++i) {
      f[3 * i] = uint8_t(i & 0xFF), f[3 * i + 1] = uint8_t(i >> 8), f[3 * i + 2] = uint8_t(red);
      k[i] = LiteralWeight(&f[3 * i]);
    }
    for (const auto& bg : backgrounds) {
      for (size_t i = 0; i < kPixels; ++i) {
        std::copy(bg, bg + 3, &s[3 * i]);
        LiteralAddAlpha(bg, &f[3 * i], k[i], &expected[3 * i]);
      }
      for (const auto& [name, mix] : implementations) {
        mix(s.data(), f.data(), t.data(), kPixels);
        if (t == expected) continue;
        const size_t i = size_t(std::mismatch(t.begin(), t.end(), expected.begin()).first - t.begin());
        FAIL() << name << ": background " << int(bg[0]) << "," << int(bg[1]) << "," << int(bg[2])
               << " effect " << int(f[i / 3 * 3]) << "," << int(f[i / 3 * 3 + 1]) << "," << red
               << " channel " << i % 3 << " gives " << int(t[i]) << ", not " << int(expected[i]);
      }
    }
  }
}

// Every weight "Add+alpha" can have, with every effect byte and every background byte: the
// result of a channel depends on these three only. The effect pixels hold the channel under test
// first and two others that give every channel sum and count of non-zero channels; each runs
// over all 256 backgrounds (the same byte in all three channels).
TEST(Composite, AddAlphaWithoutAlphaMatchesTheFormulaForEveryWeight) {
  std::vector<std::pair<uint8_t, uint8_t>> others = {{0, 0}};
  for (int r = 1; r <= 255; ++r) others.push_back({uint8_t(r), 0});
  for (int r = 2; r <= 510; ++r) {
    const int a = std::min(r - 1, 255);
    others.push_back({uint8_t(a), uint8_t(r - a)});
  }
  const size_t pixels = others.size() * 256;
  std::vector<uint8_t> f(pixels * 3), s(pixels * 3), t(pixels * 3);
  for (size_t i = 0; i < pixels; ++i) {
    f[3 * i] = uint8_t(i % 256);
    f[3 * i + 1] = others[i / 256].first;
    f[3 * i + 2] = others[i / 256].second;
  }
  std::vector<double> k(pixels);
  for (size_t i = 0; i < pixels; ++i) k[i] = LiteralWeight(&f[3 * i]);
  for (const auto& [name, mix] : AddWeightedImplementations()) {
    for (int bg = 0; bg < 256; ++bg) {
      std::fill(s.begin(), s.end(), uint8_t(bg));
      mix(s.data(), f.data(), t.data(), pixels);
      for (size_t i = 0; i < pixels; ++i)
        for (int c = 0; c < 3; ++c) {
          const double r = std::nearbyint((1 - k[i]) * bg + k[i] * f[3 * i + c]);
          ASSERT_EQ(t[3 * i + c], uint8_t(r < 0 ? 0 : r > 255 ? 255 : r))
              << name << ": background " << bg << " effect " << int(f[3 * i]) << ","
              << int(f[3 * i + 1]) << "," << int(f[3 * i + 2]) << " channel " << c;
        }
    }
  }
}

TEST(Composite, TransparentColourWithoutAlphaOnlyAndExactOnAllThreeBytes) {
  const Color key = MakeColor(10, 20, 30);
  Bitmap24 effectPixels(3, 1);
  effectPixels.setPixel(0, 0, key);
  effectPixels.setPixel(1, 0, MakeColor(10, 20, 31));  // one byte off: mixed
  effectPixels.setPixel(2, 0, MakeColor(200, 0, 0));
  const BoxPicture effect = Whole(effectPixels);
  const BoxPicture alpha = Whole(Filled(3, 1, Grey(255)));
  const Bitmap24 background = Filled(3, 1, Grey(100));
  Bitmap24 target;

  CompositeEffect(background, target, {&effect, 0}, nullptr, {{0, 0}, {2, 0}}, "",
                  {kMixReplace, false, true, key});
  EXPECT_EQ(target.pixel(0, 0), Grey(100));
  EXPECT_EQ(target.pixel(1, 0), MakeColor(10, 20, 31));
  EXPECT_EQ(target.pixel(2, 0), MakeColor(200, 0, 0));

  CompositeEffect(background, target, {&effect, 0}, nullptr, {{0, 0}, {2, 0}}, "",
                  {kMixMix, false, true, key});
  EXPECT_EQ(target.pixel(0, 0), Grey(100));
  EXPECT_EQ(target.pixel(1, 0), MakeColor(55, 60, 66));  // 65.5 ties to 66
  EXPECT_EQ(target.pixel(2, 0), MakeColor(150, 50, 50));

  // With alpha the transparent colour plays no part.
  CompositeEffect(background, target, {&effect, 0}, &alpha, {{0, 0}, {2, 0}}, "",
                  {kMixReplace, true, true, key});
  EXPECT_EQ(target.pixel(0, 0), key);
}

TEST(Composite, MaskRunsKeepTheBackground) {
  const int w = 20, h = 12;
  const Bitmap24 background = Filled(w, h, Grey(100));
  const BoxPicture effect = Whole(Filled(w, h, Grey(7)));
  std::string mask = MaskRunBytes(5, 10, 12)      // end column included
                     + MaskRunBytes(6, 12, 10)    // reversed: nothing
                     + MaskRunBytes(3, 15, 5000)  // runs past the right edge: clipped
                     + MaskRunBytes(12, 0, 19)    // the row below the last one: dropped
                     + MaskRunBytes(400, 0, 19)   // far below
                     + MaskRunBytes(7, 0, 3).substr(0, 5);  // a trailing piece: not a run
  Bitmap24 target;
  CompositeEffect(background, target, {&effect, 0}, nullptr, {{0, 0}, {w - 1, h - 1}}, mask,
                  {kMixReplace, false, false, 0});
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const bool kept = (y == 5 && x >= 10 && x <= 12) || (y == 3 && x >= 15);
      EXPECT_EQ(target.pixel(x, y), kept ? Grey(100) : Grey(7)) << x << "," << y;
    }
}

TEST(Composite, OnlyTheBoxIsMixedAndTargetMayBeTheBackground) {
  const int w = 9, h = 7;
  Bitmap24 background(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) background.setPixel(x, y, MakeColor(uint8_t(x * 20), uint8_t(y * 30), 5));
  // An effect that covers only the box, placed at its corner; a flat colour for the other run.
  const EffectBox box{{2, 1}, {6, 4}};
  BoxPicture effect{Filled(5, 4, Grey(40)), {2, 1}};
  const Bitmap24 original = background;

  Bitmap24 separate = Filled(3, 3, Grey(1));  // another size: replaced whole
  CompositeEffect(background, separate, {&effect, 0}, nullptr, box, MaskRunBytes(2, 3, 3),
                  {kMixAdd, false, false, 0});
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const bool mixed = x >= 2 && x <= 6 && y >= 1 && y <= 4 && !(x == 3 && y == 2);
      Color expect = original.pixel(x, y);
      if (mixed)
        expect = MakeColor(uint8_t(std::min(255, x * 20 + 40)), uint8_t(std::min(255, y * 30 + 40)), 45);
      EXPECT_EQ(separate.pixel(x, y), expect) << x << "," << y;
    }
  CompositeEffect(background, background, {&effect, 0}, nullptr, box, MaskRunBytes(2, 3, 3),
                  {kMixAdd, false, false, 0});
  EXPECT_EQ(background, separate);

  // The flat colour stands for an effect picture of that colour everywhere.
  Bitmap24 flat, pictured;
  BoxPicture whole = Whole(Filled(w, h, MakeColor(9, 99, 199)));
  CompositeEffect(original, flat, {nullptr, MakeColor(9, 99, 199)}, nullptr, box, "",
                  {kMixMix, false, false, 0});
  CompositeEffect(original, pictured, {&whole, 0}, nullptr, box, "", {kMixMix, false, false, 0});
  EXPECT_EQ(flat, pictured);
}

// A separate target of the frame's size holding an older picture: outside the box and under the
// mask it must end up with the background, padding bytes included, exactly as when mixing in
// place, in every mode.
TEST(Composite, SeparateTargetOfTheSameSizeGetsTheWholeBackground) {
  const int w = 29, h = 9;  // 87 bytes a row: one byte of padding
  std::mt19937 rng(5);
  Bitmap24 background(w, h), stale(w, h);
  BoxPicture effect = Whole(Bitmap24(w, h)), alpha = Whole(Bitmap24(w, h));
  for (int y = 0; y < h; ++y)
    for (ptrdiff_t i = 0; i < background.stride(); ++i) {
      background.row(y)[i] = uint8_t(rng());
      stale.row(y)[i] = uint8_t(rng());
      effect.pixels.row(y)[i] = uint8_t(rng());
      alpha.pixels.row(y)[i] = uint8_t(rng());
    }
  const EffectBox box{{3, 2}, {25, 6}};
  const std::string mask = MaskRunBytes(4, 0, 5) + MaskRunBytes(4, 10, 20) + MaskRunBytes(5, 24, 28);
  for (uint16_t mode = 0; mode <= 5; ++mode)
    for (bool useAlpha : {false, true}) {
      const MixSettings settings{mode, useAlpha, false, 0};
      Bitmap24 inPlace = background;
      CompositeEffect(inPlace, inPlace, {&effect, 0}, &alpha, box, mask, settings);
      Bitmap24 target = stale;
      CompositeEffect(background, target, {&effect, 0}, &alpha, box, mask, settings);
      ASSERT_EQ(target.byteSize(), inPlace.byteSize());
      EXPECT_EQ(std::memcmp(target.data(), inPlace.data(), inPlace.byteSize()), 0)
          << "mode " << mode << (useAlpha ? " with" : " without") << " alpha";
      if (mode <= kMixAddAlpha) {
        EXPECT_NE(target, background) << "mode " << mode;  // the box was mixed
      }
    }
}

TEST(Composite, DownsampleTruncatesTheBlockMean) {
  {
    Bitmap24 p(2, 2);
    p.setPixel(1, 0, Grey(1));
    p.setPixel(0, 1, Grey(1));
    p.setPixel(1, 1, Grey(1));
    const BoxPicture r = DownsampleBox(Whole(p), 2, {{0, 0}, {1, 1}});
    EXPECT_EQ(r.pixels.width(), 1);
    EXPECT_EQ(r.pixels.pixel(0, 0), 0u);  // 3 div 4
  }
  {
    Bitmap24 p = Filled(3, 3, MakeColor(255, 255, 9));
    p.setPixel(2, 2, MakeColor(0, 255, 0));
    const BoxPicture r = DownsampleBox(Whole(p), 3, {{0, 0}, {2, 2}});
    EXPECT_EQ(r.pixels.pixel(0, 0), MakeColor(226, 255, 8));  // 2040 div 9, 72 div 9
  }
  {
    // A box that starts inside a block reduces whole blocks; buffer pixels outside the
    // source picture count as black.
    BoxPicture source{Filled(4, 2, Grey(200)), {3, 2}};  // covers buffer columns 3..6, rows 2..3
    const BoxPicture r = DownsampleBox(source, 2, {{3, 2}, {6, 3}});
    EXPECT_EQ(r.origin, (TPoint{1, 1}));
    ASSERT_EQ(r.pixels.width(), 3);
    ASSERT_EQ(r.pixels.height(), 1);
    EXPECT_EQ(r.pixels.pixel(0, 0), Grey(100));  // columns 2, 3: one of two present
    EXPECT_EQ(r.pixels.pixel(1, 0), Grey(200));
    EXPECT_EQ(r.pixels.pixel(2, 0), Grey(100));
  }
  {
    // Every factor and an unaligned box against sums taken pixel by pixel.
    std::mt19937 rng(3);
    BoxPicture source{Bitmap24(23, 17), {2, 3}};
    for (int y = 0; y < 17; ++y)
      for (int x = 0; x < 69; ++x) source.pixels.row(y)[x] = uint8_t(rng());
    for (int f = 1; f <= 7; ++f) {
      const EffectBox box{{3, 4}, {23, 19}};
      const BoxPicture r = DownsampleBox(source, f, box);
      ASSERT_EQ(r.origin, (TPoint{3 / f, 4 / f}));
      ASSERT_EQ(r.pixels.width(), 23 / f - 3 / f + 1);
      ASSERT_EQ(r.pixels.height(), 19 / f - 4 / f + 1);
      for (int ry = 0; ry < r.pixels.height(); ++ry)
        for (int rx = 0; rx < r.pixels.width(); ++rx)
          for (int c = 0; c < 3; ++c) {
            unsigned sum = 0;
            for (int by = (r.origin.y + ry) * f; by < (r.origin.y + ry + 1) * f; ++by)
              for (int bx = (r.origin.x + rx) * f; bx < (r.origin.x + rx + 1) * f; ++bx)
                if (bx >= 2 && bx < 25 && by >= 3 && by < 20)
                  sum += source.pixels.row(by - 3)[(bx - 2) * 3 + c];
            ASSERT_EQ(r.pixels.row(ry)[rx * 3 + c], sum / unsigned(f * f))
                << "factor " << f << " at " << rx << "," << ry;
          }
    }
  }
  {
    GreyPlane g(4, 4);
    g.set(2, 0, 100), g.set(3, 0, 101), g.set(2, 1, 102), g.set(3, 1, 104);
    const BoxPicture r = DownsampleBox(g, 2, {{2, 0}, {3, 1}});
    EXPECT_EQ(r.origin, (TPoint{1, 0}));
    EXPECT_EQ(r.pixels.pixel(0, 0), Grey(101));  // 407 div 4
  }
  {
    // A factor whose block sums pass 32 bits (4200 x 4200 x 255 > 2^32).
    GreyPlane g(4200, 4200);
    g.fill(255);
    const BoxPicture r = DownsampleBox(g, 4200, {{0, 0}, {4199, 4199}});
    EXPECT_EQ(r.pixels.pixel(0, 0), Grey(255));
  }
}

// A grey alpha plane at factor F mixes like the 24-bit alpha that DownsampleBox makes of it, with
// a mask, into a separate target and in place.
TEST(Composite, GreyAlphaPlaneMixesAsItsReduction) {
  std::mt19937 rng(17);
  const int w = 37, h = 23;
  Bitmap24 background(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w * 3; ++x) background.row(y)[x] = uint8_t(rng());
  const std::string mask = MaskRunBytes(7, 3, 30) + MaskRunBytes(12, 0, 5);
  for (int32_t factor = 1; factor <= 4; ++factor) {
    GreyPlane grey(w * factor, h * factor);
    for (int y = 0; y < grey.height(); ++y)
      for (int x = 0; x < grey.width(); ++x) grey.set(x, y, uint8_t(rng() % 3 == 0 ? 0 : rng()));
    const EffectBox frameBox{{2, 1}, {33, 20}};
    const EffectBox bufferBox{{2 * factor, 1 * factor}, {34 * factor - 1, 21 * factor - 1}};
    const BoxPicture reduced = DownsampleBox(grey, factor, bufferBox);
    for (uint16_t mode = 0; mode <= 4; ++mode) {
      const MixSettings settings{mode, true, false, 0};
      Bitmap24 expected, separate;
      CompositeEffect(background, expected, {nullptr, 0x3080FF}, &reduced, frameBox, mask, settings);
      CompositeEffect(background, separate, {nullptr, 0x3080FF}, AlphaPixels(grey, factor), frameBox,
                      mask, settings);
      Bitmap24 inPlace = background;
      CompositeEffect(inPlace, inPlace, {nullptr, 0x3080FF}, AlphaPixels(grey, factor), frameBox, mask,
                      settings);
      EXPECT_EQ(separate, expected) << "factor " << factor << " mode " << mode;
      EXPECT_EQ(inPlace, expected) << "factor " << factor << " mode " << mode;
    }
  }
}

}  // namespace
}  // namespace qv
