// Playback speed: ">" on the real main window (offscreen) plays 100 frames of an MJPEG AVI
// through the real frame change, with "Auto preview" off, at 720x576 and at 1920x1080. Beside
// it, the AVI reader's own decode rate over the same frames (read in order into the frame
// bitmap, as the frame change reads them), so the ratio shows what playback adds: the frame's
// copy into the shown picture, the rest of the frame change, one repaint a frame and the message
// pump. (Without an automatic render the double-buffer image shows the picture itself.)
//
// Figures: frames_per_s of playback and decode_frames_per_s of the reader (medians of the
// repetitions, the two timed side by side in each) and x_decode_rate, their ratio. Target: 25
// frames per second or more at 1920x1080, and at least 0.8 of the decode rate.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "base/error.h"
#include "editor/ui/application.h"
#include "frame_bench.h"
#include "media/frame_source.h"

// The test fixtures write the clips; compiled in here since benchmarks link no test code.
#include "../tests/media/avi_fixture.cpp"

extern "C" {
#include <libavutil/log.h>
}

namespace {

constexpr int kFrames = 100;

struct ClipSize {
  const char* name;
  int width, height;
};
constexpr ClipSize kSizes[] = {{"720x576", 720, 576}, {"1920x1080", 1920, 1080}};

QApplication& Qt() {
  static int argc = 1;
  static char name[] = "bench_playback";
  static char* argv[] = {name, nullptr};
  static QApplication* app = [] {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    return new QApplication(argc, argv);
  }();
  return *app;
}

// A main window whose frame list holds every frame of one clip, opened through the AVI reader.
struct Editor {
  qv::test::TempDir dir;
  std::unique_ptr<qv::Application> app;
  qv::TForm1* f = nullptr;

  explicit Editor(const ClipSize& size) {
    Qt();
    av_log_set_level(AV_LOG_ERROR);
    const std::string clip = dir.File(std::string("clip_") + size.name + ".avi");
    qv::test::EncodedVideoOptions o;
    o.encoder = "mjpeg";
    o.width = size.width;
    o.height = size.height;
    o.frames = kFrames;
    o.textured = true;
    std::string why;
    if (!qv::test::WriteEncodedVideo(clip, o, &why)) qv::Raise(why);

    app = std::make_unique<qv::Application>(dir.path() + "/", QStringList{});
    f = app->Form1.get();
    qv::EditorSession& s = f->S;
    for (int i = 1; i <= kFrames; ++i) s.Model.FrameList.push_back(clip + "/" + std::to_string(i));
    s.Model.SetFrameCount(kFrames);
    f->SetLayerCount(1);
    f->Bottom->TrackBar1->SetMax(kFrames - 1);
    f->Effect->CheckBox1->SetChecked(false);  // no automatic Preview
    f->show();
    f->TrackBar1Change();  // opens the clip
    QCoreApplication::processEvents();
  }
};

std::unique_ptr<Editor> editors[2];

Editor& TheEditor(int which) {
  if (!editors[which]) editors[which] = std::make_unique<Editor>(kSizes[which]);
  return *editors[which];
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// Frames per second of the reader alone: every frame in order into the frame bitmap.
double DecodeRate(Editor& e) {
  qv::EditorSession& s = e.f->S;
  qv::FrameSource* reader = s.FrameSourceFor(0);
  const auto t0 = std::chrono::steady_clock::now();
  for (int n = 0; n < kFrames; ++n)
    if (!reader->ReadFrame(n, s.FrameBitmap)) qv::Raise("frame missing");
  return kFrames / (qvbench::MsSince(t0) / 1000.0);
}

// One press of ">" from the first frame: 100 frame changes (the last step shows the last frame
// once more), then the picture is shown again. Each iteration times a pass of the reader alone
// beside it, so both see the same load of a shared machine; the ratio is of the two medians.
void BM_Playback(benchmark::State& state) {
  const int which = int(state.range(0));
  state.SetLabel(kSizes[which].name);
  Editor& e = TheEditor(which);
  int changes = 0;
  e.f->Hooks.FrameManagerFollow = [&changes](const std::string&, int32_t) { ++changes; };
  std::vector<double> rates, decodeRates;
  for (auto _ : state) {
    decodeRates.push_back(DecodeRate(e));
    e.f->Bottom->TrackBar1->SetPosition(0);
    changes = 0;
    const auto t0 = std::chrono::steady_clock::now();
    e.f->SpeedButton17Click();
    const double ms = qvbench::MsSince(t0);
    if (changes != kFrames) state.SkipWithError("not every frame was shown");
    rates.push_back(changes / (ms / 1000.0));
  }
  e.f->Hooks.FrameManagerFollow = nullptr;
  const double fps = Median(rates), decodeFps = Median(decodeRates);
  state.counters["frames_per_s"] = fps;
  state.counters["decode_frames_per_s"] = decodeFps;
  state.counters["x_decode_rate"] = fps / decodeFps;
}

}  // namespace

// The editors go while Qt is whole: at exit its own globals may already be gone.
int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  for (auto& e : editors) e.reset();
  return 0;
}

BENCHMARK(BM_Playback)->Arg(0)->Arg(1)->ArgName("size")->Iterations(9)->Unit(benchmark::kMillisecond)->UseRealTime();
