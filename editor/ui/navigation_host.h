#pragma once
// The main window's side of navigation, the one-key table, the wheel, playback and the auto
// step: their reads and steps on the frame slider, the layer up-down, the value up-downs, the
// pictures and the auto step's timer.
#include "base/bitmap24.h"
#include "editor/auto_step.h"
#include "editor/mouse_wheel.h"
#include "editor/navigation.h"
#include "editor/playback.h"
#include "editor/shortcut_keys.h"

namespace qv {

class TForm1;

class TForm1NavigationHost final : public NavigationHost,
                                   public PlaybackHost,
                                   public AutoStepHost,
                                   public WheelUpDowns,
                                   public ShortcutCommands {
 public:
  explicit TForm1NavigationHost(TForm1& form) : f_(form) {}

  // The frame slider and the layer up-down.
  int32_t FramePosition() const override;
  int32_t FrameMin() const override;
  int32_t FrameMax() const override;
  void SetFramePosition(int32_t position) override;
  int32_t LayerPosition() const override;
  int32_t LayerMin() const override;
  int32_t LayerMax() const override;
  void SetLayerPosition(int32_t position) override;
  void FrameChange() override;
  void PlacePointsAtCursor(char key) override;
  void FocusFrameSlider() override;

  // Playback.
  bool TwoPointsOnly() const override;
  void CopyPictureToDoubleBuffer() override;
  void ShowDoubleBuffer(bool shown) override;
  void ProcessMessages() override;

  // The auto step.
  std::string IntervalText() const override;
  bool TimerEnabled() const override;
  void SetTimerEnabled(bool enabled) override;
  void SetTimerInterval(int32_t milliseconds) override;
  void ShowAutoStepOn(bool on) override;
  int32_t AutoStepDirection() const override;

  // The wheel's up-downs.
  void StepUpDown(WheelUpDown which, int32_t by) override;

  // The one-key table.
  void ToggleAutoStep() override;
  void RenderFrame() override;
  void PreviousLayer() override;
  void StepBackward() override;
  void StepForward() override;
  void NextLayer() override;
  void MarkIn() override;
  void GotoDialog() override;
  void Preview() override;
  void Store() override;
  void MarkOut() override;
  void ToggleAutoPreview() override;

 private:
  TForm1& f_;
  Bitmap24 doubleBuffer_;  // the double-buffer image's copy while playback draws, from play to stop
};

}  // namespace qv
