#pragma once
// What Preview, Render Frame and the layer drivers read from the main window and tell it. The
// main window implements it with its controls; tests fake it.
#include <cstdint>
#include <string>

#include "base/bitmap24.h"
#include "editor/current_frame.h"

namespace qv {

class RenderHost : public CurrentFrameHost {
 public:
  // The frame slider's position: the current frame.
  virtual int32_t CurrentFrame() const = 0;
  // The layer edit's text (Preview draws that layer).
  virtual std::string LayerText() const = 0;
  // "Keyframe editing".
  virtual bool KeyframeEditing() const = 0;
  // Anti-aliasing on or off, and the factor edit's text (converted at every pass).
  virtual bool AntiAliasing() const = 0;
  virtual std::string AAFactorText() const = 0;
  // "Transparent color" on or off, and the colour of its swatch.
  virtual bool UseTransparentColor() const = 0;
  virtual Color TransparentColor() const = 0;
  // The render time label's new caption ("47 ms").
  virtual void ShowRenderTime(const std::string& caption) = 0;
  // Lets pending window events run.
  virtual void ProcessMessages() = 0;
  // Hands the keyboard focus back to the frame slider.
  virtual void FocusFrameSlider() = 0;
  // A millisecond counter; only the difference of two readings is shown. The steady clock
  // unless a test counts for itself.
  virtual uint32_t TickCount();
};

}  // namespace qv
