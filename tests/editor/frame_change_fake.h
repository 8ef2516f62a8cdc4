/*
 * Stands between the tests and the code under test: both FrameChange and StoreLayerPanel talk to
 * this object, and the tests read the outcome from its steps and fields. Setter calls append one
 * string each to steps in call order, while the getters leave no trace. PlaceMarker,
 * SetSwatchColor and SetEditNumber also write the field that the matching getter returns, so later
 * reads see what was shown. The other setters only record, so a getter such as GetMixModes keeps
 * returning what the test put in its field. Steps pile up until a test clears them.
 */
#pragma once
// A fake main window for the frame change: it records every step the frame change asks of it,
// by name, and answers the store's reads from plain fields.
#include <map>
#include <string>
#include <vector>

#include "base/error.h"
#include "base/numbers.h"
#include "editor/frame_change.h"
#include "editor/layer_panel_fields.h"

namespace qv::test {

// Records every step the frame change asks of the window, by name, and answers the store's reads
// from plain fields.
class FakePanel : public FrameChangeHost {
 public:
  // The defaults select frame 0, layer 0. The layer is kept as text so that a test can also enter
  // something that is no number, such as "1.5".
  int32_t frame = 0;
  std::string layer = "0";
  TPoint scroll;
  TPoint markers[4];
  std::map<PanelEdit, std::string> edits;
  Color swatches[2] = {0, 0};
  int32_t points = 0, mix = 0, interpolate = 0, effect = 0, render1 = 0, render2 = 0;
  bool maskShown = false, keyframes = false, locked = false, autoPreview = false, autoRender = false;
  std::vector<std::string> steps;

  int32_t FramePosition() const override { return frame; }
  std::string LayerText() const override { return layer; }
  TPoint ScrollPosition() const override { return scroll; }
  TPoint MarkerPosition(int m) const override { return markers[m]; }
  // An edit that nothing has written reads as "1", so a test can run the store without filling the
  // edits first. at() is needed because operator[] of a map is not const.
  std::string EditText(PanelEdit e) const override { return edits.count(e) ? edits.at(e) : "1"; }
  Color SwatchColor(PanelSwatch s) const override { return swatches[int(s)]; }
  int32_t PointsModeIndex() const override { return points; }
  int32_t GetMixModes() override { return mix; }
  int32_t GetInterpolateMode() override { return interpolate; }
  int32_t GetEffectMode() override { return effect; }
  int32_t GetRenderMode1() override { return render1; }
  int32_t GetRenderMode2() override { return render2; }
  void setfocusClick() override { steps.push_back("focus"); }

  bool MaskTabShown() const override { return maskShown; }
  void TabSheet2Show() override { steps.push_back("mask tab"); }
  void LoadCurrentFrameImage() override { steps.push_back("load"); }
  void SetFrameCounter(const std::string& t) override { steps.push_back("counter " + t); }
  void SetFrameFileName(const std::string& t) override { steps.push_back("file " + t); }
  std::string KeyMark() const override { return "KEY"; }
  bool KeyframeEditing() const override { return keyframes; }
  bool Locked() const override { return locked; }
  void PlaceMarker(int m, TPoint p) override {
    markers[m] = p;
    steps.push_back("marker " + IntToStr(m));
  }
  void SetSwatchColor(PanelSwatch s, Color c) override {
    swatches[int(s)] = c;
    steps.push_back("swatch " + IntToStr(int(s)));
  }
  // The swatch keeps its old colour here; the step names the source, which tells it apart from a
  // plain SetSwatchColor step.
  void SetSwatchFromImage(const std::string& source, PanelSwatch s) override {
    steps.push_back("swatch " + IntToStr(int(s)) + " from " + source);
  }
  void SetEditNumber(PanelEdit e, int32_t v) override {
    edits[e] = IntToStr(v);
    steps.push_back("edit " + IntToStr(int(e)) + "=" + IntToStr(v));
  }
  void SetLightnessSlider(int32_t v) override { steps.push_back("slider " + IntToStr(v)); }
  void SelectMixModes(int32_t v) override { steps.push_back("mix " + IntToStr(v)); }
  // Behaves like a list of four items, 0 to 3. A larger index raises before the step is recorded,
  // so with 4 the last entry in steps is the one before the effect mode.
  void SelectEffectMode(int32_t i) override {
    if (i > 3) Raise("List index out of bounds (" + IntToStr(i) + ")");
    steps.push_back("effect " + IntToStr(i));
  }
  void SelectInterpolateMode(int32_t i) override { steps.push_back("interpolate " + IntToStr(i)); }
  void SelectRenderMode1(int32_t i) override { steps.push_back("render1 " + IntToStr(i)); }
  void SelectRenderMode2(int32_t i) override { steps.push_back("render2 " + IntToStr(i)); }
  void SetPointsModeQuietly(int32_t i) override { steps.push_back("points " + IntToStr(i)); }
  void FrameManagerFollow(int32_t f) override { steps.push_back("frame manager " + IntToStr(f)); }
  // A true flag shows its letter and a false one a dash: true and false give "empty c-".
  void SetEmptyLabels(bool c, bool b) override {
    steps.push_back(std::string("empty ") + (c ? "c" : "-") + (b ? "b" : "-"));
  }
  bool AutoPreview() const override { return autoPreview; }
  bool AutoRender() const override { return autoRender; }
  void Preview() override { steps.push_back("preview"); }
  void RenderFrame() override { steps.push_back("render"); }
};

}  // namespace qv::test
