// The Export menu's three exports without a window: the questions and their order, the range,
// the stop request, the AVI settings and their errors (with no file written), the replace
// question and the frames that reach the files.
#include "editor/export_command.h"

#include <gtest/gtest.h>

extern "C" {
#include <libavutil/log.h>
}

#include <QTemporaryDir>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>

#include "base/bmp_file.h"
#include "base/jpeg_file.h"
#include "base/error.h"
#include "editor/edit_commands.h"
#include "editor/render_commands.h"
#include "editor/session.h"
#include "media/avi_reader.h"
#include "media/avi_writer.h"
#include "media/export_names.h"
#include "render_fixture.h"
#include "tests/base/error_text.h"
#include "tests/media/avi_fixture.h"

namespace qv {
namespace {

// The windows' answers, and what the export asked and set, in order.
class FakeDialogs : public ExportDialogs {
 public:
  void PresetOutputSize(int32_t w, int32_t h) override {
    asked.push_back("preset " + std::to_string(w) + "x" + std::to_string(h));
    outputWidth = std::to_string(w);
    outputHeight = std::to_string(h);
    resample = false;
  }
  bool AskJpegQuality() override {
    asked.push_back("jpeg");
    return jpegOk;
  }
  int32_t JpegQuality() const override { return quality; }
  bool JpegGrayscale() const override { return grey; }
  bool AskFrameRange(int32_t& f, int32_t& t) override {
    asked.push_back("range");
    if (!rangeOk) return false;
    f = from;
    t = to;
    return true;
  }
  bool AskImageProperties() override {
    asked.push_back("properties");
    if (beforeProperties) beforeProperties();
    return propertiesOk;
  }
  std::string WidthMultipleText() const override { return widthMultiple; }
  std::string HeightMultipleText() const override { return heightMultiple; }
  std::string FrameRateText() const override { return frameRate; }
  std::string OutputWidthText() const override { return outputWidth; }
  std::string OutputHeightText() const override { return outputHeight; }
  bool ResampleOutput() const override { return resample; }
  std::optional<std::string> AskFileName() override {
    asked.push_back("file");
    return fileName;
  }
  bool ConfirmReplace(const std::string& path) override {
    asked.push_back("replace " + path);
    return replace;
  }
  void UntickAutoPreview() override { asked.push_back("untick"); }
  void ExportRunning(bool running) override { asked.push_back(running ? "running" : "done"); }

  std::vector<std::string> asked;
  bool jpegOk = true, rangeOk = true, propertiesOk = true, replace = true;
  int32_t from = 1, to = 1, quality = 97;
  bool grey = false;
  std::string widthMultiple = "4", heightMultiple = "2", frameRate = "25";
  std::string outputWidth = "384", outputHeight = "288";
  bool resample = false;
  std::function<void()> beforeProperties;  // lets a test change the fields in the dialog
  std::optional<std::string> fileName;
};

// A clip of `count` frames of w x h: frame i has its own colour.
class FakeStep : public ExportFrameStep {
 public:
  FakeStep(EditorSession& s, int w, int h) : s_(s), w_(w), h_(h) {}
  FrameShown ShowFrame(int32_t index, bool render) override {
    position = std::clamp(index, 0, s_.Model.FrameCount - 1);
    steps.push_back({position, render});
    exportingSeen = exportingSeen && s_.Exporting;
    if (position == stopAt) s_.AbortRequested = true;  // "Stop" pressed while it is read
    if (unreadable.count(position)) return FrameShown::Unreadable;
    s_.ShownPicture = Frame(position);
    return FrameShown::Shown;
  }
  const Bitmap24& Picture() const override { return s_.ShownPicture; }
  Bitmap24 Frame(int i) const {
    Bitmap24 b(w_, h_);
    b.fill(MakeColor(uint8_t(40 * i + 20), uint8_t(200 - 30 * i), 90));
    b.setPixel(0, 0, MakeColor(255, 255, 255));  // a marker at the top left
    return b;
  }
  int32_t position = 0;
  std::vector<std::pair<int32_t, bool>> steps;
  std::set<int32_t> unreadable;
  int32_t stopAt = -1;
  bool exportingSeen = true;

