#include "editor/layer_drivers.h"

#include <optional>

#include "base/numbers.h"
#include "editor/render_host.h"
#include "editor/session.h"
#include "effectimages/effect_sources.h"
#include "render/effect_pass.h"

namespace qv {
namespace {

// The window's settings of a pass, read in this order when the pass is about to be drawn. The
// factor is converted also with anti-aliasing off, so a bad factor text always stops the render.
PassSettings WindowSettings(RenderHost& host) {
  PassSettings p;
  p.AntiAlias = host.AntiAliasing();
  p.AAFactor = StrToInt(host.AAFactorText());
  p.UseTransparentColor = host.UseTransparentColor();
  p.TransparentColor = host.TransparentColor();
  return p;
}

// One pass straight onto the shown picture. RenderBladeEffect writes its target only after
// everything that can fail, so this is the same as drawing into a copy and copying it back,
// without the two frame copies.
void DrawPass(EditorSession& s, RenderHost& host, const Bitmap24& picture, const Quad& quad,
              const PassSettings& settings) {
  RenderBladeEffect(s.ShownPicture, picture, s.AlphaImage, s.ShownPicture, quad, settings);
  host.PictureChanged();
}

// The colour pass or the blade pass of a "Normal" layer.
void BladeLayerPass(EditorSession& s, RenderHost& host, const LayerValues& v, EffectPass pass,
                    const Quad& quad) {
  const bool colorPass = pass == EffectPass::Color;
  // The layer's own render mode decides, not the panel's menus: those show the selected layer,
  // which Render Frame and the export do not draw alone.
  const int32_t renderMode = colorPass ? v.RenderMode1 : v.RenderMode2;
  if (renderMode == kDontRender) return;
  const bool withColor = renderMode == kRenderUsingColor;

  // A glow pass uses no picture: its shape reaches the mix through its own alpha, so neither
  // the source nor its alpha picture is read (a missing source does not stop it).
  PassPictures pictures;
  if (!withColor) {
    const std::string source = colorPass ? s.CurrentColorSource : s.CurrentBladeSource;
    EffectSourceContext ctx = s.SourceContext(host.CurrentFrame());
    pictures = LoadPassPictures(ctx, pass, source, v.Layer);
    if (!pictures.SourceExists) return;
  }

  PassSettings p = WindowSettings(host);
  const uint32_t mixModes = uint32_t(v.MixModes);
  p.PassMixMode = uint16_t(colorPass ? mixModes & 0xFFFF : mixModes >> 16);
  p.MaskRuns = v.Mask;
  p.UseAlpha = pictures.HasAlpha;
  p.RenderWithColor = withColor;
  p.EffectColor = colorPass ? v.Color1 : v.Color2;
  p.Blur = colorPass ? v.Blur1 : v.Blur2;
  p.Roundness = colorPass ? v.Roundness1 : v.Roundness2;
  p.QuadMode = v.QuadMode;
  DrawPass(s, host, pictures.Picture, quad, p);
}

// Whether the events run before a layer left its frame: a frame change inside the render loaded
// another picture and set the current sources for it, the slider moved, or the record is gone.
bool LayerOvertaken(const EditorSession& s, const RenderHost& host, const LayerValues& v) {
  return s.RenderOvertaken || host.CurrentFrame() != v.Frame || !s.Model.Record(v.Frame, v.Layer);
}

// The corners of a picture effect; nothing for an effect mode without a rectangle.
std::optional<Quad> PictureEffectCorners(const LayerValues& v, const Bitmap24& picture) {
  if (v.QuadMode) return Quad{{v.Point1, v.Point2, v.Point4, v.Point3}};
  switch (v.EffectMode) {
    case kEffectClash: return RectFromCenterCorner(v.Point1, v.Point2);
    case kEffectImage: return RectFromCenterAspect(v.Point1, v.Point2, picture.width(), picture.height());
    case kEffectOriginalImage: return RectFromCenterSize(v.Point1, picture.width(), picture.height());
    default: return std::nullopt;
  }
}

}  // namespace

LayerValues WorkingValues(const tframe& r, int32_t frame, int32_t layer) {
  LayerValues v;
  v.Frame = frame;
  v.Layer = layer;
  v.Point1 = r.Point1;
  v.Point2 = r.Point2;
  v.Point3 = r.Point3;
  v.Point4 = r.Point4;
  v.Lightness = r.Lightness;
  v.Width1 = r.Width1;
  v.Width2 = r.Width2;
  v.EffectMode = r.EffectMode;
  v.MixModes = r.MixModes;
  v.PointsMode = r.PointsMode;
  v.Blur1 = r.Blur1;
  v.Roundness1 = r.Roundness1;
  v.RenderMode1 = r.RenderMode1;
  v.Blur2 = r.Blur2;
  v.Roundness2 = r.Roundness2;
  v.RenderMode2 = r.RenderMode2;
  v.Mask = r.Mask;
  return v;
}

Quad BladeQuad(const LayerValues& v) {
  if (v.QuadMode) return Quad{{v.Point1, v.Point2, v.Point4, v.Point3}};
  return SegmentToQuad(v.Point1, v.Point2, v.Width1, v.Width2);
}

Quad GlowQuad(const LayerValues& v) {
  if (v.QuadMode) return GrowQuad(BladeQuad(v), v.Lightness);
  TPoint p1 = v.Point1, p2 = v.Point2;
  ExtendSegment(p1, p2, v.Lightness);
  return SegmentToQuad(p1, p2, CoordFrom64(int64_t(v.Width1) + v.Lightness),
                       CoordFrom64(int64_t(v.Width2) + v.Lightness));
}

bool RenderBladeLayer(EditorSession& s, RenderHost& host, const LayerValues& v) {
  host.ProcessMessages();
  if (LayerOvertaken(s, host, v)) return false;
  const uint32_t t0 = host.TickCount();
  if (v.Point1 == v.Point2) return true;
  const Quad blade = BladeQuad(v);
  const Quad glow = GlowQuad(v);
  BladeLayerPass(s, host, v, EffectPass::Color, glow);
  BladeLayerPass(s, host, v, EffectPass::Blade, blade);
  host.ShowRenderTime(IntToStr(uint32_t(host.TickCount() - t0)) + " ms");
  return true;
}

bool RenderImageEffect(EditorSession& s, RenderHost& host, const LayerValues& v) {
  host.ProcessMessages();
  if (LayerOvertaken(s, host, v)) return false;
  const std::string source = s.CurrentColorSource;
  if (v.Point1 == v.Point2 || source.empty() || source == ".") return true;
  EffectSourceContext ctx = s.SourceContext(host.CurrentFrame());
  const PassPictures pictures = LoadPassPictures(ctx, EffectPass::PictureEffect, source, v.Layer);
  // The rectangle takes the size of the picture actually used (a pair's picture, say).
  const std::optional<Quad> corners = PictureEffectCorners(v, pictures.Picture);
  if (!corners) return true;

  PassSettings p = WindowSettings(host);
  p.PassMixMode = uint16_t(uint32_t(v.MixModes) & 0xFFFF);
  p.MaskRuns = v.Mask;
  p.UseAlpha = pictures.HasAlpha;
  p.QuadMode = true;
  DrawPass(s, host, pictures.Picture, *corners, p);
  return true;
}

}  // namespace qv
