#include "editor/render_commands.h"

#include <optional>

#include "base/numbers.h"
#include "editor/current_frame.h"
#include "editor/layer_drivers.h"
#include "model/geometry.h"
#include "model/interpolation.h"

namespace qv {
namespace {

// The session counts as rendering for as long as this lives; a frame change meanwhile marks the
// render overtaken.
class RenderingScope {
 public:
  explicit RenderingScope(EditorSession& s) : s_(s) {
    s_.Rendering = true;
    s_.RenderOvertaken = false;
    s_.PreviewAfterRender = s_.RenderAfterRender = false;
  }
  ~RenderingScope() {
    s_.Rendering = false;
    s_.RenderOvertaken = false;
  }
  RenderingScope(const RenderingScope&) = delete;
  RenderingScope& operator=(const RenderingScope&) = delete;

 private:
  EditorSession& s_;
};

// Gives the current colour and blade sources back the values they had, however the scope ends,
// unless a frame change inside the render has given them back already (it then set them for
// the frame it showed).
class CurrentSourcesKept {
 public:
  explicit CurrentSourcesKept(EditorSession& s) : s_(s) {
    s_.SourcesBeforeRender = EditorSession::CurrentSources{s.CurrentColorSource, s.CurrentBladeSource};
  }
  ~CurrentSourcesKept() { s_.RestoreSourcesBeforeRender(); }
  CurrentSourcesKept(const CurrentSourcesKept&) = delete;
  CurrentSourcesKept& operator=(const CurrentSourcesKept&) = delete;

 private:
  EditorSession& s_;
};

// The values between keyframes (this may also fill the record's empty sources).
void Interpolate(EditorSession& s, int32_t frame, LayerValues& v) {
  InterpolateFrame(s.Model.Timeline, frame, v.Layer, v.Point1, v.Point2, v.Point3, v.Point4, v.Width1,
                   v.Width2, v.Lightness, v.EffectMode, v.PointsMode, v.MixModes);
  s.SourcesFilledIn(frame, v.Layer);
}

// The quad mode, the motion quad of "Render 2 points as 4", and the driver of the effect mode,
// with the current colours. False when events run by the driver left the frame.
bool DrawLayer(EditorSession& s, RenderHost& host, int32_t frame, bool keyframeEditing, LayerValues& v) {
  v.QuadMode = v.PointsMode > 0;
  if (v.PointsMode == 2) {
    // The current frame's end of the motion is the blade as drawn here, interpolated or not.
    tframe shown;
    shown.Point1 = v.Point1;
    shown.Point2 = v.Point2;
    shown.Width1 = v.Width1;
    shown.Width2 = v.Width2;
    const std::optional<Quad> motion = MotionQuad(s.Model.Timeline, frame, v.Layer, keyframeEditing, &shown);
    if (motion) {
      // The quad's outline is Q1, Q2, Q4, Q3.
      v.Point1 = (*motion)[0];
      v.Point2 = (*motion)[1];
      v.Point4 = (*motion)[2];
      v.Point3 = (*motion)[3];
    } else {
      // The first and the last frame: a two-point blade.
      v.QuadMode = false;
    }
  }
  v.Color1 = s.CurrentColor1;
  v.Color2 = s.CurrentColor2;
  if (v.EffectMode == kEffectNormal) return RenderBladeLayer(s, host, v);
  return RenderImageEffect(s, host, v);
}

}  // namespace

bool Preview(EditorSession& s, RenderHost& host) {
  if (s.Rendering) return false;
  const RenderingScope rendering(s);
  const int32_t frame = host.CurrentFrame();
  LoadCurrentFrameImage(s, frame, host);
  if (s.Model.FrameCount < 1 || s.KeyHeld) return true;
  if (s.AbortRequested) {
    // "Stop" outside an export skips one Preview.
    s.AbortRequested = false;
    return true;
  }
  const int32_t layer = StrToInt(host.LayerText());
  bool completed = true;
  // A layer number outside the frame's records (negative included) draws nothing.
  if (const tframe* r = s.Model.Record(frame, layer)) {
    LayerValues v = WorkingValues(*r, frame, layer);
    // Sources as the record holds them before interpolation; colours only where set.
    if (s.CurrentColorSource.empty()) s.CurrentColorSource = r->ColorSource;
    if (s.CurrentBladeSource.empty()) s.CurrentBladeSource = r->BladeSource;
    if (r->Color1 != 0) s.CurrentColor1 = r->Color1;
    if (r->Color2 != 0) s.CurrentColor2 = r->Color2;
    const bool keyframeEditing = host.KeyframeEditing();
    if (keyframeEditing) Interpolate(s, frame, v);
    completed = DrawLayer(s, host, frame, keyframeEditing, v);
  }
  host.FocusFrameSlider();
  return completed;
}

bool RenderFrame(EditorSession& s, RenderHost& host) {
  if (s.Rendering) return false;
  if (s.Model.FrameCount < 1) return true;
  const RenderingScope rendering(s);
  const int32_t frame = host.CurrentFrame();
  LoadCurrentFrameImage(s, frame, host);
  bool completed = true;
  {
    const CurrentSourcesKept sources(s);
    const int64_t layers = frame >= 0 && frame < s.Model.FrameCount
                               ? int64_t(s.Model.Timeline[size_t(frame)].Layers.size())
                               : 0;
    for (int32_t k = 0; k < layers; ++k) {
      // Events run while the layers before were drawn may have moved the slider or changed the
      // timeline: end rather than draw another frame's layers or read a record that is gone.
      const tframe* r = s.Model.Record(frame, k);
      if (s.RenderOvertaken || host.CurrentFrame() != frame || !r) {
        completed = false;
        break;
      }
      LayerValues v = WorkingValues(*r, frame, k);
      // Every layer's colours, 0 included (a colour pass of such a record draws black).
      s.CurrentColor1 = r->Color1;
      s.CurrentColor2 = r->Color2;
      const bool keyframeEditing = host.KeyframeEditing();
      if (keyframeEditing) Interpolate(s, frame, v);
      // The sources after interpolation, which may have filled them into the record.
      s.CurrentColorSource = r->ColorSource;
      s.CurrentBladeSource = r->BladeSource;
      if (!DrawLayer(s, host, frame, keyframeEditing, v)) {
        completed = false;
        break;
      }
    }
  }
  host.FocusFrameSlider();
  return completed;
}

}  // namespace qv
