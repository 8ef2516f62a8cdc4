#pragma once
// One effect pass: a glow (a flat colour seen through the blurred shape of a quad) or a picture
// mapped into a quad, drawn supersampled when anti-aliasing is on, reduced to frame resolution
// and mixed into the frame picture under the layer's mask. Every setting arrives as a
// parameter; nothing is kept between calls.
#include <cstdint>
#include <string>

#include "base/bitmap24.h"
#include "model/timeline.h"

namespace qv {

// Renders one pass: Target receives Background with the effect mixed in. Target may be the same
// picture as Background. The corners and the mask runs are the routine's own copies.
//
// - PassMixMode: 0 Add, 1 Subtract, 2 Mix, 3 Replace, 4 Add+alpha; above 4 changes nothing.
// - AntiAlias, AAFactor: draw at AAFactor times the frame's resolution and reduce by averaging
//   (truncating) each AAFactor x AAFactor block; a factor below 1 is used as 1. Blur and
//   Roundness are in supersampled pixels and are not scaled.
// - UseTransparentColor, TransparentColor: "Mix" and "Replace" without alpha keep the frame
//   where the effect pixel is exactly that colour.
// - MaskRuns: the layer's mask runs; covered pixels keep the frame.
// - UseAlpha, AlphaSource: mix through a per-channel alpha read from AlphaSource at the same
//   picture positions as EffectImage (black where AlphaSource has no pixel).
// - RenderWithColor, EffectColor, Blur, Roundness, QuadMode: the glow path (UseAlpha is then
//   always on); otherwise EffectImage is mapped into the quad. An EffectImage smaller than 2 x 2
//   draws nothing: Target becomes a copy of Background.
//
// A supersampled size that cannot be held raises "Out of memory"; Target is then unchanged.
void RenderBladeEffect(const Bitmap24& Background, const Bitmap24& EffectImage, Bitmap24& Target,
                       TPoint Corner1, TPoint Corner2, TPoint Corner3, TPoint Corner4,
                       uint16_t PassMixMode, bool AntiAlias, int32_t AAFactor,
                       bool UseTransparentColor, Color TransparentColor, std::string MaskRuns,
                       bool UseAlpha, const Bitmap24& AlphaSource, bool RenderWithColor,
                       Color EffectColor, int32_t Blur, int32_t Roundness, bool QuadMode);

}  // namespace qv