 private:
  EditorSession& s_;
  int w_, h_;
};

class FakeProgress : public ExportProgress {
 public:
  explicit FakeProgress(EditorSession& s) : s_(s) {}
  void Show(int32_t first, int32_t last) override {
    shown.push_back({first, last});
  }
  bool Pump() override {
    ++pumps;
    if (pumps == stopAfter) s_.AbortRequested = true;  // "Stop" pressed while messages run
    const bool stop = s_.AbortRequested;
    s_.AbortRequested = false;
    return stop;
  }
  void Hide() override { ++hides; }
  std::vector<std::pair<int32_t, int32_t>> shown;
  int pumps = 0, hides = 0, stopAfter = -1;

 private:
  EditorSession& s_;
};

// The compressor chooser answered with full frames (or Cancel).
class FullFramesChooser {
 public:
  explicit FullFramesChooser(bool accept = true) {
    previous_ = GetCompressorChooser();
    SetCompressorChooser([accept](const std::vector<CodecEntry>& offered, int, int, CompressorSettings& s) {
      s.Entry = FindCompressor(offered, kUncompressedFourCC);
      return accept;
    });
  }
  ~FullFramesChooser() { SetCompressorChooser(previous_); }

 private:
  CompressorChooser previous_;
};

using testing::ErrorText;

class ExportCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    av_log_set_level(AV_LOG_ERROR);
    s.Model.SetFrameCount(5);
    dialogs.fileName = Path("clip.bmp");
  }
  std::string Path(const std::string& name) const { return dir.path().toStdString() + "/" + name; }
  std::vector<std::string> Files() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir.path().toStdString()))
      names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  void Run(ExportKind kind) { RunExport(kind, s, dialogs, step, progress); }

  QTemporaryDir dir;
  EditorSession s{"/nowhere/"};
  FakeDialogs dialogs;
  FakeStep step{s, 8, 6};
  FakeProgress progress{s};
};

TEST_F(ExportCommandTest, EachExportAsksInItsOrderAndACancelAnywhereWritesNothing) {
  struct Case {
    ExportKind kind;
    std::vector<std::string> questions;  // up to the file name
  };
  const Case cases[] = {
      {ExportKind::Bmp, {"range", "file"}},
      {ExportKind::Jpg, {"jpeg", "range", "file"}},
      {ExportKind::Avi, {"preset 8x6", "range", "properties", "file"}},
  };
  FullFramesChooser chooser;
  for (const Case& c : cases) {
    progress.shown.clear();
    // Cancel at each question in turn.
    for (size_t stop = 0; stop < c.questions.size(); ++stop) {
      if (c.questions[stop].rfind("preset", 0) == 0) continue;
      dialogs = FakeDialogs();
      dialogs.fileName = Path("clip.bmp");
      const std::string& q = c.questions[stop];
      dialogs.jpegOk = q != "jpeg";
      dialogs.rangeOk = q != "range";
      dialogs.propertiesOk = q != "properties";
      if (q == "file") dialogs.fileName.reset();
      s.ShownPicture = step.Frame(0);
      Run(c.kind);
      EXPECT_EQ(dialogs.asked, std::vector<std::string>(c.questions.begin(), c.questions.begin() + long(stop) + 1));
      EXPECT_TRUE(Files().empty());
      EXPECT_TRUE(progress.shown.empty());
    }
    // All answered: the export runs.
    dialogs = FakeDialogs();
    dialogs.fileName = Path("clip.bmp");
    s.ShownPicture = step.Frame(0);
    Run(c.kind);
    std::vector<std::string> expected = c.questions;
    for (const char* after : {"running", "untick", "done"}) expected.push_back(after);
    EXPECT_EQ(dialogs.asked, expected);
    EXPECT_FALSE(Files().empty());
    for (const std::string& f : Files()) std::filesystem::remove(Path(f));
  }
}

TEST_F(ExportCommandTest, WithoutFramesNothingIsAskedButTheAviExportStillPresetsTheOutputSize) {
  s.Model.SetFrameCount(0);
  s.ShownPicture = Bitmap24(720, 576);
  dialogs.outputWidth = "100";
  dialogs.resample = true;
  for (ExportKind kind : {ExportKind::Bmp, ExportKind::Jpg}) Run(kind);
  EXPECT_TRUE(dialogs.asked.empty());
  Run(ExportKind::Avi);
  EXPECT_EQ(dialogs.asked, (std::vector<std::string>{"preset 720x576"}));
  EXPECT_EQ(dialogs.outputWidth, "720");
  EXPECT_FALSE(dialogs.resample);
}

