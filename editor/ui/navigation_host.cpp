#include "editor/ui/navigation_host.h"

#include <algorithm>

#include "base/numbers.h"
#include "base/rounding.h"
#include "editor/ui/main_window.h"
#include "editor/ui/timer.h"

namespace qv {

namespace {

constexpr Color kAutoStepOn = MakeColor(255, 0, 0);

// An up-down's position as a press would start from it: the number in its edit when that holds
// one (kept in the range), else its own.
int32_t StartOf(const UpDown* upDown) {
  int32_t typed = 0;
  if (upDown->Associate() && TryStrToInt(upDown->Associate()->Text(), typed))
    return std::clamp(typed, std::min(upDown->Min(), upDown->Max()), std::max(upDown->Min(), upDown->Max()));
  return upDown->Position();
}

}  // namespace

int32_t TForm1NavigationHost::FramePosition() const { return f_.Bottom->TrackBar1->Position(); }
int32_t TForm1NavigationHost::FrameMin() const { return f_.Bottom->TrackBar1->Min(); }
int32_t TForm1NavigationHost::FrameMax() const { return f_.Bottom->TrackBar1->Max(); }
void TForm1NavigationHost::SetFramePosition(int32_t position) { f_.Bottom->TrackBar1->SetPosition(position); }
int32_t TForm1NavigationHost::LayerPosition() const { return StartOf(f_.Bottom->UpDown4); }
int32_t TForm1NavigationHost::LayerMin() const { return f_.Bottom->UpDown4->Min(); }
int32_t TForm1NavigationHost::LayerMax() const { return f_.Bottom->UpDown4->Max(); }
void TForm1NavigationHost::SetLayerPosition(int32_t position) { f_.Bottom->UpDown4->SetPosition(position); }
void TForm1NavigationHost::FrameChange() { f_.TrackBar1Change(); }
void TForm1NavigationHost::PlacePointsAtCursor(char key) {
  f_.PlacePointsAtCursor(key);
}
void TForm1NavigationHost::FocusFrameSlider() { f_.setfocusClick(); }

bool TForm1NavigationHost::TwoPointsOnly() const { return f_.Navigation->CheckBox13->Checked(); }

void TForm1NavigationHost::CopyPictureToDoubleBuffer() {
  PictureImage* image1 = f_.Picture->Image1;
  PictureImage* image2 = f_.Picture->Image2;
  image2->setGeometry(image1->geometry());
  // Only a frame change that draws lets events run (and paint) while the picture is half made:
  // Preview and Render Frame between their layers, perhaps the Mask tab's show step. Without
  // them the picture as it stands is the previous one until the next step, and is shown as it
  // is, saving a copy of every frame.
  const bool drawsWhileEventsRun = f_.Effect->CheckBox1->Checked() || f_.Effect->CheckBox3->Checked() ||
                                   f_.PageControl1->currentWidget() == f_.TabSheet2;
  if (!drawsWhileEventsRun) {
    doubleBuffer_ = Bitmap24();
    image2->SetPicture(&f_.S.ShownPicture);
    return;
  }
  doubleBuffer_ = f_.S.ShownPicture;
  image2->SetPicture(&doubleBuffer_);
}

void TForm1NavigationHost::ShowDoubleBuffer(bool shown) {
  PictureImage* image1 = f_.Picture->Image1;
  PictureImage* image2 = f_.Picture->Image2;
  if (shown) {
    image2->show();
    image1->hide();
    return;
  }
  image1->show();
  image2->hide();
  image2->SetPicture(nullptr);
  doubleBuffer_ = Bitmap24();
}

void TForm1NavigationHost::ProcessMessages() { qv::ProcessMessages(); }

std::string TForm1NavigationHost::IntervalText() const { return f_.Settings->Edit15->Text(); }
bool TForm1NavigationHost::TimerEnabled() const { return f_.Timer1->Enabled(); }
void TForm1NavigationHost::SetTimerEnabled(bool enabled) { f_.Timer1->SetEnabled(enabled); }
void TForm1NavigationHost::SetTimerInterval(int32_t milliseconds) { f_.Timer1->SetInterval(milliseconds); }
void TForm1NavigationHost::ShowAutoStepOn(bool on) {
  f_.Navigation->Panel7->SetColor(on ? kAutoStepOn : ButtonFaceColor());
}
int32_t TForm1NavigationHost::AutoStepDirection() const {
  return f_.Settings->RadioGroup2->ItemIndex();
}

void TForm1NavigationHost::StepUpDown(WheelUpDown which, int32_t by) {
  LayerPanel& p = *f_.Effect;
  UpDown* upDown = which == WheelUpDown::Width1 ? p.UpDown1 : which == WheelUpDown::Width2 ? p.UpDown2 : p.UpDown3;
  const int64_t moved = int64_t(StartOf(upDown)) + by;
  upDown->SetPosition(ClampToInt32(moved));
}

void TForm1NavigationHost::ToggleAutoStep() { f_.ToggleAutoStep(); }
void TForm1NavigationHost::RenderFrame() { f_.Button3Click(); }
void TForm1NavigationHost::PreviousLayer() { f_.PreviousLayer(); }
void TForm1NavigationHost::StepBackward() { f_.StepBackward(); }
void TForm1NavigationHost::StepForward() { f_.StepForward(); }
void TForm1NavigationHost::NextLayer() { f_.NextLayer(); }
void TForm1NavigationHost::MarkIn() {
  f_.SpeedButton15Click();
}
void TForm1NavigationHost::GotoDialog() { f_.SpeedButton9Click(); }
void TForm1NavigationHost::Preview() { f_.button1Click(); }
void TForm1NavigationHost::Store() { f_.Button2Click(); }
void TForm1NavigationHost::MarkOut() {
  f_.SpeedButton16Click();
}
void TForm1NavigationHost::ToggleAutoPreview() {
  CheckBox* box = f_.Effect->CheckBox1;
  box->SetChecked(!box->Checked());
}

}  // namespace qv
