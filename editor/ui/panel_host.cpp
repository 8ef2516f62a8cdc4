/*
 * Carries out the requests of the store and the frame change on the main window's controls. It
 * keeps no state of its own: each call reads or sets a control, or passes on to a method of the
 * form. Edits and swatches are named by enum values, which EditOf and SwatchOf turn into controls
 * for reading and writing alike. Steps that belong to other parts of the window go through hooks
 * that may be unset.
 */
#include "editor/ui/panel_host.h"

#include "base/numbers.h"
#include "editor/ui/forms.h"
#include "editor/ui/main_window.h"

namespace qv {

int32_t TForm1PanelHost::FramePosition() const { return f_.Bottom->TrackBar1->Position(); }
std::string TForm1PanelHost::LayerText() const { return f_.Bottom->Edit4->Text(); }
TPoint TForm1PanelHost::ScrollPosition() const { return f_.Picture->ScrollPosition(); }
// Relative to the visible part of the picture, with the scroll position already taken off.
// PlaceMarker expects the same coordinates, so a position read here can be put back as long as the
// scroll has not changed.
TPoint TForm1PanelHost::MarkerPosition(int marker) const { return f_.Picture->MarkerLeftTop(marker); }

// The one place that ties a value to its edit. The control numbers do not follow the order of the
// enum (Blur1 is Edit12, Roundness1 is Edit11), so a new value needs its own case.
Edit* TForm1PanelHost::EditOf(PanelEdit edit) const {
  LayerPanel& p = *f_.Effect;
  switch (edit) {
    case PanelEdit::Width1: return p.Edit1;
    case PanelEdit::Width2: return p.Edit2;
    case PanelEdit::Lightness: return p.Edit3;
    case PanelEdit::Blur1: return p.Edit12;
    case PanelEdit::Roundness1: return p.Edit11;
    case PanelEdit::Blur2: return p.Edit13;
    case PanelEdit::Roundness2: return p.Edit14;
  }
  // Reached only by a value outside the enumerators; it keeps the result from ever being
  // undefined.
  return p.Edit1;
}

// Any value other than Color means Panel9, so a third swatch would need a case here.
Swatch* TForm1PanelHost::SwatchOf(PanelSwatch swatch) const {
  return swatch == PanelSwatch::Color ? f_.Effect->Panel4 : f_.Effect->Panel9;
}

std::string TForm1PanelHost::EditText(PanelEdit edit) const { return EditOf(edit)->Text(); }
Color TForm1PanelHost::SwatchColor(PanelSwatch swatch) const { return SwatchOf(swatch)->GetColor(); }
int32_t TForm1PanelHost::PointsModeIndex() const { return f_.Effect->RadioGroup1->ItemIndex(); }
int32_t TForm1PanelHost::GetMixModes() { return f_.GetMixModes(); }
int32_t TForm1PanelHost::GetInterpolateMode() { return f_.GetInterpolateMode(); }
int32_t TForm1PanelHost::GetEffectMode() { return f_.GetEffectMode(); }
int32_t TForm1PanelHost::GetRenderMode1() { return f_.GetRenderMode1(); }
int32_t TForm1PanelHost::GetRenderMode2() { return f_.GetRenderMode2(); }
void TForm1PanelHost::setfocusClick() { f_.setfocusClick(); }

bool TForm1PanelHost::MaskTabShown() const { return f_.PageControl1->currentWidget() == f_.TabSheet2; }
// Does nothing while no hook is set, so the frame change can ask for it at any time.
void TForm1PanelHost::TabSheet2Show() {
  if (f_.Hooks.TabSheet2Show) f_.Hooks.TabSheet2Show();
}
void TForm1PanelHost::LoadCurrentFrameImage() { f_.LoadCurrentFrameImage(); }
void TForm1PanelHost::SetFrameCounter(const std::string& text) { f_.Bottom->Label5->SetText(ToQ(text)); }
void TForm1PanelHost::SetFrameFileName(const std::string& text) { f_.Bottom->Label9->SetText(ToQ(text)); }
// The word comes from a label of the Messages form, read afresh on each call, and falls back to
// "KEY" while that form does not exist.
std::string TForm1PanelHost::KeyMark() const {
  return f_.Peers.Messages ? FromQ(f_.Peers.Messages->Label3->text()) : std::string("KEY");
}
bool TForm1PanelHost::KeyframeEditing() const { return f_.Settings->CheckBox9->Checked(); }
bool TForm1PanelHost::Locked() const { return f_.Effect->CheckBox4->Checked(); }
void TForm1PanelHost::PlaceMarker(int marker, TPoint leftTop) { f_.Picture->SetMarkerLeftTop(marker, leftTop); }
void TForm1PanelHost::SetSwatchColor(PanelSwatch swatch, Color color) { SwatchOf(swatch)->SetColor(color); }
// The form does the work and is handed the control itself, so the colour ends up in the same
// swatch that SwatchColor reads.
void TForm1PanelHost::SetSwatchFromImage(const std::string& source, PanelSwatch swatch) {
  f_.SetSwatchFromImage(source, SwatchOf(swatch));
}
void TForm1PanelHost::SetEditNumber(PanelEdit edit, int32_t value) { EditOf(edit)->SetText(IntToStr(value)); }
void TForm1PanelHost::SetLightnessSlider(int32_t value) { f_.Effect->TrackBar2->SetPosition(value); }
void TForm1PanelHost::SelectMixModes(int32_t value) { f_.SelectMixModes(value); }
void TForm1PanelHost::SelectEffectMode(int32_t index) { f_.SelectEffectMode(index); }
void TForm1PanelHost::SelectInterpolateMode(int32_t index) { f_.SelectInterpolateMode(index); }
void TForm1PanelHost::SelectRenderMode1(int32_t index) { f_.SelectRenderMode1(index); }
void TForm1PanelHost::SelectRenderMode2(int32_t index) { f_.SelectRenderMode2(index); }
void TForm1PanelHost::SetPointsModeQuietly(int32_t index) { f_.Effect->RadioGroup1->SetItemIndexQuietly(index); }
// The layer goes along as the text standing in Edit4 at the moment of the call, not as a checked
// number. Without a hook nothing happens.
void TForm1PanelHost::FrameManagerFollow(int32_t frame) {
  if (f_.Hooks.FrameManagerFollow) f_.Hooks.FrameManagerFollow(LayerText(), frame);
}
// Both labels are written every time, so "Empty" left over from an earlier frame is cleared once a
// source exists.
void TForm1PanelHost::SetEmptyLabels(bool noColorSource, bool noBladeSource) {
  f_.Effect->Label11->setText(noColorSource ? "Empty" : "");
  f_.Effect->Label12->setText(noBladeSource ? "Empty" : "");
}
// AutoPreview and AutoRender only report their check boxes; acting on them through Preview and
// RenderFrame is up to the caller.
bool TForm1PanelHost::AutoPreview() const { return f_.Effect->CheckBox1->Checked(); }
bool TForm1PanelHost::AutoRender() const { return f_.Effect->CheckBox3->Checked(); }
void TForm1PanelHost::Preview() { f_.button1Click(); }
void TForm1PanelHost::RenderFrame() { f_.Button3Click(); }

}  // namespace qv