TEST_F(ExportCommandTest, TheRangeIsHeldToTheFramesThatExist) {
  struct Case {
    int32_t from, to;
    std::vector<int32_t> written;
    std::pair<int32_t, int32_t> progress;
  };
  const Case cases[] = {
      {1, 3, {0, 1, 2}, {0, 2}},
      {0, 99, {0, 1, 2, 3, 4}, {0, 4}},
      {-7, 1, {0}, {0, 0}},
      {4, 2, {}, {3, 1}},      // To below From
      {9, 12, {}, {8, 4}},     // past the last frame
  };
  for (const Case& c : cases) {
    for (const std::string& f : Files()) std::filesystem::remove(Path(f));
    step.steps.clear();
    progress.shown.clear();
    progress.hides = 0;
    dialogs.from = c.from;
    dialogs.to = c.to;
    Run(ExportKind::Bmp);
    std::vector<std::string> names;
    for (int32_t i : c.written) names.push_back("clip" + FrameIndexText(i) + ".BMP");
    EXPECT_EQ(Files(), names) << c.from << ".." << c.to;
    ASSERT_EQ(progress.shown.size(), 1u);
    EXPECT_EQ(progress.shown[0], c.progress);
    EXPECT_EQ(progress.hides, 1);
    EXPECT_EQ(step.steps.size(), c.written.size());
    for (int32_t i : c.written) EXPECT_EQ(ReadBmpFile(Path("clip" + FrameIndexText(i) + ".BMP")), step.Frame(i));
  }
}

TEST_F(ExportCommandTest, AStopPressedWhileNothingWasExportingDoesNotEndTheNextExport) {
  s.AbortRequested = true;
  dialogs.to = 5;
  Run(ExportKind::Bmp);
  EXPECT_EQ(Files().size(), 5u);
  EXPECT_FALSE(s.AbortRequested);
  // A stop while the frames are written ends the export after that frame.
  for (const std::string& f : Files()) std::filesystem::remove(Path(f));
  progress.stopAfter = progress.pumps + 2;
  Run(ExportKind::Bmp);
  EXPECT_EQ(Files(), (std::vector<std::string>{"clip0000.BMP", "clip0001.BMP"}));
  EXPECT_FALSE(s.AbortRequested);
}

TEST_F(ExportCommandTest, TheExportIsMarkedRunningOnlyWhileItWritesAndEvenWhenItFails) {
  dialogs.to = 3;
  step.unreadable = {1};
  EXPECT_EQ(ErrorText([&] { Run(ExportKind::Bmp); }), "Cannot read frame 2");
  EXPECT_TRUE(step.exportingSeen);
  EXPECT_FALSE(s.Exporting);
  EXPECT_EQ(dialogs.asked.back(), "done");
  EXPECT_EQ(Files(), (std::vector<std::string>{"clip0000.BMP"}));
  EXPECT_EQ(progress.hides, 1);
}

// Exports of a project whose layers take a picture list and a clip as sources: every frame is
// rendered as Render Frame draws it, and the runs of the sources are counted with the export's
// memo. What it writes must be what Render Frame of each frame in turn gives without one.
class ExportSourceRunsTest : public test::RenderScene {
 protected:
  static constexpr int kFrames = 40;

  // Render Frame of each exported frame, with what it showed and whether a memo was lent.
  class RenderingStep : public ExportFrameStep {
   public:
    RenderingStep(EditorSession& s, test::FakeRenderHost& host) : s_(s), host_(host) {}
    FrameShown ShowFrame(int32_t index, bool render) override {
      memoLent = memoLent && s_.SourceRuns != nullptr;
      host_.frame = index;
      const bool completed = !render || RenderFrame(s_, host_);
      pictures.push_back(s_.ShownPicture);
      if (!s_.FrameDelivered) return FrameShown::Unreadable;
      return completed ? FrameShown::Shown : FrameShown::Overtaken;
    }
    const Bitmap24& Picture() const override { return s_.ShownPicture; }
    std::vector<Bitmap24> pictures;
    bool memoLent = true;

   private:
    EditorSession& s_;
    test::FakeRenderHost& host_;
  };

