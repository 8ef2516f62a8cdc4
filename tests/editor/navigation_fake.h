#pragma once
// Fakes for the navigation logic: a main window whose frame slider and layer up-down are plain
// numbers that keep their ranges, with a log of every step the logic asks for, by name; and a
// spy in place of the commands of the one-key table.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "base/numbers.h"
#include "editor/navigation.h"
#include "editor/shortcut_keys.h"

namespace qv::test {

class FakeNavigation : public NavigationHost {
 public:
  int32_t frame = 0, frameMin = 0, frameMax = 4;
  int32_t layer = 0, layerMin = 0, layerMax = 9;
  std::vector<std::string> log;
  // Runs inside every frame change (a step that raises, input handled meanwhile).
  std::function<void()> onFrameChange;

  int32_t FramePosition() const override { return frame; }
  int32_t FrameMin() const override { return frameMin; }
  int32_t FrameMax() const override { return frameMax; }
  void SetFramePosition(int32_t p) override { frame = std::clamp(p, frameMin, frameMax); }
  int32_t LayerPosition() const override { return layer; }
  int32_t LayerMin() const override { return layerMin; }
  int32_t LayerMax() const override { return layerMax; }
  void SetLayerPosition(int32_t p) override { layer = std::clamp(p, layerMin, layerMax); }
  void FrameChange() override {
    log.push_back("frame change " + IntToStr(frame) + "/" + IntToStr(layer));
    if (onFrameChange) onFrameChange();
  }
  void PlacePointsAtCursor(char key) override { log.push_back(std::string("points ") + key + " on " + IntToStr(frame)); }
  void FocusFrameSlider() override { log.push_back("focus"); }
};

using Log = std::vector<std::string>;

// Records which command each key ran.
class SpyCommands : public ShortcutCommands {
 public:
  Log log;
  void ToggleAutoStep() override { log.push_back("auto step"); }
  void RenderFrame() override { log.push_back("render frame"); }
  void PlacePointsAtCursor(char key) override { log.push_back(std::string("points ") + key); }
  void PreviousLayer() override { log.push_back("previous layer"); }
  void StepBackward() override { log.push_back("step backward"); }
  void FrameChange() override { log.push_back("frame change"); }
  void StepForward() override { log.push_back("step forward"); }
  void NextLayer() override { log.push_back("next layer"); }
  void MarkIn() override { log.push_back("mark in"); }
  void GotoDialog() override { log.push_back("goto"); }
  void Preview() override { log.push_back("preview"); }
  void Store() override { log.push_back("store"); }
  void MarkOut() override { log.push_back("mark out"); }
  void ToggleAutoPreview() override { log.push_back("auto preview"); }
};

}  // namespace qv::test
