#pragma once
// The end of every render pass: the supersampled effect (and alpha) reduced to frame
// resolution, then mixed into a copy of the frame picture inside the effect box, by one of five
// mix modes, per channel, with alpha or with a transparent colour, except where the layer's
// mask keeps the frame.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "base/bitmap24.h"
#include "model/timeline.h"
#include "render/effect_box.h"
#include "render/grey_plane.h"

namespace qv {

// Mix modes of a pass.
enum : uint16_t {
  kMixAdd = 0,
  kMixSubtract = 1,
  kMixMix = 2,
  kMixReplace = 3,
  kMixAddAlpha = 4,
};

// A picture that holds only a rectangle of a larger one: pixel (x, y) of the larger picture is
// pixel (x - origin.x, y - origin.y) of `pixels`. The working buffers of a pass cover only the
// effect's box this way.
struct BoxPicture {
  Bitmap24 pixels;
  TPoint origin;
  bool covers(EffectBox box) const {
    return box.min.x >= origin.x && box.min.y >= origin.y &&
           int64_t(box.max.x) < int64_t(origin.x) + pixels.width() &&
           int64_t(box.max.y) < int64_t(origin.y) + pixels.height();
  }
  const uint8_t* at(int x, int y) const { return pixels.row(y - origin.y) + 3 * (x - origin.x); }
  uint8_t* at(int x, int y) { return pixels.row(y - origin.y) + 3 * (x - origin.x); }
};

// Round((A + B) / 2), ties to even: 1 and 2 give 2, 2 and 3 give 2.
inline uint8_t AverageBytes(uint8_t a, uint8_t b) {
  const unsigned sum = unsigned(a) + b, half = sum >> 1;
  return uint8_t(half + (sum & half & 1));
}

// The colour's bytes in pixel order: blue, green, red.
inline void ColorToBGR(Color color, uint8_t pixel[3]) {
  pixel[0] = ColorB(color);
  pixel[1] = ColorG(color);
  pixel[2] = ColorR(color);
}

// One six-byte mask run: Y, X1, X2 big-endian. Fewer than six bytes raise an error.
void ReadMaskRun(std::string_view run, uint16_t& X1, uint16_t& X2, int32_t& Y);

// The frame pixels of a buffer box: every coordinate divided by the factor (toward zero).
EffectBox ReduceBox(EffectBox box, int32_t factor);

// The reduction of a supersampled buffer: each pixel of the reduced box (ReduceBox of `box`)
// gets, per channel, the sum over its factor x factor block of buffer pixels divided by
// factor squared, truncating. Buffer pixels outside the source's rectangle count as black.
// The result covers exactly the reduced box. A factor below 1 raises "Division by zero".
BoxPicture DownsampleBox(const BoxPicture& source, int32_t factor, EffectBox box);
// The same for a grey buffer (one byte per pixel); the result has three equal bytes per pixel.
BoxPicture DownsampleBox(const GreyPlane& source, int32_t factor, EffectBox box);

struct MixSettings {
  uint16_t PassMixMode = kMixAdd;
  bool UseAlpha = false;
  bool UseTransparentColor = false;
  Color TransparentColor = 0;
};

// What the composite mixes in: the pixels of `picture`, or, when it is null, the colour `flat`
// everywhere (the glow's effect buffer is one colour).
struct EffectPixels {
  const BoxPicture* picture = nullptr;
  Color flat = 0;
};

// The alpha the composite mixes through: a picture of per-channel alphas covering the box, or a
// grey plane of the supersampled buffer (factor times the frame's size, one alpha for all three
// channels), reduced block by block as the composite reads it.
struct AlphaPixels {
  AlphaPixels(const BoxPicture* picture = nullptr) : picture(picture) {}
  AlphaPixels(const GreyPlane& grey, int32_t factor) : grey(&grey), factor(factor) {}
  const BoxPicture* picture = nullptr;
  const GreyPlane* grey = nullptr;
  int32_t factor = 1;
  bool covers(EffectBox frameBox) const {
    if (picture) return picture->covers(frameBox);
    if (!grey || factor < 1) return false;
    return frameBox.min.x >= 0 && frameBox.min.y >= 0 &&
           (int64_t(frameBox.max.x) + 1) * factor <= grey->width() &&
           (int64_t(frameBox.max.y) + 1) * factor <= grey->height();
  }
};

// Target := Background (Target may be Background itself), then every pixel of `frameBox`
// (frame pixels, both corners included; clipped to the picture) that no mask run covers gets
// the mix of the background pixel s and the effect pixel f (with alpha a, when UseAlpha, from
// `Alpha`), per channel, clamped to 0..255:
//
//   mode            without alpha                          with alpha
//   0 Add           s + f                                  Round(s + f a / 255)
//   1 Subtract      s - f                                  Round(s - f a / 255)
//   2 Mix           AverageBytes(s, f)                     AverageBytes(s, Round(((255 - a) s + f a) / 255))
//   3 Replace       f                                      Round(((255 - a) s + f a) / 255)
//   4 Add+alpha     Round((1 - k) s + k f)                 Round((1 - a / 255) s + (a / 255) f)
//
// with k = ((f.b + f.g + f.r) / 255) / n, n the number of non-zero channels of f (1 when none).
// Without alpha, "Mix" and "Replace" keep s where all three bytes of f equal TransparentColor
// and UseTransparentColor is on. A mode above 4 changes nothing. Mask runs mark columns X1 to X2,
// both included, of row Y; only whole runs count, a run with X2 < X1 marks nothing, and what
// lies outside the picture is dropped. The effect and the alpha picture must cover the clipped
// box. Nothing is written when an error (a picture that cannot be held) is raised.
void CompositeEffect(const Bitmap24& Background, Bitmap24& Target, const EffectPixels& Effect,
                     const AlphaPixels& Alpha, EffectBox frameBox, std::string_view MaskRuns,
                     const MixSettings& settings);

// "Add+alpha" without alpha over a run of `pixels` pixels (3 bytes each; t may be s), as
// CompositeEffect mixes it: AddWeightedPixels takes the fastest of the implementations below
// that the processor runs. All give the same bytes; they are declared here so that each can be
// checked on its own. AddWeightedPixelsAvx2 does nothing and returns false without AVX2.
void AddWeightedPixels(const uint8_t* s, const uint8_t* f, uint8_t* t, size_t pixels);
void AddWeightedPixelsPortable(const uint8_t* s, const uint8_t* f, uint8_t* t, size_t pixels);
bool AddWeightedPixelsAvx2(const uint8_t* s, const uint8_t* f, uint8_t* t, size_t pixels);

namespace detail {
// Mixes with the portable loops instead of the vector ones (tests compare the two).
void UsePortableMixing(bool portable);
}  // namespace detail

}  // namespace qv