  void SetUp() override {
    av_log_set_level(AV_LOG_ERROR);
    MakeFrames(kFrames, 2);
    PictFile("a.bmp", test::PatternPicture(8, 6, 40));
    PictFile("b.bmp", test::PatternPicture(8, 6, 120));
    PictFile("c.bmp", test::PatternPicture(8, 6, 200));
    PictFile("blade.bmp", test::PatternPicture(6, 4, 30));
    PictText("three.mot", "a.bmp\r\nb.bmp\r\nc.bmp\r\n");
    test::RawAviOptions clip;
    clip.width = 16, clip.height = 12, clip.frames = 7;
    test::WriteRawAvi(Pict("clip.avi"), clip);
    for (int f = 0; f < kFrames; ++f) {
      // Layer 0: the list in the colour pass, broken on frame 17, which is no keyframe and names
      // no source; layer 1 below it: the clip in the colour pass from frame 5 on, the list in the
      // blade pass.
      tframe& upper = Record(f, 0);
      upper.BladeSource = "blade.bmp";
      upper.MixModes = 0x00020000;
      tframe& lower = Record(f, 1);
      test::SetBlade(lower);
      lower.Point1 = {10, 38};
      lower.Point2 = {50, 36};
      lower.ColorSource = f < 5 ? "" : "clip.avi";
      lower.BladeSource = "three.mot";
      if (f == 17) continue;
      test::SetBlade(upper);
      upper.ColorSource = "three.mot";
    }
    dialogs.fileName = Folder() + "out.bmp";
  }

  // Render Frame of every frame in turn, with `between` run after each frame as the export's
  // message pump would.
  std::vector<Bitmap24> RenderEachFrame(const std::function<void(int)>& between) {
    std::vector<Bitmap24> pictures;
    for (int f = 0; f < kFrames; ++f) {
      host.frame = f;
      RenderFrame(s, host);
      pictures.push_back(s.ShownPicture);
      between(f);
    }
    return pictures;
  }
  // The export of 1-based frames from..to, with `between` run in its message pump after each frame.
  std::vector<Bitmap24> Export(int32_t from, int32_t to, const std::function<void(int)>& between) {
    dialogs.from = from;
    dialogs.to = to;
    RenderingStep step(s, host);
    PumpRunning progress(s, host, between);
    RunExport(ExportKind::Bmp, s, dialogs, step, progress);
    EXPECT_TRUE(step.memoLent);
    EXPECT_EQ(s.SourceRuns, nullptr);
    return step.pictures;
  }
  // The progress window whose pump runs `between` with the frame just written.
  class PumpRunning : public ExportProgress {
   public:
    PumpRunning(EditorSession& s, test::FakeRenderHost& host, std::function<void(int)> between)
        : s_(s), host_(host), between_(std::move(between)) {}
    void Show(int32_t, int32_t) override {}
    bool Pump() override {
      EXPECT_NE(s_.SourceRuns, nullptr);
      between_(host_.frame);
      return false;
    }
    void Hide() override {}

   private:
    EditorSession& s_;
    test::FakeRenderHost& host_;
    std::function<void(int)> between_;
  };

  static void ExpectSame(const std::vector<Bitmap24>& exported, const std::vector<Bitmap24>& rendered) {
    ASSERT_EQ(exported.size(), rendered.size());
    for (size_t f = 0; f < exported.size(); ++f) EXPECT_TRUE(exported[f] == rendered[f]) << "frame " << f;
  }

  FakeDialogs dialogs;
};

TEST_F(ExportSourceRunsTest, TheExportWritesWhatRenderFrameOfEachFrameGives) {
  const ttimeline records = s.Model.Timeline;
  const std::vector<Bitmap24> rendered = RenderEachFrame([](int) {});
  // The sources animate: the list's three pictures, and the clip, differ from frame to frame.
  EXPECT_FALSE(rendered[6] == rendered[7]);
  EXPECT_FALSE(rendered[7] == rendered[8]);
  EXPECT_FALSE(rendered[6] == rendered[9]);
  ASSERT_EQ(s.Model.Timeline, records);
  ExpectSame(Export(1, kFrames, [](int) {}), rendered);

  // Each export starts with a fresh memo: records changed before the next one count, also in
  // its first frames, right after those the last one ended with.
  const std::vector<Bitmap24> firstHalf = Export(1, kFrames / 2, [](int) {});
  ExpectSame(firstHalf, {rendered.begin(), rendered.begin() + kFrames / 2});
  for (int f = 0; f < kFrames / 2 - 1; f += 3) s.Model.Record(f, 1)->BladeSource = "three.mot ";
  const std::vector<Bitmap24> changed = RenderEachFrame([](int) {});
  ExpectSame(Export(kFrames / 2 + 1, kFrames, [](int) {}), {changed.begin() + kFrames / 2, changed.end()});
  EXPECT_FALSE(changed[kFrames / 2] == rendered[kFrames / 2]);
}

