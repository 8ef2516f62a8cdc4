#pragma once
// A fake main window for the navigation logic: a frame slider and a layer up-down as plain
// numbers that keep their ranges, and a log of every step the logic asks for, by name.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "base/numbers.h"
#include "editor/navigation.h"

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

}  // namespace qv::test
