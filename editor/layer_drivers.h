#pragma once
// The layer drivers: one layer of the current frame drawn onto the shown picture.
// - RenderBladeLayer draws an effect mode "Normal" layer in two passes, the colour pass (a glow
//   or the colour picture in the glow quad, the blade quad grown by Lightness) and then the
//   blade pass (the blade picture or a glow in the blade quad), and shows the time it took.
// - RenderImageEffect draws "Clash", "Image" and "Original image": the colour picture once, in
//   a rectangle built from the two points or in the four points.
// The sources are the session's current ones (CurrentColorSource, CurrentBladeSource); the
// anti-aliasing and transparent-colour settings are read from the window at every pass; each
// pass loads its pictures afresh and is drawn by RenderBladeEffect.
#include <cstdint>
#include <string>

#include "base/bitmap24.h"
#include "model/geometry.h"
#include "model/timeline.h"

namespace qv {

class EditorSession;
class RenderHost;

// Render modes of a pass.
inline constexpr int32_t kRenderUsingImage = 0;
inline constexpr int32_t kRenderUsingColor = 1;
inline constexpr int32_t kDontRender = 2;

// Effect modes of a layer.
inline constexpr int32_t kEffectNormal = 0;
inline constexpr int32_t kEffectClash = 1;
inline constexpr int32_t kEffectImage = 2;
inline constexpr int32_t kEffectOriginalImage = 3;

// One layer as the drivers draw it: its record's values after interpolation and the motion
// quad, the colours of its two passes, and where its record is (the layer index also finds the
// runs of animated sources).
struct LayerValues {
  int32_t Frame = 0;
  int32_t Layer = 0;
  TPoint Point1, Point2, Point3, Point4;
  int32_t Width1 = 0;
  int32_t Width2 = 0;
  int32_t Lightness = 0;
  int32_t EffectMode = 0;
  int32_t MixModes = 0;  // colour pass in the low 16 bits, blade pass in the high 16 bits
  int32_t PointsMode = 0;
  bool QuadMode = false;  // the blade quad is the four points
  std::string Mask;
  int32_t Blur1 = 0;
  int32_t Roundness1 = 0;
  int32_t RenderMode1 = 0;
  int32_t Blur2 = 0;
  int32_t Roundness2 = 0;
  int32_t RenderMode2 = 0;
  Color Color1 = 0;
  Color Color2 = 0;
};

// The values of the record of frame `frame`, layer `layer`. The colours and QuadMode are the
// caller's to set.
LayerValues WorkingValues(const tframe& record, int32_t frame, int32_t layer);

// The blade quad: the four points (Point1, Point2, Point4, Point3) with QuadMode, otherwise the
// segment's quad with its two widths.
Quad BladeQuad(const LayerValues& layer);
// The glow quad: with QuadMode the blade quad grown by Lightness; otherwise the segment
// lengthened by Lightness at both ends, with both widths plus Lightness.
Quad GlowQuad(const LayerValues& layer);

// Both drivers let pending window events run first. When those events left the layer's frame
// (a frame change ran inside Preview or Render Frame, the frame slider no longer stands on
// layer.Frame, or the record layer.Frame/layer.Layer is gone) the driver draws nothing and
// returns false: the picture and the current sources are now another frame's. Otherwise true.
//
// Draws a "Normal" layer. Nothing happens when Point1 equals Point2. A pass whose render mode
// is "2 Don't render" is skipped; one rendering with its picture is skipped when its source does
// not exist; one rendering with its colour loads no picture. The render time label then shows the milliseconds since the events ran. A picture
// that cannot be read, or a factor edit that holds no whole number, raises; what was drawn
// before stays shown.
bool RenderBladeLayer(EditorSession& session, RenderHost& host, const LayerValues& layer);

// Draws a picture effect ("Clash", "Image", "Original image"). Nothing happens when Point1
// equals Point2 or the colour source is empty or "."; a missing picture raises. The corners come from the picture as loaded. Without QuadMode, an effect mode
// outside 1 to 3 draws nothing. The render time label is not changed.
bool RenderImageEffect(EditorSession& session, RenderHost& host, const LayerValues& layer);

}  // namespace qv
