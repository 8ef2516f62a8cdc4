#pragma once
// The main window's side of the view and of point input: the picture area's images and markers,
// the zoom controls, the input mode and the frame slider.
#include "editor/picture_view.h"
#include "editor/point_input.h"

namespace qv {

class TForm1;

class TForm1ViewHost final : public PictureViewHost, public PointInputHost {
 public:
  explicit TForm1ViewHost(TForm1& form) : f_(form) {}

  // Both.
  int32_t FramePosition() const override;
  void SetMarkerPosition(int marker, TPoint leftTop) override;
  void FrameChange() override;

  // The view.
  bool ZoomTicked() const override;
  void SetZoomTicked(bool ticked) override;
  int32_t ZoomSliderPosition() const override;
  void SetZoomSlider(int32_t position) override;
  void SetZoomCaption(const std::string& text) override;
  void SetStretch(bool stretch) override;
  void SizePicturesToZoom() override;
  void MovePictures(int32_t left, int32_t top) override;
  void ShiftMarkers(int64_t dx, int64_t dy) override;
  TPoint ScrollPosition() const override;
  std::string LayerText() const override;
  bool MaskTabShown() const override;
  void TabSheet2Show() override;
  void setfocusClick() override;

  // Point input.
  TPoint MarkerPosition(int marker) const override;
  int32_t InputMode() const override;
  bool NextTicked() const override;
  StepDirection Direction() const override;
  int32_t FrameMax() const override;
  void SetFramePosition(int32_t position) override;
  TPoint PointerPosition() const override;
  void Store() override;

 private:
  TForm1& f_;
};

}  // namespace qv
