// Preview and Render Frame, and what they read from the main window.
#include "editor/render_commands.h"

#include <utility>

#include "editor/ui/main_window.h"

namespace qv {

// The drivers let events run before each layer: a close waits until the render has returned.
void TForm1::button1Click() {
  {
    RunningLoops::Scope rendering(S.Loops);
    Preview(S, *this);
  }
  RendersAskedDuringRender();
}

bool TForm1::Button3Click() {
  bool completed;
  {
    RunningLoops::Scope rendering(S.Loops);
    completed = RenderFrame(S, *this);
  }
  RendersAskedDuringRender();
  return completed;
}

// A frame change handled inside a render's message pump showed another frame; its automatic
// Preview and Render Frame were held back until that render returned.
void TForm1::RendersAskedDuringRender() {
  if (S.Rendering) return;
  const bool preview = std::exchange(S.PreviewAfterRender, false);
  const bool render = std::exchange(S.RenderAfterRender, false);
  if (preview) button1Click();
  if (render) Button3Click();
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
