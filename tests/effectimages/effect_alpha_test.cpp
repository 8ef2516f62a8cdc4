// Alpha pictures (pair files and "alpha_" companions) and the freshness of the pictures a pass
// hands on.
#include <gtest/gtest.h>

#include <string>

#include "effect_fixture.h"
#include "effectimages/effect_sources.h"

namespace qv {
namespace {

using namespace test;

constexpr Color kStale = MakeColor(1, 2, 3);

// A scene with pictures a (red), b (green), c (blue), their masks ma, mb, mc (grey levels) and
// lists of both.
struct AlphaScene : Scene {
  AlphaScene() {
    AddPrimaries();
    picts.Bmp("ma.bmp", MakeColor(10, 10, 10));
    picts.Bmp("mb.bmp", MakeColor(20, 20, 20));
    picts.Bmp("mc.bmp", MakeColor(30, 30, 30));
    picts.Text("pics.mot", "a.bmp\nb.bmp\nc.bmp\n");
    picts.Text("masks.mot", "ma.bmp\nmb.bmp\nmc.bmp\n");
    alpha = Bitmap24(2, 2);
    alpha.fill(kStale);
  }
  PassPictures Pass(int frame, EffectPass pass, const std::string& source, int layer = 0) {
    ctx.CurrentFrame = frame;
    return LoadPassPictures(ctx, pass, source, layer);
  }
};

TEST(EffectAlpha, ReadAlphaPair) {
  AlphaScene s;
  s.picts.Text("pair.alpha", "a.bmp\r\nmb.bmp\r\nignored\r\n");
  s.picts.Text("Holey.ALPHA", "a.bmp\ngone.bmp\n");
  s.picts.Text("one.alpha", "a.bmp\n");
  s.picts.Text("blank.alpha", "\n\n");
  struct Case {
    const char* path;
    bool result;
    const char* image;  // what Image and Alpha hold afterwards
    const char* alpha;
  };
  const Case cases[] = {
      {"pair.alpha", true, "a.bmp", "mb.bmp"},
      {"PAIR.Alpha", true, "a.bmp", "mb.bmp"},
      {"holey.alpha", false, "a.bmp", "gone.bmp"},  // a missing second picture: no pair
      {"one.alpha", false, "-", "-"},               // one line: no pair, nothing given
      {"blank.alpha", false, "", ""},
      {"a.bmp", false, "-", "-"},                   // not a pair file: not even read
      {"x<.alpha", false, "-", "-"},                // a preset, whatever its end
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    std::string image = "-", alpha = "-";
    EXPECT_EQ(ReadAlphaPair(s.picts.folder(), c.path, image, alpha), c.result);
    EXPECT_EQ(image, c.image);
    EXPECT_EQ(alpha, c.alpha);
  }
  std::string image, alpha;
  EXPECT_EQ(ErrorOf([&] { ReadAlphaPair(s.picts.folder(), "none.alpha", image, alpha); }),
            "Cannot open file " + s.picts.Path("none.alpha"));
}

TEST(EffectAlpha, PairGivesThePictureAndItsAlpha) {
  AlphaScene s;
  s.picts.Text("pair.alpha", "a.bmp\nmb.bmp\n");
  const PassPictures p = s.Pass(0, EffectPass::Blade, "pair.alpha");
  EXPECT_TRUE(p.SourceExists);
  EXPECT_EQ(s.ColorOf(p.Picture), kRed);
  EXPECT_TRUE(p.HasAlpha);
  EXPECT_EQ(s.ColorOf(s.alpha), MakeColor(20, 20, 20));

  // No pair: the name itself loads nothing, and no alpha is used.
  s.picts.Text("one.alpha", "a.bmp\n");
  s.alpha.fill(kStale);
  const PassPictures q = s.Pass(0, EffectPass::Blade, "one.alpha");
  EXPECT_TRUE(q.SourceExists);
  EXPECT_TRUE(q.Picture.empty());
  EXPECT_FALSE(q.HasAlpha);
}

// The lines of a pair advance with the run of the pair file's own name, picture and alpha
// together, for lists and clips alike.
TEST(EffectAlpha, PairLinesAnimateAlongThePairsRun) {
  AlphaScene s;
  s.picts.Text("moving.alpha", "pics.mot\nmasks.mot\n");
  s.SetColor(0, 9, 0, "moving.alpha");
  const Color pictures[] = {kRed, kGreen, kBlue};
  const Color masks[] = {MakeColor(10, 10, 10), MakeColor(20, 20, 20), MakeColor(30, 30, 30)};
  for (int f = 0; f < 10; ++f) {
    SCOPED_TRACE(f);
    const PassPictures p = s.Pass(f, EffectPass::Color, "moving.alpha");
    EXPECT_EQ(s.ColorOf(p.Picture), pictures[f % 3]);
    EXPECT_TRUE(p.HasAlpha);
    EXPECT_EQ(s.ColorOf(s.alpha), masks[f % 3]);
  }
  // The blade field has no run of it.
  EXPECT_EQ(s.ColorOf(s.Pass(7, EffectPass::Blade, "moving.alpha").Picture), kRed);

  s.picts.Text("film.avi", "");
  s.picts.Text("matte.avi", "");
  s.clip.Add("film.avi", 2.0, 25);
  s.clip.Add("matte.avi", 1.0, 25);
  s.picts.Text("clips.alpha", "film.avi\nmatte.avi\n");
  s.SetBlade(0, 40, 2, "clips.alpha");
  const PassPictures p = s.Pass(37, EffectPass::Blade, "clips.alpha", 2);
  EXPECT_EQ(s.ColorOf(p.Picture), FakeFrameColor(1, 37));
  EXPECT_EQ(s.ColorOf(s.alpha), FakeFrameColor(2, 12));  // 25 frames: 37 mod 25
}

TEST(EffectAlpha, CompanionsFollowTheResolvedName) {
  AlphaScene s;
  s.picts.Bmp("alpha_b.bmp", kWhite);
  // A plain picture with and without a companion.
  PassPictures p = s.Pass(0, EffectPass::Color, "b.bmp");
  EXPECT_TRUE(p.HasAlpha);
  EXPECT_EQ(s.ColorOf(s.alpha), kWhite);
  s.alpha.fill(kStale);
  p = s.Pass(0, EffectPass::Color, "a.bmp");
  EXPECT_FALSE(p.HasAlpha);
  EXPECT_EQ(s.ColorOf(s.alpha), kStale);  // untouched; the pass does not use it

  // A list's lines find their own companions as the run advances.
  s.SetColor(10, 14, 1, "pics.mot");
  EXPECT_FALSE(s.Pass(10, EffectPass::Color, "pics.mot", 1).HasAlpha);
  EXPECT_TRUE(s.Pass(11, EffectPass::Color, "pics.mot", 1).HasAlpha);
  EXPECT_FALSE(s.Pass(12, EffectPass::Color, "pics.mot", 1).HasAlpha);
  EXPECT_TRUE(s.Pass(14, EffectPass::Color, "pics.mot", 1).HasAlpha);

  // Case fallback finds a companion spelt differently from the resolved name.
  s.picts.Bmp("ALPHA_C.BMP", kGrey);
  s.alpha.fill(kStale);
  EXPECT_TRUE(s.Pass(0, EffectPass::Color, "c.bmp").HasAlpha);
  EXPECT_EQ(s.ColorOf(s.alpha), kGrey);
}

TEST(EffectAlpha, NoCompanionBesideAClipFrameOrAPreset) {
  AlphaScene s;
  s.picts.Text("clip.avi", "");
  s.clip.Add("clip.avi", 2.0, 25);
  // Files that a companion name of a clip frame or a preset would stand for.
  s.picts.Folder("alpha_clip.avi");
  s.picts.Bmp("alpha_clip.avi/3", kWhite);
  s.picts.Bmp(std::string("alpha_") + kPreset, kWhite);
  s.SetColor(0, 3, 0, "clip.avi");
  PassPictures p = s.Pass(3, EffectPass::Color, "clip.avi");
  EXPECT_EQ(s.ColorOf(p.Picture), FakeFrameColor(1, 3));
  EXPECT_FALSE(p.HasAlpha);
  p = s.Pass(3, EffectPass::Color, kPreset);
  EXPECT_EQ(p.Picture.width(), 300);
  EXPECT_FALSE(p.HasAlpha);
  EXPECT_EQ(s.ColorOf(s.alpha), kStale);
}

// Each pass starts from nothing: a blade source that loads nothing shows no picture of the
// colour pass, and an alpha load that loads nothing leaves no alpha of an earlier pass.
TEST(EffectAlpha, NothingStaleSurvivesALoadThatLoadsNothing) {
  AlphaScene s;
  s.picts.Text("empty.mot", "");
  s.picts.Text("one.alpha", "a.bmp\n");
  s.picts.Text("never.avi", "");
  s.picts.Text("thing.dat", "");
  s.clip.Add("never.avi", 2.0, 25, /*opensOk=*/false);
  for (const char* blade : {"empty.mot", "one.alpha", "never.avi", "thing.dat"}) {
    SCOPED_TRACE(blade);
    ASSERT_EQ(s.ColorOf(s.Pass(0, EffectPass::Color, "a.bmp").Picture), kRed);
    const PassPictures p = s.Pass(0, EffectPass::Blade, blade);
    EXPECT_TRUE(p.SourceExists);
    EXPECT_EQ(s.ColorOf(p.Picture), kNoPicture);
    Bitmap24 reused(4, 4);
    reused.fill(kRed);
    LoadEffectImage(s.ctx, blade, reused);
    EXPECT_TRUE(reused.empty());
  }

  // The alpha picture is emptied before every alpha load.
  s.picts.Text("hollow.alpha", "a.bmp\nempty.mot\n");
  s.alpha.fill(kStale);
  PassPictures p = s.Pass(0, EffectPass::Color, "hollow.alpha");
  EXPECT_EQ(s.ColorOf(p.Picture), kRed);
  EXPECT_TRUE(p.HasAlpha);
  EXPECT_TRUE(s.alpha.empty());

  s.picts.Text("alpha_thing.dat", "");
  s.alpha.fill(kStale);
  p = s.Pass(0, EffectPass::Color, "thing.dat");
  EXPECT_TRUE(p.HasAlpha);
  EXPECT_TRUE(s.alpha.empty());
}

}  // namespace
}  // namespace qv
