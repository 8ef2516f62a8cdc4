#pragma once
// What the render tests share: a fake main window that counts what the drivers ask of it, and a
// scene of small frame pictures and effect pictures in a private program folder, with the
// passes a render is expected to make called straight through RenderBladeEffect.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QTemporaryDir>
#include <functional>
#include <string>
#include <vector>

#include "base/bitmap24.h"
#include "base/bmp_file.h"
#include "base/error.h"
#include "editor/render_host.h"
#include "editor/session.h"
#include "render/effect_pass.h"

namespace qv::test {

class FakeRenderHost : public RenderHost {
 public:
  // The controls.
  int32_t frame = 0;
  std::string layerText = "0";
  bool keyframeEditing = false;
  bool antiAlias = false;
  std::string factorText = "2";
  bool transparent = false;
  Color transparentColor = 0;
  // The tick counter: every reading adds tickStep.
  uint32_t ticks = 1000;
  uint32_t tickStep = 0;
  // Runs inside every ProcessMessages (input handled in the middle of a render).
  std::function<void()> onPump;

  // What the window was told.
  std::vector<std::string> renderTimes;
  int focusCount = 0;
  int pumps = 0;
  int factorReads = 0;
  int repaints = 0;

  int32_t CurrentFrame() const override { return frame; }
  std::string LayerText() const override { return layerText; }
  bool KeyframeEditing() const override { return keyframeEditing; }
  bool AntiAliasing() const override { return antiAlias; }
  std::string AAFactorText() const override {
    ++const_cast<FakeRenderHost*>(this)->factorReads;
    return factorText;
  }
  bool UseTransparentColor() const override { return transparent; }
  Color TransparentColor() const override { return transparentColor; }
  void ShowRenderTime(const std::string& caption) override { renderTimes.push_back(caption); }
  void ProcessMessages() override {
    ++pumps;
    if (onPump) onPump();
  }
  void FocusFrameSlider() override { ++focusCount; }
  uint32_t TickCount() override {
    const uint32_t now = ticks;
    ticks += tickStep;
    return now;
  }
  void SetFrameRateText(const std::string&) override {}
  void PictureChanged() override { ++repaints; }
};

// The frame pictures: a colour ramp that differs from frame to frame, so every mix mode shows.
inline Bitmap24 FramePicture(int frame, int w, int h) {
  Bitmap24 b(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      b.setPixel(x, y, MakeColor(uint8_t(40 + 3 * x), uint8_t(20 + 4 * y), uint8_t(90 + 30 * frame)));
  return b;
}

// A small effect picture with a pattern, so its mapping into a quad shows.
inline Bitmap24 PatternPicture(int w, int h, uint8_t base) {
  Bitmap24 b(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) b.setPixel(x, y, MakeColor(base, uint8_t(25 * x), uint8_t(30 * y)));
  return b;
}

// A pass as the drivers should make it, straight onto `picture`.
inline void Pass(Bitmap24& picture, const Bitmap24& effect, const Bitmap24& alpha, Quad quad,
                 const PassSettings& settings) {
  RenderBladeEffect(picture, effect, alpha, picture, quad, settings);
}

inline PassSettings GlowSettings(uint16_t mix, Color color, int32_t blur, int32_t roundness,
                                 bool quadMode = false) {
  PassSettings p;
  p.PassMixMode = mix;
  p.RenderWithColor = true;
  p.EffectColor = color;
  p.Blur = blur;
  p.Roundness = roundness;
  p.QuadMode = quadMode;
  return p;
}

inline PassSettings PictureSettings(uint16_t mix, bool quadMode = false, bool useAlpha = false) {
  PassSettings p;
  p.PassMixMode = mix;
  p.QuadMode = quadMode;
  p.UseAlpha = useAlpha;
  return p;
}

inline Quad Corners(TPoint a, TPoint b, TPoint c, TPoint d) { return Quad{{a, b, c, d}}; }

class RenderScene : public ::testing::Test {
 protected:
  static constexpr int kW = 64, kH = 48;

  RenderScene() { ::mkdir((Folder() + "picts").c_str(), 0700); }

  std::string Folder() const { return dir.path().toStdString() + "/"; }
  std::string Pict(const std::string& name) const { return Folder() + "picts/" + name; }
  void PictFile(const std::string& name, const Bitmap24& b) const { WriteBmpFile(Pict(name), b); }
  void PictText(const std::string& name, const std::string& text) const {
    FILE* f = std::fopen(Pict(name).c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
  }
  Bitmap24 ReadPict(const std::string& name) const { return ReadBmpFile(Pict(name)); }

  // `frames` frame pictures of kW x kH in the frame list, `layers` layers each.
  void MakeFrames(int frames, int layers) {
    s.Model.FrameList.clear();
    for (int f = 0; f < frames; ++f) {
      const std::string path = Folder() + "frame" + std::to_string(f) + ".bmp";
      WriteBmpFile(path, FramePicture(f, kW, kH));
      s.Model.FrameList.push_back(path);
    }
    s.Model.SetFrameCount(frames);
    SetLayerCount(s.Model, layers);
  }
  tframe& Record(int frame, int layer) { return *s.Model.Record(frame, layer); }
  Bitmap24 Clean(int frame) const { return FramePicture(frame, kW, kH); }

  QTemporaryDir dir;
  EditorSession s{Folder()};
  FakeRenderHost host;
};

// A two-point blade from (10,20) to (50,20), half widths 4 and 6, glow 3 pixels larger.
inline void SetBlade(tframe& r) {
  r.Point1 = {10, 20};
  r.Point2 = {50, 20};
  r.Width1 = 4;
  r.Width2 = 6;
  r.Lightness = 3;
  r.Blur1 = 4;
  r.Roundness1 = 3;
  r.Blur2 = 2;
  r.Roundness2 = 0;
}

// Its quads, worked out by hand: the blade quad C1, C2, C4, C3 around the segment, and the glow
// quad around the segment lengthened by 3 at both ends with half widths 7 and 9.
inline const Quad kBladeQuad = Corners({10, 16}, {10, 24}, {50, 26}, {50, 14});
inline const Quad kGlowQuad = Corners({7, 13}, {7, 27}, {53, 29}, {53, 11});

}  // namespace qv::test
