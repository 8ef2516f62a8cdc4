// Preview and Render Frame with a fake main window over a tiny project of BMP frames: what each
// draws, the editing state it leaves, and renders started or changes made while it draws.
#include "editor/render_commands.h"

#include <gtest/gtest.h>

#include "editor/frame_change.h"
#include "editor/layer_drivers.h"
#include "model/geometry.h"
#include "frame_change_fake.h"
#include "render_fixture.h"

namespace qv::test {
namespace {

const Color kRed = MakeColor(255, 0, 0);
const Color kBlue = MakeColor(0, 0, 255);

class RenderCommandsTest : public RenderScene {
 protected:
  void SetUp() override {
    MakeFrames(3, 3);
    PictFile("color.bmp", PatternPicture(8, 6, 200));
    PictFile("blade.bmp", PatternPicture(6, 4, 30));
    PictFile("other.bmp", PatternPicture(5, 5, 120));
    PictFile("small.bmp", PatternPicture(10, 7, 160));
  }

  // SetBlade with pictures in both passes, "Add" then "Mix", red and blue.
  tframe& Blade(int frame, int layer) {
    tframe& r = Record(frame, layer);
    SetBlade(r);
    r.ColorSource = "color.bmp";
    r.BladeSource = "blade.bmp";
    r.MixModes = 0x00020000;
    r.Color1 = kRed;
    r.Color2 = kBlue;
    return r;
  }
  // A picture effect from `p1` and `p2` of `source`.
  tframe& PictureEffect(int frame, int layer, int32_t effectMode, TPoint p1, TPoint p2,
                        const std::string& source, int32_t mixModes) {
    tframe& r = Record(frame, layer);
    r.EffectMode = effectMode;
    r.Point1 = p1;
    r.Point2 = p2;
    r.ColorSource = source;
    r.MixModes = mixModes;
    return r;
  }
  // The frame with the blade of Blade drawn.
  Bitmap24 WithBlade(int frame, const std::string& colorSource = "color.bmp") const {
    Bitmap24 b = Clean(frame);
    Pass(b, ReadPict(colorSource), none, kGlowQuad, PictureSettings(0));
    Pass(b, ReadPict("blade.bmp"), none, kBladeQuad, PictureSettings(2));
    return b;
  }

