// The view of the picture area: the zoom, scroll-bar tracking, the picture offset ("Move image")
// and the markers' visibility.
#include "editor/picture_view.h"
#include "editor/ui/main_window.h"
#include "editor/ui/view_host.h"

namespace qv {

// The slider and SpeedButton12 share one handler, so the button applies the slider's present
// position again. The two offset edits also share one, which is why each callback passes its own
// edit along.
void TForm1::WireView() {
  PictureArea& p = *Picture;
  p.TrackBar3->OnChange = [this] { TrackBar3Change(); };
  p.SpeedButton12->OnClick = [this] { TrackBar3Change(); };
  p.SpeedButton11->OnClick = [this] { SpeedButton11Click(); };
  p.CheckBox6->OnClick = [this] { CheckBox6Click(); };
  Settings->CheckBox7->OnClick = [this] { CheckBox7Click(); };
  Settings->Edit8->OnChange = [this] { Edit8Change(Settings->Edit8); };
  Settings->Edit9->OnChange = [this] { Edit8Change(Settings->Edit9); };
  Bottom->SpeedButton23->OnClick = [this] { SpeedButton23Click(); };
}

void TForm1::TrackBar3Change() { ZoomApply(S, *viewHost_); }

void TForm1::SpeedButton11Click() { ZoomTo100(S, *viewHost_); }

void TForm1::CheckBox6Click() { ZoomSwitch(S, *viewHost_); }

void TForm1::CheckBox7Click() {
  Picture->SetScrollTracking(Settings->CheckBox7->Checked());
  setfocusClick();
}

void TForm1::Edit8Change(Edit* sender) { ImageOffsetChange(S, *viewHost_, sender->Tag, sender->Text()); }

void TForm1::SpeedButton23Click() {
  SpeedButton* button = Bottom->SpeedButton23;
  // The caption is the only record of whether the markers are shown. With "Show points" on the
  // button, a click makes show true, changes the caption to "Hide points" and shows the markers;
  // the next click reverses this. Setting the caption elsewhere changes what the next click does.
  const bool show = button->text() != "Hide points";
  button->setText(show ? "Hide points" : "Show points");
  Picture->SetMarkersVisible(show);
}

void TForm1::PlaceMarker(int marker, TPoint point) { qv::PlaceMarker(S, *viewHost_, marker, point); }

}  // namespace qv
