// The layer drivers with a fake main window: the quads, the two passes of a blade layer, the
// picture effects, and what a failing pass leaves shown.
#include "editor/layer_drivers.h"

#include <gtest/gtest.h>

#include <functional>

#include "render_fixture.h"

namespace qv::test {
namespace {

class LayerDriversTest : public RenderScene {
 protected:
  void SetUp() override {
    MakeFrames(1, 1);
    s.ShownPicture = Clean(0);
    PictFile("color.bmp", PatternPicture(8, 6, 200));
    PictFile("blade.bmp", PatternPicture(6, 4, 30));
    s.CurrentColorSource = "color.bmp";
    s.CurrentBladeSource = "blade.bmp";
  }

  // The blade of SetBlade with both passes drawing pictures, "Add" and "Mix".
  static LayerValues Blade() {
    tframe r;
    SetBlade(r);
    r.MixModes = 0x00020000;
    LayerValues v = WorkingValues(r, 0, 0);
    v.Color1 = MakeColor(255, 0, 0);
    v.Color2 = MakeColor(0, 0, 255);
    return v;
  }

  Bitmap24 none;
};

TEST_F(LayerDriversTest, QuadsOfTwoAndFourPoints) {
  LayerValues v = Blade();
  EXPECT_EQ(BladeQuad(v), kBladeQuad);
  EXPECT_EQ(GlowQuad(v), kGlowQuad);
  v.Lightness = 0;
  EXPECT_EQ(GlowQuad(v), BladeQuad(v));

  // Four points: the outline Point1, Point2, Point4, Point3, and the glow grown from it.
  v.QuadMode = true;
  v.Point1 = {0, 0};
  v.Point2 = {10, 0};
  v.Point4 = {10, 10};
  v.Point3 = {0, 10};
  v.Lightness = 2;
  EXPECT_EQ(BladeQuad(v), Corners({0, 0}, {10, 0}, {10, 10}, {0, 10}));
  EXPECT_EQ(GlowQuad(v), Corners({-2, -2}, {12, -2}, {12, 12}, {-2, 12}));

  // Widths plus lightness beyond 32 bits are refused, not wrapped.
  v.QuadMode = false;
  v.Point1 = {10, 20};
  v.Width1 = 2147483647;
  v.Lightness = 1;
  EXPECT_THROW(GlowQuad(v), Error);
}

TEST_F(LayerDriversTest, ColourPassInTheGlowQuadThenBladePassInTheBladeQuad) {
  host.tickStep = 47;
  RenderBladeLayer(s, host, Blade());

  Bitmap24 expected = Clean(0);
  Pass(expected, ReadPict("color.bmp"), none, kGlowQuad, PictureSettings(0));
  Pass(expected, ReadPict("blade.bmp"), none, kBladeQuad, PictureSettings(2));
  EXPECT_TRUE(s.ShownPicture == expected);
  EXPECT_EQ(host.renderTimes, std::vector<std::string>{"47 ms"});
  EXPECT_EQ(host.pumps, 1);
  EXPECT_EQ(host.factorReads, 2);
}

TEST_F(LayerDriversTest, MixModesSplitIntoTheColourAndTheBladePass) {
  LayerValues v = Blade();
  v.MixModes = 0x00030002;  // colour "Mix", blade "Replace"
  RenderBladeLayer(s, host, v);

  Bitmap24 expected = Clean(0), swapped = Clean(0);
  Pass(expected, ReadPict("color.bmp"), none, kGlowQuad, PictureSettings(2));
  Pass(expected, ReadPict("blade.bmp"), none, kBladeQuad, PictureSettings(3));
  Pass(swapped, ReadPict("color.bmp"), none, kGlowQuad, PictureSettings(3));
  Pass(swapped, ReadPict("blade.bmp"), none, kBladeQuad, PictureSettings(2));
  ASSERT_FALSE(expected == swapped);
  EXPECT_TRUE(s.ShownPicture == expected);
}

TEST_F(LayerDriversTest, PassesOnDontRenderAndCoincidingPoints) {
  // A layer whose own render modes are both "2 Don't render": nothing drawn, the time shown.
  LayerValues v = Blade();
  v.RenderMode1 = kDontRender;
  v.RenderMode2 = kDontRender;
  host.ticks = 0xFFFFFFF0u;  // the difference is taken across the counter's wrap
  host.tickStep = 0x20;
  RenderBladeLayer(s, host, v);
  EXPECT_TRUE(s.ShownPicture == Clean(0));
  EXPECT_EQ(host.renderTimes, std::vector<std::string>{"32 ms"});
  EXPECT_EQ(host.factorReads, 0);

  // Point1 = Point2: nothing drawn and the label keeps its caption.
  v = Blade();
  v.Point2 = v.Point1;
  RenderBladeLayer(s, host, v);
  EXPECT_TRUE(s.ShownPicture == Clean(0));
  EXPECT_EQ(host.renderTimes.size(), 1u);
  EXPECT_EQ(host.pumps, 2);  // the pending events ran all the same
}

TEST_F(LayerDriversTest, AMissingSourceGlowsWithItsColourOrIsSkipped) {
  s.CurrentColorSource = "missing.bmp";
  struct Case {
    int32_t renderMode1;
    bool glows;
  } cases[] = {{kRenderUsingColor, true}, {kRenderUsingImage, false}};
  for (const Case& c : cases) {
    s.ShownPicture = Clean(0);
    LayerValues v = Blade();
    v.RenderMode1 = c.renderMode1;
    RenderBladeLayer(s, host, v);

    Bitmap24 expected = Clean(0);
    if (c.glows) Pass(expected, none, none, kGlowQuad, GlowSettings(0, v.Color1, v.Blur1, v.Roundness1));
    Pass(expected, ReadPict("blade.bmp"), none, kBladeQuad, PictureSettings(2));
    EXPECT_TRUE(s.ShownPicture == expected) << c.renderMode1;
  }
}

TEST_F(LayerDriversTest, AGlowPassReadsNothingOfItsSource) {
  // Reading a list or pair file that is not there raises; a glow pass never reads its source.
  s.CurrentColorSource = "absent.mot";
  s.CurrentBladeSource = "absent.alpha";
  LayerValues v = Blade();
  v.RenderMode1 = kRenderUsingColor;
  v.RenderMode2 = kRenderUsingColor;
  RenderBladeLayer(s, host, v);

  Bitmap24 expected = Clean(0);
  Pass(expected, none, none, kGlowQuad, GlowSettings(0, v.Color1, v.Blur1, v.Roundness1));
  Pass(expected, none, none, kBladeQuad, GlowSettings(2, v.Color2, v.Blur2, v.Roundness2));
  EXPECT_TRUE(s.ShownPicture == expected);
}

TEST_F(LayerDriversTest, AlphaCompanionAndWindowSettingsReachThePass) {
  PictFile("alpha_blade.bmp", PatternPicture(6, 4, 250));
  host.antiAlias = true;
  host.factorText = "3";
  host.transparent = true;
  host.transparentColor = MakeColor(30, 0, 0);
  LayerValues v = Blade();
  v.MixModes = 0x00020003;
  v.Mask = std::string("\x00\x14\x00\x00\x00\x20", 6);  // row 20, columns 0 to 31
  RenderBladeLayer(s, host, v);

  PassSettings colour = PictureSettings(3), blade = PictureSettings(2, false, true);
  for (PassSettings* p : {&colour, &blade}) {
    p->AntiAlias = true;
    p->AAFactor = 3;
    p->UseTransparentColor = true;
    p->TransparentColor = MakeColor(30, 0, 0);
    p->MaskRuns = v.Mask;
  }
  Bitmap24 expected = Clean(0);
  Pass(expected, ReadPict("color.bmp"), none, kGlowQuad, colour);
  Pass(expected, ReadPict("blade.bmp"), ReadPict("alpha_blade.bmp"), kBladeQuad, blade);
  EXPECT_TRUE(s.ShownPicture == expected);
  EXPECT_TRUE(s.AlphaImage == ReadPict("alpha_blade.bmp"));
}

TEST_F(LayerDriversTest, TheFactorTextIsConvertedAtEveryPassEvenWithoutAntiAliasing) {
  host.factorText = "two";
  try {
    RenderBladeLayer(s, host, Blade());
    FAIL() << "no conversion error";
  } catch (const Error& e) {
    EXPECT_STREQ(e.what(), "'two' is not a valid integer value");
  }
  EXPECT_TRUE(s.ShownPicture == Clean(0));
  EXPECT_TRUE(host.renderTimes.empty());
}

TEST_F(LayerDriversTest, ABladePassThatCannotLoadKeepsTheColourPassShown) {
  PictText("broken.mot", "nothere.bmp\n");
  s.CurrentBladeSource = "broken.mot";
  EXPECT_THROW(RenderBladeLayer(s, host, Blade()), Error);

  Bitmap24 expected = Clean(0);
  Pass(expected, ReadPict("color.bmp"), none, kGlowQuad, PictureSettings(0));
  EXPECT_TRUE(s.ShownPicture == expected);
  EXPECT_TRUE(host.renderTimes.empty());
  EXPECT_GE(host.repaints, 1);
}

TEST_F(LayerDriversTest, PictureEffectsSitInTheirRectangles) {
  PictFile("wide.bmp", PatternPicture(200, 100, 90));
  PictFile("small.bmp", PatternPicture(10, 7, 120));
  PictFile("alpha.bmp", PatternPicture(10, 7, 255));
  PictText("pair.alpha", "small.bmp\nalpha.bmp\n");
  struct Case {
    int32_t effectMode;
    std::string source;
    TPoint p1, p2;
    Quad corners;
    bool alpha;
  } cases[] = {
      // "Clash": half sizes from the second point.
      {kEffectClash, "small.bmp", {30, 20}, {40, 26}, Corners({20, 14}, {40, 14}, {40, 26}, {20, 26}), false},
      // "Image" 200 x 100 with Point2 50 to the right: Point1 +/- (50, 25).
      {kEffectImage, "wide.bmp", {30, 20}, {80, 20}, Corners({-20, -5}, {80, -5}, {80, 45}, {-20, 45}), false},
      // "Original image" of a pair: the size of the pair's picture, 10 x 7 (half sizes 5 and 3).
      {kEffectOriginalImage, "pair.alpha", {30, 20}, {0, 0}, Corners({25, 17}, {35, 17}, {35, 23}, {25, 23}), true},
  };
  for (const Case& c : cases) {
    s.ShownPicture = Clean(0);
    s.CurrentColorSource = c.source;
    LayerValues v;
    v.EffectMode = c.effectMode;
    v.Point1 = c.p1;
    v.Point2 = c.p2;
    v.MixModes = 0x00010003;  // only the low half counts
    RenderImageEffect(s, host, v);

    Bitmap24 expected = Clean(0);
    const Bitmap24 picture = ReadPict(c.effectMode == kEffectOriginalImage ? "small.bmp" : c.source);
    Pass(expected, picture, ReadPict("alpha.bmp"), c.corners, PictureSettings(3, true, c.alpha));
    EXPECT_TRUE(s.ShownPicture == expected) << c.effectMode;
  }
  EXPECT_TRUE(host.renderTimes.empty());
}

TEST_F(LayerDriversTest, EventsThatLeaveTheLayersFrameStopBothDriversBeforeTheyDraw) {
  LayerValues clash;
  clash.EffectMode = kEffectClash;
  clash.Point1 = {30, 20};
  clash.Point2 = {40, 26};
  struct Case {
    const char* what;
    std::function<void()> event;  // handled while the driver lets events run
    bool draws;
  } cases[] = {
      {"nothing happens", [] {}, true},
      {"a frame change runs", [&] { s.OvertakeRender(); }, false},
      {"the slider moves", [&] { host.frame = 1; }, false},
      {"the record goes", [&] { SetLayerCount(s.Model, 0); }, false},
  };
  for (const Case& c : cases) {
    for (bool blade : {true, false}) {
      SCOPED_TRACE(std::string(c.what) + (blade ? ", blade" : ", clash"));
      host = FakeRenderHost();
      host.onPump = c.event;
      s.RenderOvertaken = false;
      SetLayerCount(s.Model, 1);
      s.ShownPicture = Clean(0);
      const bool drawn = blade ? RenderBladeLayer(s, host, Blade()) : RenderImageEffect(s, host, clash);
      EXPECT_EQ(drawn, c.draws);
      EXPECT_EQ(s.ShownPicture == Clean(0), !c.draws);
      EXPECT_EQ(host.renderTimes.size(), blade && c.draws ? 1u : 0u);
      EXPECT_EQ(host.pumps, 1);
    }
  }
}

TEST_F(LayerDriversTest, PictureEffectsThatDrawNothingOrFail) {
  LayerValues v;
  v.EffectMode = kEffectClash;
  v.Point1 = {30, 20};
  v.Point2 = {40, 26};
  for (const char* source : {"", "."}) {
    s.CurrentColorSource = source;
    RenderImageEffect(s, host, v);
    EXPECT_TRUE(s.ShownPicture == Clean(0)) << source;
  }
  // An effect mode without a rectangle (only a damaged file holds one) draws nothing.
  s.CurrentColorSource = "color.bmp";
  v.EffectMode = 7;
  RenderImageEffect(s, host, v);
  EXPECT_TRUE(s.ShownPicture == Clean(0));
  // A missing picture has no existence test: it raises, and the picture stays.
  s.CurrentColorSource = "missing.bmp";
  v.EffectMode = kEffectClash;
  EXPECT_THROW(RenderImageEffect(s, host, v), Error);
  EXPECT_TRUE(s.ShownPicture == Clean(0));
}

}  // namespace
}  // namespace qv::test