// Records changed while the export lets messages run (a paste, which marks the project changed;
// interpolation of a frame the user went back to, which does not) count from then on.
TEST_F(ExportSourceRunsTest, ChangesWhileTheExportRunsAreCounted) {
  const ttimeline records = s.Model.Timeline;
  const auto edits = [this](int frame) {
    if (frame == 12) {
      // A paste breaks the list's run on an earlier frame.
      // (The clipboard is filled by copying frame 3's record with another source, put back after.)
      tframe& three = *s.Model.Record(3, 0);
      const tframe kept = three;
      three.ColorSource = "b.bmp";
      s.LayerClipboard.Copy(s.Model, 3, 0);
      three = kept;
      PasteLayer(s, 6, "0");
    }
    if (frame == 25) {
      // The user goes back to frame 17 and looks at it with keyframe editing: interpolation fills
      // its empty source in from the keyframe before, which joins the list's two runs.
      const int32_t at = host.frame;
      host.frame = 17;
      host.keyframeEditing = true;
      Preview(s, host);
      host.keyframeEditing = false;
      host.frame = at;
      ASSERT_EQ(Record(17, 0).ColorSource, "three.mot");
    }
  };
  const std::vector<Bitmap24> rendered = RenderEachFrame(edits);
  const ttimeline edited = s.Model.Timeline;
  s.Model.Timeline = records;
  const std::vector<Bitmap24> exported = Export(1, kFrames, edits);
  EXPECT_EQ(s.Model.Timeline, edited);
  ExpectSame(exported, rendered);
}

TEST_F(ExportCommandTest, JpegExportTakesTheQualityAndGreyOfItsDialog) {
  dialogs.fileName = Path("shot.jpeg");
  dialogs.to = 2;
  dialogs.quality = 10;
  dialogs.grey = true;
  Run(ExportKind::Jpg);
  EXPECT_EQ(Files(), (std::vector<std::string>{"shot0000.JPG", "shot0001.JPG"}));
  const Bitmap24 back = ReadPictureFile(Path("shot0001.JPG"));
  const Color c = back.pixel(4, 4);
  EXPECT_EQ(ColorR(c), ColorG(c));
  EXPECT_EQ(ColorG(c), ColorB(c));
}

TEST_F(ExportCommandTest, NoExportStartsInsideARenderOrAPlayback) {
  dialogs.to = 2;
  FullFramesChooser chooser;
  struct Case {
    const char* what;
    bool EditorSession::*running;
  } cases[] = {
      {"Preview or Render Frame", &EditorSession::Rendering},
      {"a playback", &EditorSession::Playing},
      {"a playback's last step", &EditorSession::PlaybackLoop},
  };
  for (const Case& c : cases) {
    for (ExportKind kind : {ExportKind::Bmp, ExportKind::Jpg, ExportKind::Avi}) {
      s.*c.running = true;
      Run(kind);
      s.*c.running = false;
      EXPECT_TRUE(dialogs.asked.empty()) << c.what;
      EXPECT_TRUE(step.steps.empty()) << c.what;
      EXPECT_TRUE(Files().empty()) << c.what;
    }
  }
  Run(ExportKind::Bmp);  // once it has ended
  EXPECT_EQ(Files(), (std::vector<std::string>{"clip0000.BMP", "clip0001.BMP"}));
}

TEST_F(ExportCommandTest, AStopTheLoopDidNotTakeIsForgottenWhenTheExportEndsWithAnError) {
  // "Stop" pressed while frame 2 is read, which fails: the loop never takes the request.
  dialogs.to = 3;
  step.stopAt = 1;
  step.unreadable = {1};
  EXPECT_EQ(ErrorText([&] { Run(ExportKind::Bmp); }), "Cannot read frame 2");
  EXPECT_FALSE(s.AbortRequested);  // so the next Preview is not skipped
}

class AviExportCommandTest : public ExportCommandTest {
 protected:
  // Reads the written AVI with the program's own reader.
  struct Written {
    int32_t frames = 0;
    double rate = 0;
    std::vector<Bitmap24> pictures;
  };
  Written Read(const std::string& name) {
    TAVIOlv reader;
    Written w;
    if (reader.Open(Path(name)) != 0) return w;
    w.frames = reader.EndFrame - reader.FirstFrame;
    w.rate = reader.GetFrameRate();
    for (int32_t i = reader.FirstFrame; i < reader.EndFrame; ++i) {
      Bitmap24 b;
      if (reader.GetFrame(i, b)) w.pictures.push_back(b);
    }
    reader.Close();
    return w;
  }
  FullFramesChooser chooser;
};

