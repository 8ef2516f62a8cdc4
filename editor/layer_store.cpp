/*
 * Copies the panel's controls and the session's current sources into the live timeline record.
 * StoreLayerPanel looks up the record from the slider and the layer edit, WritePanel saves it for
 * undo and overwrites it field by field, and the focus call follows. The fields go straight into
 * the model, without a temporary copy.
 */
#include "editor/layer_store.h"

#include "base/numbers.h"
#include "editor/current_record.h"
#include "editor/markers.h"
#include "editor/session.h"

namespace qv {

namespace {

void WritePanel(EditorSession& s, LayerPanelFields& panel, RecordIndex at) {
  s.MarkProjectChanged();
  // Must precede the first assignment, because it is given the model while the record still holds
  // its old values.
  s.Undo.PushBeforeStore(s.Model, at.Frame, at.Layer);
  // Nothing below lets messages run, so the record stays where it is until the store ends.
  tframe& r = *s.Model.Record(at.Frame, at.Layer);
  auto number = [&panel](PanelEdit edit) { return StrToInt(panel.EditText(edit)); };

  // One view serves all four markers, so they share the same scroll position and zoom. A zoom of 0
  // raises at the first point, after the undo push but before any field changes.
  const MarkerView view = MarkerViewOf(s, panel.ScrollPosition());
  r.Point1 = MarkerToPicture(panel.MarkerPosition(0), view);
  r.Point2 = MarkerToPicture(panel.MarkerPosition(1), view);
  r.Point3 = MarkerToPicture(panel.MarkerPosition(2), view);
  r.Point4 = MarkerToPicture(panel.MarkerPosition(3), view);
  r.Lightness = number(PanelEdit::Lightness);
  r.Width1 = number(PanelEdit::Width1);
  r.Width2 = number(PanelEdit::Width2);
  r.ColorSource = s.CurrentColorSource;
  r.BladeSource = s.CurrentBladeSource;
  r.MixModes = panel.GetMixModes();
  r.PointsMode = panel.PointsModeIndex();
  r.InterpolateMode = panel.GetInterpolateMode();
  r.EffectMode = panel.GetEffectMode();
  r.Blur1 = number(PanelEdit::Blur1);
  r.Roundness1 = number(PanelEdit::Roundness1);
  r.Color1 = panel.SwatchColor(PanelSwatch::Color);
  r.RenderMode1 = panel.GetRenderMode1();
  r.Blur2 = number(PanelEdit::Blur2);
  r.Roundness2 = number(PanelEdit::Roundness2);
  r.Color2 = panel.SwatchColor(PanelSwatch::Blade);
  r.RenderMode2 = panel.GetRenderMode2();
}

}  // namespace

void StoreLayerPanel(EditorSession& s, LayerPanelFields& panel) {
  if (const auto at = CurrentRecord(s.Model, panel.FramePosition(), panel.LayerText())) WritePanel(s, panel, *at);
  panel.setfocusClick();
}

}  // namespace qv
