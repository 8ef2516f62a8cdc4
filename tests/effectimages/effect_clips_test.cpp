// Clips as effect sources: through a fake reader for the frame arithmetic and the reopen rules,
// and through the real reader on a small AVI file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "effect_fixture.h"
#include "effectimages/effect_clip.h"
#include "effectimages/effect_sources.h"
#include "media/avi_fixture.h"
#include "media/davi.h"

extern "C" {
#include <libavutil/log.h>
}

namespace qv {
namespace {

using test::FakeFrameColor;
using test::kNoPicture;
using test::Scene;

// A scene whose folder holds the (empty) files the fake clips stand for.
struct ClipScene : Scene {
  explicit ClipScene(std::vector<std::string> files = {"clip.avi"}) {
    for (const std::string& f : files) picts.Text(f, "");
  }
  Color Pass(int frame, const std::string& source, int layer = 0) {
    ctx.CurrentFrame = frame;
    return ColorOf(LoadPassPictures(ctx, EffectPass::Color, source, layer).Picture);
  }
};

TEST(EffectClips, OffsetWrapsAtTheTruncatedFrameCount) {
  struct Case {
    double duration, fps;
    int offset;
    const char* reference;
  };
  const Case cases[] = {
      {2.0, 25, 53, "clip.avi/3"},  // 50 frames
      {1.99, 25, 53, "clip.avi/4"},  // 49.75: 49 frames
      {1.99, 25, 48, "clip.avi/48"},
      {1.99, 25, 49, "clip.avi/0"},
      {2.0, 25, 0, "clip.avi/0"},
      {0.04, 25, 17, "clip.avi/0"},  // one frame
      {0.03, 25, 5, "clip.avi"},     // no whole frame: the name itself
      {0, 25, 5, "clip.avi"},
      {2.0, 0, 5, "clip.avi"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.duration << " s x " << c.fps << " fps, offset " << c.offset);
    ClipScene s;
    s.clip.Add("clip.avi", c.duration, c.fps);
    s.SetColor(0, c.offset, 0, "clip.avi");
    s.ctx.CurrentFrame = c.offset;
    EXPECT_EQ(ResolveAnimatedSource(s.ctx, "clip.avi", true, 0), c.reference);
  }
  EXPECT_EQ(ClipFrameCount(test::FakeClip()), 0);
}

TEST(EffectClips, PassShowsTheFrameOfTheRun) {
  ClipScene s;
  s.clip.Add("clip.avi", 2.0, 25);
  s.SetColor(0, 55, 1, "clip.avi");
  EXPECT_EQ(s.Pass(53, "clip.avi", 1), FakeFrameColor(1, 3));
  EXPECT_EQ(s.Pass(0, "clip.avi", 1), FakeFrameColor(1, 0));
  // A frame reference named directly (a list line) loads that frame.
  Bitmap24 b;
  LoadEffectImage(s.ctx, "clip.avi/17", b);
  EXPECT_EQ(s.ColorOf(b), FakeFrameColor(1, 17));
  LoadEffectImage(s.ctx, "clip.avi/50", b);  // past the end: nothing, not the frame read before
  EXPECT_TRUE(b.empty());
  EXPECT_EQ(test::ErrorOf([&] { LoadEffectImage(s.ctx, "clip.avi/4294967296", b); }),
            "'4294967296' is not a valid integer value");
}

TEST(EffectClips, ClipThatDoesNotOpenHasNoFramesAndShowsNoOtherClip) {
  ClipScene s({"good.avi", "bad.avi"});
  s.clip.Add("good.avi", 2.0, 25);
  s.clip.Add("bad.avi", 2.0, 25, /*opensOk=*/false);
  s.SetColor(0, 9, 0, "good.avi");
  s.SetColor(10, 19, 0, "bad.avi");
  EXPECT_EQ(s.Pass(5, "good.avi"), FakeFrameColor(1, 5));
  s.ctx.CurrentFrame = 12;
  EXPECT_EQ(ResolveAnimatedSource(s.ctx, "bad.avi", true, 0), "bad.avi");
  EXPECT_EQ(s.Pass(12, "bad.avi"), kNoPicture);
  Bitmap24 b(3, 3);
  LoadEffectImage(s.ctx, "bad.avi/2", b);
  EXPECT_TRUE(b.empty());
  // The failed clip is not opened again and again while it is the one asked for.
  EXPECT_EQ(s.clip.opens, (std::vector<std::string>{s.picts.Path("good.avi"), s.picts.Path("bad.avi")}));
}

TEST(EffectClips, MissingOrEscapingClipLeavesTheReaderAlone) {
  ClipScene s;
  s.clip.Add("clip.avi", 2.0, 25);
  s.clip.Add("c.avi", 4.0, 25);
  test::WriteTextFile(s.picts.outside().File("c.avi"), "");
  s.SetColor(0, 30, 0, "clip.avi");
  EXPECT_EQ(s.Pass(30, "clip.avi"), FakeFrameColor(1, 30));
  for (const char* name : {"../c.avi", "none.avi"}) {
    SCOPED_TRACE(name);
    s.SetColor(0, 30, 0, name);
    s.ctx.CurrentFrame = 30;
    EXPECT_EQ(ResolveAnimatedSource(s.ctx, name, true, 0), name);
    Bitmap24 b;
    LoadEffectImage(s.ctx, std::string(name) + "/3", b);
    EXPECT_TRUE(b.empty());
  }
  EXPECT_EQ(s.clip.opens.size(), 1u);
  EXPECT_TRUE(s.clip.Opened());
}

TEST(EffectClips, RunsCompareExactlyButTheClipIsReopenedOnlyForAnotherFile) {
  {
    // One file, named in two spellings: two runs, one open.
    ClipScene s;
    s.clip.Add("clip.avi", 2.0, 25);
    s.SetColor(0, 4, 0, "Clip.avi");
    s.SetColor(5, 9, 0, "clip.avi");
    EXPECT_EQ(s.Pass(4, "Clip.avi"), FakeFrameColor(1, 4));
    EXPECT_EQ(s.Pass(5, "clip.avi"), FakeFrameColor(1, 0));
    EXPECT_EQ(s.Pass(6, "clip.avi"), FakeFrameColor(1, 1));
    EXPECT_EQ(s.clip.opens.size(), 1u);
  }
  {
    // Two files whose names differ in case are two clips.
    ClipScene s({"Clip.avi", "clip.avi"});
    s.clip.Add("Clip.avi", 2.0, 25);
    s.clip.Add("clip.avi", 2.0, 25);
    s.SetColor(0, 9, 0, "Clip.avi");
    s.SetBlade(0, 9, 0, "clip.avi");
    s.ctx.CurrentFrame = 4;
    EXPECT_EQ(s.ColorOf(LoadPassPictures(s.ctx, EffectPass::Color, "Clip.avi", 0).Picture), FakeFrameColor(1, 4));
    EXPECT_EQ(s.ColorOf(LoadPassPictures(s.ctx, EffectPass::Blade, "clip.avi", 0).Picture), FakeFrameColor(2, 4));
    EXPECT_EQ(s.clip.opens, (std::vector<std::string>{s.picts.Path("Clip.avi"), s.picts.Path("clip.avi")}));
  }
}

TEST(EffectClips, ConsecutiveFramesReadOnFromTheOpenClip) {
  ClipScene s;
  s.clip.Add("clip.avi", 2.0, 25);
  s.SetColor(0, 59, 0, "clip.avi");
  SourceRunMemo runs;
  s.ctx.Runs = &runs;
  std::vector<int32_t> expected;
  for (int f = 0; f < 60; ++f) {
    EXPECT_EQ(s.Pass(f, "clip.avi"), FakeFrameColor(1, f % 50));
    expected.push_back(f % 50);
  }
  EXPECT_EQ(s.clip.opens.size(), 1u);
  EXPECT_EQ(s.clip.reads, expected);
}

// The real reader: the frames of an AVI file in the picture folder, in order and wrapping.
TEST(EffectClips, RealClipThroughTheTimeBasedReader) {
  av_log_set_level(AV_LOG_ERROR);  // the broken file's probe warnings are expected
  test::TestPicts picts;
  test::RawAviOptions o;
  o.width = 32;
  o.height = 24;
  o.frames = 12;
  o.rate = 25;
  test::WriteRawAvi(picts.Path("Blade.avi"), o);
  test::WriteTextFile(picts.Path("broken.avi"), "plain text, no video");

  TimelineModel timeline;
  timeline.SetFrameCount(30);
  SetLayerCount(timeline, 1);
  for (int f = 0; f < 30; ++f) timeline.Record(f, 0)->ColorSource = "blade.AVI";
  TDavi davi;
  DaviEffectClip clip(davi);
  Bitmap24 alpha;
  GeneratorState generator;
  EffectSourceContext ctx{picts.folder(), timeline, 0, clip, alpha, generator};
  for (int f = 0; f < 30; ++f) {
    SCOPED_TRACE(f);
    ctx.CurrentFrame = f;
    const PassPictures p = LoadPassPictures(ctx, EffectPass::Color, "blade.AVI", 0);
    ASSERT_EQ(p.Picture.width(), 32);
    EXPECT_EQ(test::IdentifyFrame(p.Picture, 12), f % 12);
    EXPECT_FALSE(p.HasAlpha);
  }
  EXPECT_EQ(davi.FileName, picts.Path("Blade.avi"));

  // A file that is no video: no frames, no picture, the earlier clip's frame does not show.
  ctx.CurrentFrame = 3;
  EXPECT_EQ(ResolveAnimatedSource(ctx, "broken.avi", true, 0), "broken.avi");
  EXPECT_FALSE(davi.Opened());
  Bitmap24 b;
  LoadEffectImage(ctx, "broken.avi/0", b);
  EXPECT_TRUE(b.empty());
}

}  // namespace
}  // namespace qv
