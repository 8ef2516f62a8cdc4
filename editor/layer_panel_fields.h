#pragma once
// What the store and the frame change read from and set in the main window: the layer panel
// (the "Effect" tab, the layer edit, the point markers) and the few controls around it. The
// window implements these interfaces over its widgets; tests fake them.
#include <cstdint>
#include <string>

#include "base/bitmap24.h"
#include "model/timeline.h"

namespace qv {

// The number edits of the panel.
enum class PanelEdit {
  Width1,      // Edit1 "First width:"
  Width2,      // Edit2 "Second width:"
  Lightness,   // Edit3 "Lightness:"
  Blur1,       // Edit12, colour pass
  Roundness1,  // Edit11
  Blur2,       // Edit13, blade pass
  Roundness2,  // Edit14
};

// The two swatches whose colours are record fields.
enum class PanelSwatch {
  Color,  // Panel4
  Blade,  // Panel9
};

// What the store reads. The store converts and writes one field after another, so each value is
// read only when the store comes to it.
class LayerPanelFields {
 public:
  virtual ~LayerPanelFields() = default;
  // The frame slider's position and the layer edit's text: they address the record.
  virtual int32_t FramePosition() const = 0;
  virtual std::string LayerText() const = 0;
  // The picture area's horizontal and vertical scroll positions.
  virtual TPoint ScrollPosition() const = 0;
  // Left and Top of marker 0..3 (Shape1 to Shape4), in view coordinates.
  virtual TPoint MarkerPosition(int marker) const = 0;
  virtual std::string EditText(PanelEdit edit) const = 0;
  virtual Color SwatchColor(PanelSwatch swatch) const = 0;
  // The "Points" group's selected item, -1 when none.
  virtual int32_t PointsModeIndex() const = 0;
  // The mode menus' values (each also brings its button's caption up to date).
  virtual int32_t GetMixModes() = 0;
  virtual int32_t GetInterpolateMode() = 0;
  virtual int32_t GetEffectMode() = 0;
  virtual int32_t GetRenderMode1() = 0;
  virtual int32_t GetRenderMode2() = 0;
  // The keyboard focus back to the frame slider.
  virtual void setfocusClick() = 0;
};

// What the frame change shows and runs besides. Controls set from here run no handler.
class FrameChangeHost : public LayerPanelFields {
 public:
  // The "Mask" tab: whether it is the shown page, and its show step.
  virtual bool MaskTabShown() const = 0;
  virtual void TabSheet2Show() = 0;
  // The current frame's picture into the shown picture.
  virtual void LoadCurrentFrameImage() = 0;
  virtual void SetFrameCounter(const std::string& text) = 0;   // Label5
  virtual void SetFrameFileName(const std::string& text) = 0;  // Label9
  // The keyframe mark from the Messages window (designer text "KEY").
  virtual std::string KeyMark() const = 0;
  virtual bool KeyframeEditing() const = 0;  // "Keyframe editing"
  virtual bool Locked() const = 0;           // "Lock"
  virtual void PlaceMarker(int marker, TPoint leftTop) = 0;
  virtual void SetSwatchColor(PanelSwatch swatch, Color color) = 0;
  // The swatch takes the colour of the source picture's centre pixel (it keeps its colour when
  // there is no such picture).
  virtual void SetSwatchFromImage(const std::string& source, PanelSwatch swatch) = 0;
  // The number as decimal text into the edit (its up-down takes it over from there).
  virtual void SetEditNumber(PanelEdit edit, int32_t value) = 0;
  // The lightness slider's position, held to its range.
  virtual void SetLightnessSlider(int32_t value) = 0;
  // The selection routines; a value outside its menu raises "List index out of bounds (%d)".
  virtual void SelectMixModes(int32_t value) = 0;
  virtual void SelectEffectMode(int32_t index) = 0;
  virtual void SelectInterpolateMode(int32_t index) = 0;
  virtual void SelectRenderMode1(int32_t index) = 0;
  virtual void SelectRenderMode2(int32_t index) = 0;
  // The "Points" group's selection, held to -1..2, without a store.
  virtual void SetPointsModeQuietly(int32_t index) = 0;
  // When the frame manager is visible: it takes the layer edit's text and the frame and
  // refreshes its grid.
  virtual void FrameManagerFollow(int32_t frame) = 0;
  // Label11 and Label12: "Empty" while there is no colour (blade) source.
  virtual void SetEmptyLabels(bool noColorSource, bool noBladeSource) = 0;
  virtual bool AutoPreview() const = 0;  // CheckBox1
  virtual bool AutoRender() const = 0;   // CheckBox3
  virtual void Preview() = 0;
  virtual void RenderFrame() = 0;
};

}  // namespace qv