TEST_F(AviExportCommandTest, FrameRateTextsGiveTheStreamScale) {
  dialogs.to = 2;
  for (auto [text, rate] : {std::pair{"25", 25.0}, {"29.97", 1e6 / 33367}, {"29.97002997003", 1e6 / 33367}}) {
    dialogs.frameRate = text;
    dialogs.fileName = Path("rate.avi");
    s.ShownPicture = step.Frame(0);
    Run(ExportKind::Avi);
    const Written w = Read("rate.avi");
    EXPECT_EQ(w.frames, 2) << text;
    EXPECT_NEAR(w.rate, rate, 1e-9) << text;
  }
}

TEST_F(AviExportCommandTest, FramesAreRoundedUpToTheMultiplesAndKeepThePictureAtTheTopLeft) {
  FakeStep big(s, 721, 577);
  dialogs.to = 2;
  dialogs.fileName = Path("big.avi");
  RunExport(ExportKind::Avi, s, dialogs, big, progress);
  Written w = Read("big.avi");
  ASSERT_EQ(w.pictures.size(), 2u);
  EXPECT_EQ(w.pictures[0].width(), 724);
  EXPECT_EQ(w.pictures[0].height(), 578);
  for (int i = 0; i < 2; ++i) {
    const Bitmap24 frame = big.Frame(i);
    EXPECT_EQ(w.pictures[size_t(i)].pixel(0, 0), frame.pixel(0, 0));
    EXPECT_EQ(w.pictures[size_t(i)].pixel(720, 576), frame.pixel(720, 576));
    EXPECT_EQ(w.pictures[size_t(i)].pixel(721, 577), 0u);  // added: black
    EXPECT_EQ(w.pictures[size_t(i)].pixel(723, 0), 0u);
  }
  // Multiples the size already has change nothing.
  FakeStep exact(s, 720, 576);
  dialogs.widthMultiple = dialogs.heightMultiple = "16";
  dialogs.fileName = Path("exact.avi");
  RunExport(ExportKind::Avi, s, dialogs, exact, progress);
  w = Read("exact.avi");
  ASSERT_EQ(w.pictures.size(), 2u);
  EXPECT_EQ(w.pictures[1], exact.Frame(1));
  // The first frame of the range was loaded for its size, without a render.
  EXPECT_EQ(exact.steps.front(), (std::pair<int32_t, bool>{0, false}));
}

TEST_F(AviExportCommandTest, ResampleOutputWritesFramesOfTheOutputSize) {
  FakeStep full(s, 720, 576);
  dialogs.to = 1;
  dialogs.fileName = Path("small.avi");
  dialogs.beforeProperties = [&] {
    dialogs.resample = true;
    dialogs.outputWidth = "384";
    dialogs.outputHeight = "288";
  };
  s.ShownPicture = full.Frame(0);
  RunExport(ExportKind::Avi, s, dialogs, full, progress);
  const Written w = Read("small.avi");
  ASSERT_EQ(w.pictures.size(), 1u);
  EXPECT_EQ(w.pictures[0].width(), 384);
  EXPECT_EQ(w.pictures[0].height(), 288);
  EXPECT_EQ(w.pictures[0].pixel(200, 150), full.Frame(0).pixel(300, 300));  // flat inside
}