  Bitmap24 none;
};

TEST_F(RenderCommandsTest, NothingHappensWithoutFrames) {
  Blade(0, 0);
  s.NewProject();
  s.ShownPicture = Bitmap24(2, 2);
  s.ShownPicture.fill(kRed);
  const Bitmap24 before = s.ShownPicture;
  EXPECT_TRUE(Preview(s, host));
  EXPECT_TRUE(RenderFrame(s, host));
  EXPECT_TRUE(s.ShownPicture == before);
  EXPECT_EQ(host.focusCount, 0);
  EXPECT_EQ(host.pumps, 0);
  EXPECT_EQ(host.repaints, 0);
}

TEST_F(RenderCommandsTest, PreviewDrawsTheLayerInTheLayerEdit) {
  Blade(1, 2);
  host.frame = 1;
  host.layerText = "2";
  EXPECT_TRUE(Preview(s, host));
  EXPECT_TRUE(s.ShownPicture == WithBlade(1));
  EXPECT_EQ(host.focusCount, 1);
  // Empty sources were filled from the record, the colours taken from it.
  EXPECT_EQ(s.CurrentColorSource, "color.bmp");
  EXPECT_EQ(s.CurrentBladeSource, "blade.bmp");
  EXPECT_EQ(s.CurrentColor1, kRed);
  EXPECT_EQ(s.CurrentColor2, kBlue);

  // A current source that is set stays: the layer is drawn with it.
  s.CurrentColorSource = "other.bmp";
  EXPECT_TRUE(Preview(s, host));
  EXPECT_TRUE(s.ShownPicture == WithBlade(1, "other.bmp"));
}

TEST_F(RenderCommandsTest, PreviewThatDrawsNothing) {
  Blade(0, 0);
  struct Case {
    const char* what;
    bool keyHeld;
    std::string layerText;
    int focus;  // the focus goes back to the slider only once the layer number was read
  } cases[] = {
      {"a navigation key held", true, "0", 0},
      {"the layer count as layer", false, "3", 1},
      {"a negative layer", false, "-1", 1},
  };
  for (const Case& c : cases) {
    host = FakeRenderHost();
    s.KeyHeld = c.keyHeld;
    host.layerText = c.layerText;
    s.ShownPicture = Bitmap24(3, 3);  // the plain frame is loaded again
    EXPECT_TRUE(Preview(s, host)) << c.what;
    EXPECT_TRUE(s.ShownPicture == Clean(0)) << c.what;
    EXPECT_EQ(host.focusCount, c.focus) << c.what;
    EXPECT_EQ(host.pumps, 0) << c.what;
  }
}

TEST_F(RenderCommandsTest, PreviewAfterStopIsSkippedOnce) {
  Blade(0, 0);
  s.AbortRequested = true;
  EXPECT_TRUE(Preview(s, host));
  EXPECT_FALSE(s.AbortRequested);
  EXPECT_TRUE(s.ShownPicture == Clean(0));
  EXPECT_EQ(host.focusCount, 0);
  EXPECT_TRUE(Preview(s, host));
  EXPECT_TRUE(s.ShownPicture == WithBlade(0));
}

TEST_F(RenderCommandsTest, PreviewWithALayerTextThatIsNoNumber) {
  Blade(0, 0);
  host.layerText = "first";
  s.ShownPicture = Bitmap24(3, 3);
  EXPECT_THROW(Preview(s, host), Error);
  EXPECT_TRUE(s.ShownPicture == Clean(0));
  EXPECT_EQ(host.focusCount, 0);
  EXPECT_FALSE(s.Rendering);
}

TEST_F(RenderCommandsTest, AZeroColourKeepsTheLastInPreviewAndIsBlackInRenderFrame) {
  tframe& r = Blade(0, 0);
  r.Color1 = 0;
  r.RenderMode1 = kRenderUsingColor;
  r.RenderMode2 = kDontRender;
  r.MixModes = 2;  // "Mix", so a black glow shows
  s.CurrentColor1 = kRed;

  Bitmap24 red = Clean(0), black = Clean(0);
  Pass(red, none, none, kGlowQuad, GlowSettings(2, kRed, r.Blur1, r.Roundness1));
  Pass(black, none, none, kGlowQuad, GlowSettings(2, 0, r.Blur1, r.Roundness1));
  ASSERT_FALSE(red == black);

  Preview(s, host);
  EXPECT_TRUE(s.ShownPicture == red);
  EXPECT_EQ(s.CurrentColor1, kRed);
  RenderFrame(s, host);
  EXPECT_TRUE(s.ShownPicture == black);
  EXPECT_EQ(s.CurrentColor1, 0u);
}

TEST_F(RenderCommandsTest, RenderTwoPointsAsFourBetweenTheFirstAndTheLastFrame) {
  // A blade moving 20 pixels a frame to the right, half widths 2, only the blade pass
  // ("Replace").
  for (int f = 0; f < 3; ++f) {
    tframe& r = Record(f, 0);
    r.Point1 = {10 + 20 * f, 10};
    r.Point2 = {10 + 20 * f, 40};
    r.Width1 = r.Width2 = 2;
    r.PointsMode = 2;
    r.RenderMode1 = kDontRender;
    r.BladeSource = "blade.bmp";
    r.MixModes = 0x00030000;
  }
  struct Case {
    int frame;
    Quad quad;
    bool quadMode;
  } cases[] = {
      // First and last frame: the two-point blade.
      {0, Corners({12, 10}, {8, 10}, {8, 40}, {12, 40}), false},
      {2, Corners({52, 10}, {48, 10}, {48, 40}, {52, 40}), false},
      // Between: the band between the halfway positions towards both neighbours.
      {1, Corners({20, 10}, {40, 10}, {40, 40}, {20, 40}), true},
  };
  for (const Case& c : cases) {
    Bitmap24 expected = Clean(c.frame);
    Pass(expected, ReadPict("blade.bmp"), none, c.quad, PictureSettings(3, c.quadMode));
    host.frame = c.frame;
    Preview(s, host);
    EXPECT_TRUE(s.ShownPicture == expected) << "Preview of frame " << c.frame;
    RenderFrame(s, host);
    EXPECT_TRUE(s.ShownPicture == expected) << "Render Frame of frame " << c.frame;
  }
}

TEST_F(RenderCommandsTest, RenderTwoPointsAsFourOnAnInterpolatedFrame) {
  // Keyframes on frames 0 and 2 moving by (4,4), "Render 2 points as 4"; frame 1 takes the mode
  // and the blade halfway, (12,22) to (52,22). The motion from there to the keyframes is less
  // than the widths, so the quad is the interpolated blade's own, drawn as four points.
  Blade(0, 0).PointsMode = 2;
  tframe& next = Blade(2, 0);
  next.Point1 = {14, 24};
  next.Point2 = {54, 24};
  next.PointsMode = 2;
  host.frame = 1;
  host.keyframeEditing = true;
  RenderFrame(s, host);

  const Quad blade = Corners({12, 18}, {12, 26}, {52, 28}, {52, 16});
  Bitmap24 expected = Clean(1);
  Pass(expected, ReadPict("color.bmp"), none, GrowQuad(blade, 3), PictureSettings(0, true));
  Pass(expected, ReadPict("blade.bmp"), none, blade, PictureSettings(2, true));
  EXPECT_TRUE(s.ShownPicture == expected);
}

TEST_F(RenderCommandsTest, RenderFrameDrawsEveryLayerInOrderEachOverTheLast) {
  s.CurrentColorSource = "before.bmp";
  s.CurrentBladeSource = "";
  Blade(0, 0).MixModes = 0x00030003;
  // A "Clash" picture over the blade's middle.
  PictureEffect(0, 1, kEffectClash, {30, 20}, {38, 25}, "small.bmp", 3).Color1 = MakeColor(1, 2, 3);
  // A second blade over both.
  tframe& last = Blade(0, 2);
  last.Point1 = {20, 22};
  last.Point2 = {60, 22};
  last.Lightness = 0;
  last.ColorSource = "other.bmp";
  last.Color1 = MakeColor(9, 9, 9);
  last.Color2 = MakeColor(8, 8, 8);
  last.MixModes = 0x00030003;

  EXPECT_TRUE(RenderFrame(s, host));

  Bitmap24 expected = Clean(0);
  Pass(expected, ReadPict("color.bmp"), none, kGlowQuad, PictureSettings(3));
  Pass(expected, ReadPict("blade.bmp"), none, kBladeQuad, PictureSettings(3));
  Pass(expected, ReadPict("small.bmp"), none, Corners({22, 15}, {38, 15}, {38, 25}, {22, 25}),
       PictureSettings(3, true));
  const Quad lastBlade = Corners({20, 18}, {20, 26}, {60, 28}, {60, 16});
  Pass(expected, ReadPict("other.bmp"), none, lastBlade, PictureSettings(3));
  Pass(expected, ReadPict("blade.bmp"), none, lastBlade, PictureSettings(3));
  EXPECT_TRUE(s.ShownPicture == expected);
  // The sources from before, the colours of the last layer.
  EXPECT_EQ(s.CurrentColorSource, "before.bmp");
  EXPECT_EQ(s.CurrentBladeSource, "");
  EXPECT_EQ(s.CurrentColor1, MakeColor(9, 9, 9));
  EXPECT_EQ(s.CurrentColor2, MakeColor(8, 8, 8));
  EXPECT_EQ(host.renderTimes.size(), 2u);  // the blade layers, not the picture effect
  EXPECT_EQ(host.focusCount, 1);
}

TEST_F(RenderCommandsTest, EachLayersOwnDontRenderSkipsItsOwnPass) {
  // Layer 0 skips its colour pass although its source exists; layer 1 draws both.
  Blade(0, 0).RenderMode1 = kDontRender;
  tframe& second = Blade(0, 1);
  second.Point1 = {10, 36};
  second.Point2 = {50, 36};
  second.Lightness = 0;
  RenderFrame(s, host);

  Bitmap24 expected = Clean(0);
  Pass(expected, ReadPict("blade.bmp"), none, kBladeQuad, PictureSettings(2));
  const Quad secondBlade = Corners({10, 32}, {10, 40}, {50, 42}, {50, 30});
  Pass(expected, ReadPict("color.bmp"), none, secondBlade, PictureSettings(0));
  Pass(expected, ReadPict("blade.bmp"), none, secondBlade, PictureSettings(2));
  EXPECT_TRUE(s.ShownPicture == expected);
}

TEST_F(RenderCommandsTest, RenderFrameGivesTheSourcesBackAfterAnError) {
  s.CurrentColorSource = "mine.bmp";
  s.CurrentBladeSource = "my_blade.bmp";
  Blade(0, 0);
  PictureEffect(0, 1, kEffectImage, {5, 5}, {9, 5}, "missing.bmp", 0).Color1 = MakeColor(7, 7, 7);

  EXPECT_THROW(RenderFrame(s, host), Error);
  EXPECT_TRUE(s.ShownPicture == WithBlade(0));  // what was drawn stays
  EXPECT_EQ(s.CurrentColorSource, "mine.bmp");
  EXPECT_EQ(s.CurrentBladeSource, "my_blade.bmp");
  EXPECT_EQ(s.CurrentColor1, MakeColor(7, 7, 7));
  EXPECT_EQ(host.focusCount, 0);
  EXPECT_FALSE(s.Rendering);
}

TEST_F(RenderCommandsTest, KeyframeEditingAndTheTimeOfTheSources) {
  // Keyframes on frames 0 and 2, frame 1 empty.
  Blade(0, 0);
  tframe& next = Blade(2, 0);
  next.Point1 = {14, 24};
  next.Point2 = {54, 24};
  host.frame = 1;

  // Off: the stored values as they are, which draw nothing.
  RenderFrame(s, host);
  EXPECT_TRUE(s.ShownPicture == Clean(1));
  EXPECT_EQ(Record(1, 0).ColorSource, "");

  // On: halfway between the keyframes. Preview takes the empty sources before the
  // interpolation fills them into the record, so it has nothing to draw.
  host.keyframeEditing = true;
  Preview(s, host);
  EXPECT_TRUE(s.ShownPicture == Clean(1));
  EXPECT_EQ(Record(1, 0).ColorSource, "color.bmp");
  EXPECT_EQ(Record(1, 0).BladeSource, "blade.bmp");
  EXPECT_EQ(host.renderTimes.size(), 1u);

  // Render Frame reads them after it.
  Record(1, 0).ColorSource.clear();
  Record(1, 0).BladeSource.clear();
  RenderFrame(s, host);
  Bitmap24 expected = Clean(1);
  Pass(expected, ReadPict("color.bmp"), none, Corners({9, 15}, {9, 29}, {55, 31}, {55, 13}), PictureSettings(0));
  Pass(expected, ReadPict("blade.bmp"), none, Corners({12, 18}, {12, 26}, {52, 28}, {52, 16}), PictureSettings(2));
  EXPECT_TRUE(s.ShownPicture == expected);
}

TEST_F(RenderCommandsTest, ARenderStartedWhileOneDrawsIsRefused) {
  Blade(0, 0);
  Blade(0, 1).MixModes = 0x00030003;
  RenderFrame(s, host);
  const Bitmap24 alone = s.ShownPicture;

  std::vector<bool> nested;
  host.onPump = [&] {
    nested.push_back(RenderFrame(s, host));
    nested.push_back(Preview(s, host));
  };
  EXPECT_TRUE(RenderFrame(s, host));
  // Every layer goes through a driver, the empty one too: three pumps, two refusals each.
  EXPECT_EQ(nested, std::vector<bool>(6, false));
  EXPECT_TRUE(s.ShownPicture == alone);
  EXPECT_FALSE(s.Rendering);

  nested.clear();
  EXPECT_TRUE(Preview(s, host));
  EXPECT_EQ(nested, std::vector<bool>(2, false));
}

TEST_F(RenderCommandsTest, ChangesMadeWhileLayersDrawEndRenderFrame) {
  Blade(0, 0);
  Blade(0, 1).MixModes = 3;
  Blade(0, 2).MixModes = 0x00030000;
  Bitmap24 firstLayerOnly = WithBlade(0);

  // The layer count drops to 1 while layer 0 is drawn: layers 1 and 2 are gone.
  host.onPump = [&] {
    if (host.pumps == 1) SetLayerCount(s.Model, 1);
  };
  EXPECT_FALSE(RenderFrame(s, host));
  EXPECT_TRUE(s.ShownPicture == firstLayerOnly);
  EXPECT_EQ(host.pumps, 1);

  // The slider moves while layer 0's driver lets events run: nothing more is drawn, not even
  // layer 0.
  SetLayerCount(s.Model, 3);
  Blade(0, 1).MixModes = 3;
  host = FakeRenderHost();
  host.onPump = [&] { host.frame = 1; };
  EXPECT_FALSE(RenderFrame(s, host));
  EXPECT_TRUE(s.ShownPicture == Clean(0));
  EXPECT_EQ(host.pumps, 1);
  EXPECT_EQ(host.focusCount, 1);
}

// The frame change as the main window runs it, loading the frame's picture into the session.
class LoadingPanel : public FakePanel {
 public:
  LoadingPanel(EditorSession& s, CurrentFrameHost& host) : s_(s), host_(host) {}
  void LoadCurrentFrameImage() override { qv::LoadCurrentFrameImage(s_, frame, host_); }

