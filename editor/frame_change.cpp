#include "editor/frame_change.h"

#include <exception>

#include "base/error.h"
#include "base/numbers.h"
#include "editor/current_record.h"
#include "editor/markers.h"
#include "editor/session.h"
#include "model/interpolation.h"

namespace qv {

namespace {

// A record source becomes the current one; the swatch shows the new picture's colour first.
void FollowSource(const std::string& source, std::string& current, PanelSwatch swatch, FrameChangeHost& host) {
  if (source.empty()) return;
  if (source != current) host.SetSwatchFromImage(source, swatch);
  current = source;
}

void ShowRecord(EditorSession& s, FrameChangeHost& host, RecordIndex at, const std::string& entry) {
  // A copy: nothing here holds on to the timeline while it calls the window.
  tframe record = *s.Model.Record(at.Frame, at.Layer);
  TPoint p[kMarkerCount] = {record.Point1, record.Point2, record.Point3, record.Point4};
  int32_t width1 = record.Width1, width2 = record.Width2, lightness = record.Lightness;
  if (record.Color1 != 0) {
    s.CurrentColor1 = record.Color1;
    host.SetSwatchColor(PanelSwatch::Color, record.Color1);
  }
  if (record.Color2 != 0) {
    s.CurrentColor2 = record.Color2;
    host.SetSwatchColor(PanelSwatch::Blade, record.Color2);
  }
  if (host.KeyframeEditing()) {
    // The modes interpolation gives are not shown: the menus show the stored record's.
    int32_t effectMode = record.EffectMode, pointsMode = record.PointsMode, mixModes = record.MixModes;
    InterpolateFrame(s.Model.Timeline, at.Frame, at.Layer, p[0], p[1], p[2], p[3], width1, width2, lightness,
                     effectMode, pointsMode, mixModes);
    // It may have filled the stored record's empty sources.
    s.SourcesFilledIn(at.Frame, at.Layer);
    record = *s.Model.Record(at.Frame, at.Layer);
  }

  if (!HasNoKeyPoints(s.Model.Timeline[size_t(at.Frame)].Layers, at.Layer))
    host.SetFrameFileName(entry + " " + host.KeyMark());
  const MarkerView view = MarkerViewOf(s, host.ScrollPosition());
  for (int i = 0; i < kMarkerCount; ++i) host.PlaceMarker(i, PictureToMarker(p[i], view));
  FollowSource(record.ColorSource, s.CurrentColorSource, PanelSwatch::Color, host);
  FollowSource(record.BladeSource, s.CurrentBladeSource, PanelSwatch::Blade, host);
  if (host.Locked()) return;

  auto showIfSet = [&host](PanelEdit edit, int32_t value) {
    if (value != 0) host.SetEditNumber(edit, value);
  };
  showIfSet(PanelEdit::Width1, width1);
  showIfSet(PanelEdit::Width2, width2);
  if (lightness != 0) {
    host.SetEditNumber(PanelEdit::Lightness, lightness);
    host.SetLightnessSlider(lightness);
  }
  host.SelectMixModes(record.MixModes);
  host.SetPointsModeQuietly(record.PointsMode);
  host.SelectEffectMode(record.EffectMode);
  host.SelectInterpolateMode(record.InterpolateMode);
  showIfSet(PanelEdit::Blur1, record.Blur1);
  showIfSet(PanelEdit::Roundness1, record.Roundness1);
  host.SelectRenderMode1(record.RenderMode1);
  showIfSet(PanelEdit::Blur2, record.Blur2);
  showIfSet(PanelEdit::Roundness2, record.Roundness2);
  host.SelectRenderMode2(record.RenderMode2);
}

}  // namespace

void FrameChange(EditorSession& s, FrameChangeHost& host) {
  // Inside a render's message pump: what that render drew is replaced here.
  if (s.Rendering) s.OvertakeRender();
  std::exception_ptr loadFailure;
  if (s.Model.FrameCount > 0) {
    if (host.MaskTabShown()) host.TabSheet2Show();
    // A picture that cannot be loaded (a missing or damaged file) leaves the picture as it was,
    // but the counter, the entry and the panel still follow the slider before the error is
    // shown: otherwise the panel would go on showing the frame before, and the next store would
    // write that frame's record into this one.
    try {
      host.LoadCurrentFrameImage();
    } catch (const Error&) {
      loadFailure = std::current_exception();
    }
    const int32_t frame = host.FramePosition();
    host.SetFrameCounter(IntToStr(int64_t(frame) + 1) + "/" + IntToStr(s.Model.FrameCount));
    if (frame < 0 || size_t(frame) >= s.Model.FrameList.size())
      Raise(FormatMessage("List index out of bounds (%d)", {IntToStr(frame)}));
    const std::string entry = s.Model.FrameList[size_t(frame)];
    host.SetFrameFileName(entry);
    if (const auto at = CurrentRecord(s.Model, frame, host.LayerText())) ShowRecord(s, host, *at, entry);
    host.FrameManagerFollow(frame);
  }
  host.SetEmptyLabels(s.CurrentColorSource.empty(), s.CurrentBladeSource.empty());
  if (loadFailure) std::rethrow_exception(loadFailure);
  // An export renders every frame itself.
  if (s.Exporting) return;
  const bool preview = host.AutoPreview() && !s.KeyHeld;
  const bool render = host.AutoRender() && !s.KeyHeld;
  if (s.Rendering) {
    // Inside a render's message pump a second render is refused: the frame shown here gets its
    // own when that render has returned.
    s.PreviewAfterRender = preview;
    s.RenderAfterRender = render;
    return;
  }
  if (preview) host.Preview();
  if (render) host.RenderFrame();
}

}  // namespace qv
