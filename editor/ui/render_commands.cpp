// Preview and Render Frame, and what they read from the main window.
#include "editor/render_commands.h"

#include "editor/ui/main_window.h"

namespace qv {

// The drivers let events run before each layer: a close waits until the render has returned.
void TForm1::button1Click() {
  RunningLoops::Scope rendering(S.Loops);
  Preview(S, *this);
}

bool TForm1::Button3Click() {
  RunningLoops::Scope rendering(S.Loops);
  return RenderFrame(S, *this);
}

int32_t TForm1::CurrentFrame() const { return Bottom->TrackBar1->Position(); }

std::string TForm1::LayerText() const { return Bottom->Edit4->Text(); }

bool TForm1::KeyframeEditing() const { return Settings->CheckBox9->Checked(); }

bool TForm1::AntiAliasing() const { return Settings->CheckBox8->Checked(); }

std::string TForm1::AAFactorText() const { return Settings->Edit5->Text(); }

bool TForm1::UseTransparentColor() const { return Effect->CheckBox2->Checked(); }

Color TForm1::TransparentColor() const { return Effect->Panel8->GetColor(); }

void TForm1::ShowRenderTime(const std::string& caption) { Effect->Label14->setText(ToQ(caption)); }

void TForm1::ProcessMessages() { qv::ProcessMessages(); }

void TForm1::FocusFrameSlider() { setfocusClick(); }

}  // namespace qv
