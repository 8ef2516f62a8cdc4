// The frame change at 1920x1080: what every step, key and playback frame runs. One frame change
// of the real main window (offscreen) over a project of BMP picture entries with three layers,
// with the automatic Preview off and on, against the frame's load alone (the same picture read
// into the shown picture through the same routine) and a plain copy of the frame.
//
// The frames are three different BMP files visited in turn, so every load reads a file that is
// in the page cache, as stepping through a clip does.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>
#include <chrono>
#include <cstdlib>
#include <memory>

#include "base/bmp_file.h"
#include "editor/ui/application.h"
#include "frame_bench.h"

namespace {

struct Editor {
  QTemporaryDir dir;
  std::unique_ptr<qv::Application> app;
  qv::TForm1* f = nullptr;

  Editor() {
    const std::string folder = dir.path().toStdString() + "/";
    app = std::make_unique<qv::Application>(folder, QStringList{});
    f = app->Form1.get();
    qv::EditorSession& s = f->S;
    for (int i = 0; i < 3; ++i) {
      const std::string name = folder + "frame" + std::to_string(i) + ".bmp";
      qv::WriteBmpFile(name, qvbench::Noise(uint32_t(i + 1)));
      s.Model.FrameList.push_back(name);
    }
    s.Model.SetFrameCount(3);
    f->SetLayerCount(3);
    for (int frame = 0; frame < 3; ++frame)
      for (int layer = 0; layer < 3; ++layer) {
        qv::tframe& r = *s.Model.Record(frame, layer);
        r.Point1 = {400 + 100 * layer, 300 + frame};
        r.Point2 = {900 + 100 * layer, 700};
        r.Width1 = 6;
        r.Width2 = 9;
        r.Lightness = 20;
        r.Blur1 = 30;
        r.Roundness1 = 5;
        r.Blur2 = 5;
        r.Roundness2 = 5;
        r.Color1 = qv::MakeColor(0, 255, 0);
        r.MixModes = 0x00010000;
      }
    f->Bottom->TrackBar1->SetMax(2);
    f->Bottom->Edit4->SetText("1");
    f->show();
    QCoreApplication::processEvents();
  }
};

Editor& TheEditor() {
  static int argc = 1;
  static char name[] = "bench_frame_change";
  static char* argv[] = {name, nullptr};
  static QApplication* qt = [] {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    return new QApplication(argc, argv);
  }();
  (void)qt;
  static Editor editor;
  return editor;
}

// Times `step` on the frames in turn (the slider is moved from code first, which runs nothing).
template <class Step>
void TimeOnEachFrame(benchmark::State& state, Editor& e, Step step) {
  int frame = 0;
  double total = 0;
  for (auto _ : state) {
    e.f->Bottom->TrackBar1->SetPosition(frame = (frame + 1) % 3);
    const auto t0 = std::chrono::steady_clock::now();
    step();
    total += qvbench::MsSince(t0);
  }
  const double ms = total / double(state.iterations());
  state.counters["ms_per_change"] = ms;
  state.counters["x_frame_copy"] = ms / qvbench::CopyMs();
}

// The frame's picture read into the shown picture, as the frame change's own load does it.
void BM_FrameLoadAlone(benchmark::State& state) {
  Editor& e = TheEditor();
  TimeOnEachFrame(state, e, [&e] { e.f->LoadCurrentFrameImage(); });
}

// The whole frame change; the argument says whether "Auto preview" is ticked.
void BM_FrameChange(benchmark::State& state) {
  Editor& e = TheEditor();
  e.f->Effect->CheckBox1->SetChecked(state.range(0) != 0);
  TimeOnEachFrame(state, e, [&e] { e.f->TrackBar1Change(); });
}

}  // namespace

BENCHMARK(qvbench::BM_FrameCopy)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameLoadAlone)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FrameChange)->Arg(0)->Arg(1)->ArgName("auto_preview")->Unit(benchmark::kMillisecond)->UseRealTime();
