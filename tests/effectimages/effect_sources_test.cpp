#include "effectimages/effect_sources.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/jpeg_file.h"
#include "effect_fixture.h"
#include "effectimages/generator.h"

namespace qv {
namespace {

using namespace test;


// A scene whose folder holds a.bmp (red), b.bmp (green), c.bmp (blue) and the list three.mot
// naming them in turn, written with Windows line ends.
struct ListScene : Scene {
  ListScene() {
    AddPrimaries();
    picts.Text("three.mot", "a.bmp\r\nb.bmp\r\nc.bmp\r\n");
  }
  Color Pass(int frame, EffectPass pass, const std::string& source, int layer) {
    ctx.CurrentFrame = frame;
    return ColorOf(LoadPassPictures(ctx, pass, source, layer).Picture);
  }
};

// ---------------------------------------------------------------------------------------------
// Lists

TEST(EffectSources, ListShowsItsLinesInTurnAlongTheRun) {
  ListScene s;
  s.SetColor(10, 16, 2, "three.mot");
  const Color expected[] = {kRed, kGreen, kBlue, kRed, kGreen, kBlue, kRed};
  for (int f = 10; f <= 16; ++f) {
    SCOPED_TRACE(f);
    EXPECT_EQ(s.Pass(f, EffectPass::Color, "three.mot", 2), expected[f - 10]);
  }
  s.ctx.CurrentFrame = 12;
  EXPECT_EQ(ResolveAnimatedSource(s.ctx, "three.mot", true, 2), "c.bmp");

  // Another source on frame 12 ends the run: frame 13 starts again at line 1.
  s.timeline.Record(12, 2)->ColorSource = "b.bmp";
  EXPECT_EQ(s.Pass(13, EffectPass::Color, "three.mot", 2), kRed);
  EXPECT_EQ(s.Pass(14, EffectPass::Color, "three.mot", 2), kGreen);
}

TEST(EffectSources, RunIsCountedInThePassesOwnField) {
  ListScene s;
  s.SetBlade(0, 5, 1, "three.mot");
  s.SetColor(5, 5, 1, "three.mot");
  EXPECT_EQ(s.Pass(5, EffectPass::Color, "three.mot", 1), kRed);         // offset 0
  EXPECT_EQ(s.Pass(5, EffectPass::PictureEffect, "three.mot", 1), kRed);
  EXPECT_EQ(s.Pass(5, EffectPass::Blade, "three.mot", 1), kBlue);        // offset 5: line 3
}

TEST(EffectSources, ListLinesAreTakenAsTheyStandAndMayBeAnyLoadableName) {
  ListScene s;
  s.picts.Text("mixed.mot", std::string(kPreset) + "\nsub\\d.bmp\n\xE9t\xE9.bmp\nnothing.mot\n");
  s.picts.Folder("sub");
  s.picts.Bmp("sub/d.bmp", kGrey);
  s.picts.Bmp("\xC3\xA9t\xC3\xA9.bmp", kWhite);  // the UTF-8 name of the Windows-1252 line
  s.SetColor(0, 3, 0, "mixed.mot");
  s.ctx.CurrentFrame = 0;
  const Bitmap24 preset = LoadPassPictures(s.ctx, EffectPass::Color, "mixed.mot", 0).Picture;
  EXPECT_EQ(preset.width(), 300);
  EXPECT_EQ(preset.height(), 400);
  EXPECT_EQ(s.Pass(1, EffectPass::Color, "mixed.mot", 0), kGrey);
  EXPECT_EQ(s.Pass(2, EffectPass::Color, "mixed.mot", 0), kWhite);
  EXPECT_EQ(s.Pass(3, EffectPass::Color, "mixed.mot", 0), kNoPicture);  // a list line is not resolved again
}

TEST(EffectSources, ListWithoutLinesGivesTheNameItselfAndLoadsNothing) {
  ListScene s;
  s.picts.Text("empty.mot", "");
  s.picts.Text("bom.mot", "\xEF\xBB\xBF");
  s.SetColor(0, 9, 0, "empty.mot");
  s.ctx.CurrentFrame = 7;
  EXPECT_EQ(ResolveAnimatedSource(s.ctx, "empty.mot", true, 0), "empty.mot");
  EXPECT_EQ(ResolveAnimatedSource(s.ctx, "bom.mot", true, 0), "bom.mot");
  const PassPictures p = LoadPassPictures(s.ctx, EffectPass::Color, "empty.mot", 0);
  EXPECT_TRUE(p.SourceExists);
  EXPECT_TRUE(p.Picture.empty());
  EXPECT_FALSE(p.HasAlpha);
}

TEST(EffectSources, MissingListsAndPicturesRaiseTheFileError) {
  ListScene s;
  s.picts.Text("holes.mot", "gone.bmp\n");
  test::WriteTextFile(s.picts.outside().File("secret.bmp"), "BM");
  Bitmap24 b;
  const std::string folder = s.picts.folder().Path();
  EXPECT_EQ(ErrorOf([&] { ResolveAnimatedSource(s.ctx, "none.mot", true, 0); }),
            "Cannot open file " + folder + "/none.mot");
  EXPECT_EQ(ErrorOf([&] { LoadPassPictures(s.ctx, EffectPass::Color, "holes.mot", 0); }),
            "Cannot open file " + folder + "/gone.bmp");
  EXPECT_EQ(ErrorOf([&] { LoadEffectImage(s.ctx, "gone.jpg", b); }), "Cannot open file " + folder + "/gone.jpg");
  // A name leading out of the folder is a missing file: nothing outside is read.
  EXPECT_EQ(ErrorOf([&] { LoadEffectImage(s.ctx, "..\\secret.bmp", b); }),
            "Cannot open file " + folder + "/../secret.bmp");
  EXPECT_EQ(ErrorOf([&] { ResolveAnimatedSource(s.ctx, "../three.mot", true, 0); }),
            "Cannot open file " + folder + "/../three.mot");
  // The colour and blade passes test the source first and have no picture; the picture effects
  // go on and meet the error.
  const PassPictures p = LoadPassPictures(s.ctx, EffectPass::Blade, "gone.bmp", 0);
  EXPECT_FALSE(p.SourceExists);
  EXPECT_TRUE(p.Picture.empty());
  EXPECT_NE(ErrorOf([&] { LoadPassPictures(s.ctx, EffectPass::PictureEffect, "gone.bmp", 0); }), "");
}

TEST(EffectSources, PicturesLoadByKindAndCaseFallback) {
  ListScene s;
  Bitmap24 photo(64, 32);
  photo.fill(MakeColor(200, 40, 40));
  WriteJpegFile(s.picts.Path("photo.jpg"), photo, 95, false);
  Bitmap24 b;
  LoadEffectImage(s.ctx, "Photo.JPG", b);  // a project made on Windows
  EXPECT_EQ(b.width(), 64);
  EXPECT_EQ(b.height(), 32);
  EXPECT_NEAR(ColorR(b.pixel(10, 10)), 200, 4);
  LoadEffectImage(s.ctx, "A.Bmp", b);
  EXPECT_EQ(b.pixel(3, 2), kRed);
  // Kinds that are no picture load nothing, whatever the file holds.
  s.picts.Bmp("pic.dat", kRed);
  s.picts.Bmp("pic.bmp.txt", kRed);
  for (const char* name : {"pic.dat", "pic.bmp.txt", "three.mot", "x.avi", "x.alpha", "", "three.mot/x"}) {
    SCOPED_TRACE(name);
    LoadEffectImage(s.ctx, name, b);
    EXPECT_TRUE(b.empty());
  }
}

TEST(EffectSources, PresetNeedsNoFileAndItsSwatchIsTheCentrePixel) {
  ListScene s;
  EXPECT_TRUE(ImageSourceExists(s.picts.folder(), kPreset));
  GeneratorState state;
  Bitmap24 generated;
  GenerateImageFromPreset(state, generated, kPreset);
  ASSERT_EQ(generated.width(), 300);
  ASSERT_EQ(generated.height(), 400);

  Color swatch = kGrey;
  EXPECT_TRUE(SetSwatchFromImage(s.ctx, kPreset, swatch));
  EXPECT_EQ(swatch, generated.pixel(150, 200));
  EXPECT_EQ(swatch, kGreen);

  const PassPictures p = LoadPassPictures(s.ctx, EffectPass::Blade, kPreset, 0);
  EXPECT_TRUE(p.SourceExists);
  EXPECT_EQ(p.Picture, generated);
}

TEST(EffectSources, SwatchTakesTheCentreOfAPictureAndKeepsItsColourOtherwise) {
  ListScene s;
  Bitmap24 b(5, 3);
  b.fill(kRed);
  b.setPixel(2, 1, kBlue);
  WriteBmpFile(s.picts.Path("dot.bmp"), b);
  Color swatch = kGrey;
  EXPECT_TRUE(SetSwatchFromImage(s.ctx, "dot.bmp", swatch));
  EXPECT_EQ(swatch, kBlue);
  EXPECT_TRUE(SetSwatchFromImage(s.ctx, "elsewhere\\A.bmp", swatch));  // only the file-name part counts
  EXPECT_EQ(swatch, kRed);

  // Sources without a picture of their own: the swatch keeps its colour.
  s.picts.Text("pair.alpha", "a.bmp\nb.bmp\n");
  s.picts.Text("clip.avi", "");
  s.clip.Add("clip.avi", 2.0, 25);
  WriteBmpFile(s.picts.Path("zero.bmp"), Bitmap24(0, 0));
  for (const char* name : {"three.mot", "pair.alpha", "clip.avi", "zero.bmp", "missing.bmp", "", "sub/"}) {
    SCOPED_TRACE(name);
    swatch = kGrey;
    EXPECT_FALSE(SetSwatchFromImage(s.ctx, name, swatch));
    EXPECT_EQ(swatch, kGrey);
  }
}

}  // namespace
}  // namespace qv
