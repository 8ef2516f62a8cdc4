/*
 * Lets the view and point input functions work on the main window through two interfaces. A window
 * handler calls such a function with this host, and the function calls back here to read or set
 * controls. Nothing is cached, so each getter gives the control's value at that moment.
 * FrameChange, Store, setfocusClick and TabSheet2Show go further and run the window's own handlers
 * or hook, so a call to them can do much more than set one control.
 */
#include "editor/ui/view_host.h"

#include <QCursor>

#include "editor/ui/main_window.h"

namespace qv {

int32_t TForm1ViewHost::FramePosition() const { return f_.Bottom->TrackBar1->Position(); }
void TForm1ViewHost::SetMarkerPosition(int marker, TPoint leftTop) { f_.Picture->SetMarkerLeftTop(marker, leftTop); }
void TForm1ViewHost::FrameChange() { f_.TrackBar1Change(); }

bool TForm1ViewHost::ZoomTicked() const { return f_.Picture->CheckBox6->Checked(); }
void TForm1ViewHost::SetZoomTicked(bool ticked) { f_.Picture->CheckBox6->SetChecked(ticked); }
int32_t TForm1ViewHost::ZoomSliderPosition() const { return f_.Picture->TrackBar3->Position(); }
void TForm1ViewHost::SetZoomSlider(int32_t position) { f_.Picture->TrackBar3->SetPosition(position); }
void TForm1ViewHost::SetZoomCaption(const std::string& text) { f_.Picture->Label13->setText(ToQ(text)); }
// Stretching can change the room the picture needs, so the scroll content is fitted after the
// switch and not before it.
void TForm1ViewHost::SetStretch(bool stretch) {
  f_.Picture->Image1->SetStretch(stretch);
  f_.Picture->FitContent();
}
// The zoom comes from the session and not from the slider, so S.ZoomPercent must be up to date
// before this call. Image1 and Image3 get the same percentage and stay matched.
void TForm1ViewHost::SizePicturesToZoom() {
  f_.Picture->SizeToZoom(f_.Picture->Image1, f_.S.ZoomPercent);
  f_.Picture->SizeToZoom(f_.Picture->Image3, f_.S.ZoomPercent);
}
void TForm1ViewHost::MovePictures(int32_t left, int32_t top) { f_.Picture->MovePictures(left, top); }
void TForm1ViewHost::ShiftMarkers(int64_t dx, int64_t dy) { f_.Picture->ShiftMarkers(dx, dy); }
TPoint TForm1ViewHost::ScrollPosition() const { return f_.Picture->ScrollPosition(); }
std::string TForm1ViewHost::LayerText() const { return f_.Bottom->Edit4->Text(); }
bool TForm1ViewHost::MaskTabShown() const { return f_.PageControl1->currentWidget() == f_.TabSheet2; }
void TForm1ViewHost::TabSheet2Show() {
  // The hook is optional; calling an empty std::function would throw.
  if (f_.Hooks.TabSheet2Show) f_.Hooks.TabSheet2Show();
}
void TForm1ViewHost::setfocusClick() { f_.setfocusClick(); }

// The result is relative to the visible corner: a marker at content x 250 with the view scrolled
// by 200 gives 50. Add ScrollPosition to get back to content coordinates.
TPoint TForm1ViewHost::MarkerPosition(int marker) const { return f_.Picture->MarkerLeftTop(marker); }
int32_t TForm1ViewHost::InputMode() const { return f_.Settings->PopupMenu1->CheckedIndex(); }
bool TForm1ViewHost::NextTicked() const { return f_.Settings->CheckBox12->Checked(); }
// An index other than 0 or 1, as when no item is chosen, gives None instead of falling back to a
// direction.
StepDirection TForm1ViewHost::Direction() const {
  switch (f_.Settings->RadioGroup2->ItemIndex()) {
    case 0: return StepDirection::Forward;
    case 1: return StepDirection::Backward;
    default: return StepDirection::None;
  }
}
int32_t TForm1ViewHost::FrameMax() const { return f_.Bottom->TrackBar1->Max(); }
void TForm1ViewHost::SetFramePosition(int32_t position) { f_.Bottom->TrackBar1->SetPosition(position); }
// Asks for the pointer's screen position at the time of the call and converts it to view
// coordinates, so it also works for a key press, which brings no mouse position.
TPoint TForm1ViewHost::PointerPosition() const { return f_.Picture->ViewPositionOf(QCursor::pos()); }
void TForm1ViewHost::Store() { f_.Button2Click(); }

}  // namespace qv
