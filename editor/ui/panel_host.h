/*
 * Declares the adapter through which the store and frame change code works on the main window
 * without knowing its controls. Callers hold it as a FrameChangeHost and name edits, swatches and
 * markers by value or index.
 */
#pragma once
// The main window's side of the store and the frame change: their fields and steps on the
// window's controls (the layer panel, the bottom panel, the markers, the Settings tab).
#include "editor/layer_panel_fields.h"

namespace qv {

// Names are enough here, since the header uses these types only through pointers and references;
// the source file includes the full definitions.
class Edit;
class Swatch;
class TForm1;

// Keeps a reference to the form and owns nothing, so the form must outlive it.
class TForm1PanelHost final : public FrameChangeHost {
 public:
  explicit TForm1PanelHost(TForm1& form) : f_(form) {}

  int32_t FramePosition() const override;
  std::string LayerText() const override;
  TPoint ScrollPosition() const override;
  TPoint MarkerPosition(int marker) const override;
  // Hands over the text as it stands in the edit, possibly empty or no number; turning it into a
  // value is the caller's task.
  std::string EditText(PanelEdit edit) const override;
  Color SwatchColor(PanelSwatch swatch) const override;
  int32_t PointsModeIndex() const override;
  // The mode getters are not const because reading a menu also refreshes its button.
  int32_t GetMixModes() override;
  int32_t GetInterpolateMode() override;
  int32_t GetEffectMode() override;
  int32_t GetRenderMode1() override;
  int32_t GetRenderMode2() override;
  void setfocusClick() override;

  bool MaskTabShown() const override;
  void TabSheet2Show() override;
  void LoadCurrentFrameImage() override;
  void SetFrameCounter(const std::string& text) override;
  void SetFrameFileName(const std::string& text) override;
  std::string KeyMark() const override;
  bool KeyframeEditing() const override;
  bool Locked() const override;
  void PlaceMarker(int marker, TPoint leftTop) override;
  void SetSwatchColor(PanelSwatch swatch, Color color) override;
  void SetSwatchFromImage(const std::string& source, PanelSwatch swatch) override;
  void SetEditNumber(PanelEdit edit, int32_t value) override;
  void SetLightnessSlider(int32_t value) override;
  void SelectMixModes(int32_t value) override;
  void SelectEffectMode(int32_t index) override;
  void SelectInterpolateMode(int32_t index) override;
  void SelectRenderMode1(int32_t index) override;
  void SelectRenderMode2(int32_t index) override;
  void SetPointsModeQuietly(int32_t index) override;
  void FrameManagerFollow(int32_t frame) override;
  void SetEmptyLabels(bool noColorSource, bool noBladeSource) override;
  bool AutoPreview() const override;
  bool AutoRender() const override;
  void Preview() override;
  void RenderFrame() override;

 private:
  // Const, yet they return controls that can be changed, so the const readers and the setters
  // share one lookup.
  Edit* EditOf(PanelEdit edit) const;
  Swatch* SwatchOf(PanelSwatch swatch) const;
  TForm1& f_;
};

}  // namespace qv
