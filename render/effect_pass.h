#pragma once
// One effect pass: a glow (a flat colour seen through the blurred shape of a quad) or a picture
// mapped into a quad, drawn supersampled when anti-aliasing is on, reduced to frame resolution
// and mixed into the frame picture under the layer's mask. Every setting arrives as a
// parameter; nothing is kept between calls.
#include <cstdint>
#include <string>

#include "base/bitmap24.h"
#include "model/geometry.h"

namespace qv {

// How one pass looks and mixes.
struct PassSettings {
  // 0 Add, 1 Subtract, 2 Mix, 3 Replace, 4 Add+alpha; above 4 changes nothing.
  uint16_t PassMixMode = 0;
  // Draw at AAFactor times the frame's resolution and reduce by averaging (truncating) each
  // AAFactor x AAFactor block; a factor below 1 is used as 1. Blur and Roundness are in
  // supersampled pixels and are not scaled.
  bool AntiAlias = false;
  int32_t AAFactor = 1;
  // "Mix" and "Replace" without alpha keep the frame where the effect pixel is exactly that
  // colour.
  bool UseTransparentColor = false;
  Color TransparentColor = 0;
  // The layer's mask runs; covered pixels keep the frame.
  std::string MaskRuns;
  // Mix through a per-channel alpha read from the alpha picture at the same picture positions
  // as the effect picture (black where the alpha picture has no pixel).
  bool UseAlpha = false;
  // The glow path (UseAlpha is then always on): EffectColor seen through the blurred shape of
  // the quad, with rounded ends from Roundness 2 on. QuadMode says the corners are four free
  // points rather than a two-point blade's quad. Otherwise the effect picture is mapped into the
  // quad.
  bool RenderWithColor = false;
  Color EffectColor = 0;
  int32_t Blur = 0;
  int32_t Roundness = 0;
  bool QuadMode = false;
};

// Renders one pass: Target receives Background with the effect mixed in. Target may be the same
// picture as Background. The corners are in frame pixels, in outline order. An EffectImage
// smaller than 2 x 2 draws nothing in the image path: Target becomes a copy of Background.
//
// A supersampled size that cannot be held raises "Out of memory"; Target is then unchanged.
void RenderBladeEffect(const Bitmap24& Background, const Bitmap24& EffectImage,
                       const Bitmap24& AlphaSource, Bitmap24& Target, Quad Corners,
                       const PassSettings& Settings);

}  // namespace qv
