#include "render/effect_pass.h"

#include <algorithm>
#include <cstring>

#include "render/composite.h"
#include "render/glow_shape.h"
#include "render/grey_plane.h"
#include "render/parallel.h"
#include "render/quad_mapping.h"

namespace qv {
namespace {

// Rows of supersampled pixels drawn at a time by one thread: enough to amortise the set-up,
// small enough to stay in cache.
constexpr int64_t kStripRows = 32;

// The image path, drawn and reduced strip by strip: the supersampled effect buffer is never held
// whole. Blocks of F x F buffer pixels are reduced as soon as their rows are drawn; buffer pixels
// outside the quad are black, as in a whole buffer. Fills `effect` (and `alpha`, when given)
// over the reduced box `frameBox`.
void DrawImagePath(const QuadMapper& mapper, int32_t factor, EffectBox frameBox, BoxPicture& effect,
                   BoxPicture* alpha) {
  const int64_t f = factor;
  const int64_t rw = int64_t(frameBox.max.x) - frameBox.min.x + 1;
  const int64_t rh = int64_t(frameBox.max.y) - frameBox.min.y + 1;
  effect.origin = frameBox.min;
  effect.pixels.setSize(int(rw), int(rh));
  if (alpha) {
    alpha->origin = frameBox.min;
    alpha->pixels.setSize(int(rw), int(rh));
  }
  const int64_t bx0 = frameBox.min.x * f, bx1 = (frameBox.max.x + 1) * f;
  if (f == 1) {
    // The effect buffer at frame resolution is the reduced box itself.
    // Mapping a pixel costs two line intersections and two distances.
    ParallelFor(rh, GrainForCost(rw * 8), [&](int64_t begin, int64_t end) {
      mapper.DrawRows(frameBox.min.y + begin, frameBox.min.y + end, bx0, bx1,
                      effect.pixels.row(int(begin)),
                      alpha ? alpha->pixels.row(int(begin)) : nullptr, effect.pixels.stride());
    });
    return;
  }
  const int64_t rowsPerStrip = std::max<int64_t>(1, kStripRows / f);
  ParallelFor(rh, std::max(rowsPerStrip, GrainForCost(rw * f * f * 8)), [&](int64_t begin, int64_t end) {
    BoxPicture strip, alphaStrip;
    for (int64_t r0 = begin; r0 < end; r0 += rowsPerStrip) {
      const int64_t r1 = std::min(end, r0 + rowsPerStrip);
      const int64_t by0 = (frameBox.min.y + r0) * f, by1 = (frameBox.min.y + r1) * f;
      strip.origin = {int32_t(bx0), int32_t(by0)};
      strip.pixels.setSize(int(bx1 - bx0), int(by1 - by0));
      if (alpha) {
        alphaStrip.origin = strip.origin;
        alphaStrip.pixels.setSize(int(bx1 - bx0), int(by1 - by0));
      }
      mapper.DrawRows(by0, by1, bx0, bx1, strip.pixels.data(),
                      alpha ? alphaStrip.pixels.data() : nullptr, strip.pixels.stride());
      const EffectBox stripBox{{int32_t(bx0), int32_t(by0)},
                               {int32_t(bx1 - 1), int32_t(by1 - 1)}};
      const BoxPicture reduced = DownsampleBox(strip, factor, stripBox);
      for (int64_t r = r0; r < r1; ++r)
        std::memcpy(effect.pixels.row(int(r)), reduced.pixels.row(int(r - r0)), size_t(rw) * 3);
      if (alpha) {
        const BoxPicture reducedAlpha = DownsampleBox(alphaStrip, factor, stripBox);
        for (int64_t r = r0; r < r1; ++r)
          std::memcpy(alpha->pixels.row(int(r)), reducedAlpha.pixels.row(int(r - r0)),
                      size_t(rw) * 3);
      }
    }
  });
}

}  // namespace

void RenderBladeEffect(const Bitmap24& Background, const Bitmap24& EffectImage,
                       const Bitmap24& AlphaSource, Bitmap24& Target, Quad Corners,
                       const PassSettings& Settings) {
  const PassSettings& p = Settings;
  // The glow's shape reaches the composite only through the alpha buffer.
  const bool useAlpha = p.UseAlpha || p.RenderWithColor;
  // A factor below 1 has no buffers; it is used as 1.
  const int32_t factor = p.AntiAlias ? std::max<int32_t>(p.AAFactor, 1) : 1;
  const int64_t w = Background.width(), h = Background.height();
  Bitmap24::CheckSize(w * factor, h * factor);  // the supersampled buffers must be possible
  const int64_t bw = w * factor, bh = h * factor;

  const MixSettings settings{p.PassMixMode, useAlpha, p.UseTransparentColor, p.TransparentColor};
  const std::string_view maskRuns = p.MaskRuns;
  if (w == 0 || h == 0) {
    CompositeEffect(Background, Target, {}, nullptr, {{0, 0}, {-1, -1}}, maskRuns, settings);
    return;
  }
  Point64 c[4];
  for (int i = 0; i < 4; ++i) c[i] = ScalePoint(ToPoint64(Corners[size_t(i)]), factor);

  if (p.RenderWithColor) {
    // The alpha buffer as one grey byte per pixel; the flat-colour effect buffer is not made.
    GreyPlane shape{int(bw), int(bh)};
    const GlowOutline outline = PlanGlowOutline(c[0], c[1], c[2], c[3], p.Roundness, p.QuadMode);
    const WrittenBox written = DrawGlowOutline(shape, outline);
    const EffectBox box = BlurGlowShape(shape, written, p.Blur);
    // The effect buffer is EffectColor everywhere, and so is every block's average. The
    // composite reads the grey plane itself, reduced as it goes when the factor is above 1.
    CompositeEffect(Background, Target, {nullptr, p.EffectColor}, AlphaPixels(shape, factor),
                    ReduceBox(box, factor), maskRuns, settings);
    return;
  }

  const QuadMapper mapper(EffectImage, useAlpha ? &AlphaSource : nullptr, c[0], c[1], c[2], c[3],
                          bw, bh);
  if (!mapper.drawable()) {
    // Nothing can be sampled from the picture: the pass leaves the frame as it is.
    CompositeEffect(Background, Target, {}, nullptr, {{0, 0}, {-1, -1}}, maskRuns, settings);
    return;
  }
  const EffectBox frameBox = ReduceBox(mapper.effectBox(), factor);
  BoxPicture effect, alpha;
  DrawImagePath(mapper, factor, frameBox, effect, useAlpha ? &alpha : nullptr);
  CompositeEffect(Background, Target, {&effect, 0}, useAlpha ? &alpha : nullptr, frameBox, maskRuns,
                  settings);
}

}  // namespace qv