TEST_F(AviExportCommandTest, BadSettingsStopTheExportBeforeAnyFileIsMade) {
  struct Case {
    std::function<void(FakeDialogs&)> set;
    std::string error;
  };
  const Case cases[] = {
      {[](FakeDialogs& d) { d.widthMultiple = "x"; }, "'x' is not a valid integer value"},
      {[](FakeDialogs& d) { d.heightMultiple = "0"; }, "Division by zero"},
      {[](FakeDialogs& d) { d.widthMultiple = "0"; }, "Division by zero"},
      {[](FakeDialogs& d) { d.widthMultiple = "-4"; }, "The width multiple -4 is not valid: it must be 1 or more"},
      {[](FakeDialogs& d) { d.frameRate = "0"; }, "Floating point division by zero"},
      {[](FakeDialogs& d) { d.frameRate = "abc"; }, "'abc' is not a valid floating point value"},
      {[](FakeDialogs& d) { d.frameRate = "-25"; }, "The frame rate -25 is not between 0 and 1000000 frames per second"},
      {[](FakeDialogs& d) { d.frameRate = "2000000"; }, "The frame rate 2000000 is not between 0 and 1000000 frames per second"},
      {[](FakeDialogs& d) { d.frameRate = "0.0001"; },
       "The frame rate 0.0001 is too low: a frame would last more than 2147483647 microseconds"},
      {[](FakeDialogs& d) { d.outputWidth = "wide"; }, "'wide' is not a valid integer value"},  // even unticked
      {[](FakeDialogs& d) {
         d.resample = true;
         d.outputHeight = "0";
       },
       "The output size 8 x 0 is not valid: both must be 1 or more"},
  };
  for (const Case& c : cases) {
    dialogs = FakeDialogs();
    dialogs.fileName = Path("bad.avi");
    dialogs.to = 3;
    dialogs.beforeProperties = [&] { c.set(dialogs); };
    s.ShownPicture = step.Frame(0);
    EXPECT_EQ(ErrorText([&] { Run(ExportKind::Avi); }), c.error);
    EXPECT_TRUE(Files().empty()) << c.error;
    EXPECT_TRUE(progress.shown.empty()) << c.error;
    EXPECT_FALSE(s.Exporting);
  }
}

TEST_F(AviExportCommandTest, AnAviNamedAfterAnotherFileAsksBeforeItReplacesOne) {
  {
    std::ofstream(Path("clip.AVI")) << "old";
  }
  dialogs.to = 1;
  dialogs.replace = false;
  Run(ExportKind::Avi);
  EXPECT_NE(std::find(dialogs.asked.begin(), dialogs.asked.end(), "replace " + Path("clip.AVI")), dialogs.asked.end());
  EXPECT_EQ(std::filesystem::file_size(Path("clip.AVI")), 3u);
  EXPECT_TRUE(progress.shown.empty());

  dialogs.asked.clear();
  dialogs.replace = true;
  Run(ExportKind::Avi);
  EXPECT_EQ(Read("clip.AVI").frames, 1);

  // The chosen name itself was asked about by the save dialog already.
  dialogs.asked.clear();
  dialogs.fileName = Path("clip.AVI");
  Run(ExportKind::Avi);
  for (const std::string& q : dialogs.asked) EXPECT_EQ(q.rfind("replace", 0), std::string::npos);
}

TEST_F(AviExportCommandTest, CancelInTheChooserEndsQuietlyAndAFailedOpenIsReported) {
  {
    FullFramesChooser cancel(false);
    dialogs.to = 2;
    Run(ExportKind::Avi);
    EXPECT_TRUE(Files().empty());
    EXPECT_TRUE(progress.shown.empty());
  }
  dialogs.fileName = Path("no/such/folder/x.avi");
  const std::string error = ErrorText([&] { Run(ExportKind::Avi); });
  EXPECT_EQ(error.rfind("Cannot create file " + Path("no/such/folder/x.avi"), 0), 0u) << error;
  EXPECT_TRUE(progress.shown.empty());
}

TEST_F(AviExportCommandTest, AFirstFrameThatCannotBeReadMakesNoFile) {
  step.unreadable = {2};
  dialogs.from = 3;
  dialogs.to = 4;
  EXPECT_EQ(ErrorText([&] { Run(ExportKind::Avi); }), "Cannot read frame 3");
  EXPECT_TRUE(Files().empty());
}

TEST_F(AviExportCommandTest, AStopAfterTheSecondFrameLeavesAnAviOfTwoFramesThatReadsCompletely) {
  dialogs.to = 5;
  progress.stopAfter = 2;
  Run(ExportKind::Avi);
  const Written w = Read("clip.AVI");
  EXPECT_EQ(w.frames, 2);
  ASSERT_EQ(w.pictures.size(), 2u);
  EXPECT_EQ(w.pictures[1], step.Frame(1));
  // A range without frames makes no file.
  std::filesystem::remove(Path("clip.AVI"));
  dialogs.from = 4;
  dialogs.to = 2;
  Run(ExportKind::Avi);
  EXPECT_TRUE(Files().empty());
  EXPECT_EQ(progress.hides, 2);
}

}  // namespace
}  // namespace qv