 private:
  EditorSession& s_;
  CurrentFrameHost& host_;
};

TEST_F(RenderCommandsTest, AFrameChangeInsideARenderLeavesTheNewFrameAsTheFrameChangeShowsIt) {
  Blade(0, 0);
  Blade(0, 1).MixModes = 3;
  // Frame 1 has a colour source of its own and no blade source.
  Record(1, 0).ColorSource = "other.bmp";
  LoadingPanel panel(s, host);
  struct Case {
    const char* what;
    bool (*render)(EditorSession&, RenderHost&);
  } cases[] = {{"Render Frame", RenderFrame}, {"Preview", Preview}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    host = FakeRenderHost();
    panel.frame = 0;
    s.CurrentColorSource = "color.bmp";
    s.CurrentBladeSource = "small.bmp";
    // The user steps to frame 1 while layer 0's driver lets events run.
    host.onPump = [&] {
      if (host.pumps > 1) return;
      host.frame = panel.frame = 1;
      FrameChange(s, panel);
    };
    EXPECT_FALSE(c.render(s, host));
    EXPECT_TRUE(s.ShownPicture == Clean(1));  // nothing of frame 0 drawn over frame 1
    EXPECT_EQ(host.pumps, 1);
    // As the frame change outside a render leaves them: frame 1's colour source, and the blade
    // source from before the render, not the one Render Frame drew layer 0 with.
    EXPECT_EQ(s.CurrentColorSource, "other.bmp");
    EXPECT_EQ(s.CurrentBladeSource, "small.bmp");
    EXPECT_FALSE(s.Rendering);
    EXPECT_FALSE(s.RenderOvertaken);
    EXPECT_FALSE(s.SourcesBeforeRender);
  }
  // The next render of frame 1 runs to its end.
  host.onPump = nullptr;
  EXPECT_TRUE(RenderFrame(s, host));
}

TEST_F(RenderCommandsTest, ATinyProjectThroughRenderFrameEqualsItsPassesCalledDirectly) {
  PictFile("alpha_blade.bmp", PatternPicture(6, 4, 240));
  PictFile("small_alpha.bmp", PatternPicture(10, 7, 250));
  PictText("pair.alpha", "small.bmp\nsmall_alpha.bmp\n");
  host.frame = 1;
  host.antiAlias = true;
  host.factorText = "2";
  host.transparent = true;
  host.transparentColor = MakeColor(200, 0, 0);
  const std::string mask("\x00\x0c\x00\x00\x00\x30", 6);  // row 12, columns 0 to 47

  // Layer 0: a glow ("Add+alpha") and a blade picture with its alpha companion ("Mix").
  tframe& glow = Blade(1, 0);
  glow.RenderMode1 = kRenderUsingColor;
  glow.Blur1 = 6;
  glow.Color1 = MakeColor(255, 160, 40);
  glow.MixModes = 0x00020004;
  // Layer 1: four points, a colour picture grown by 2 ("Add") under a mask, a white glow
  // blade ("Replace").
  tframe& four = Record(1, 1);
  four.PointsMode = 1;
  four.Point1 = {40, 8};
  four.Point2 = {60, 10};
  four.Point4 = {58, 30};
  four.Point3 = {38, 28};
  four.Lightness = 2;
  four.ColorSource = "color.bmp";
  four.RenderMode2 = kRenderUsingColor;
  four.Color2 = MakeColor(255, 255, 255);
  four.Blur2 = 3;
  four.MixModes = 0x00030000;
  four.Mask = mask;
  // Layer 2: "Image" of a picture/alpha pair ("Mix").
  PictureEffect(1, 2, kEffectImage, {20, 36}, {30, 36}, "pair.alpha", 2);

  EXPECT_TRUE(RenderFrame(s, host));  // every layer drawn

  auto settings = [&](PassSettings p) {
    p.AntiAlias = true;
    p.AAFactor = 2;
    p.UseTransparentColor = true;
    p.TransparentColor = MakeColor(200, 0, 0);
    return p;
  };
  Bitmap24 expected = Clean(1);
  Pass(expected, none, none, kGlowQuad, settings(GlowSettings(4, glow.Color1, 6, glow.Roundness1)));
  Pass(expected, ReadPict("blade.bmp"), ReadPict("alpha_blade.bmp"), kBladeQuad,
       settings(PictureSettings(2, false, true)));
  const Quad fourQuad = Corners({40, 8}, {60, 10}, {58, 30}, {38, 28});
  PassSettings fourColour = settings(PictureSettings(0, true));
  PassSettings fourBlade = settings(GlowSettings(3, four.Color2, 3, 0, true));
  fourColour.MaskRuns = fourBlade.MaskRuns = mask;
  Pass(expected, ReadPict("color.bmp"), none, GrowQuad(fourQuad, 2), fourColour);
  Pass(expected, none, none, fourQuad, fourBlade);
  Pass(expected, ReadPict("small.bmp"), ReadPict("small_alpha.bmp"),
       Corners({10, 29}, {30, 29}, {30, 43}, {10, 43}), settings(PictureSettings(2, true, true)));
  EXPECT_TRUE(s.ShownPicture == expected);
  EXPECT_TRUE(s.AlphaImage == ReadPict("small_alpha.bmp"));
}

}  // namespace
}  // namespace qv::test
