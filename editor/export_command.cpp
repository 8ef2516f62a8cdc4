#include "editor/export_command.h"

#include <algorithm>
#include <filesystem>
#include <memory>

#include "base/error.h"
#include "base/numbers.h"
#include "editor/playback.h"
#include "editor/session.h"
#include "media/avi_export.h"
#include "media/avi_writer.h"
#include "media/export_names.h"

namespace qv {

namespace {

// Marks the export as running from the first change it makes until it ends, however it ends.
// A stop asked for before it started is forgotten; one asked for from here on (also while the
// compressor chooser is open) ends it after its first frame. While it runs, the session counts
// the runs of list and clip sources in a memo of this export's own, so that going forward frame
// by frame each run is walked once, not back from every frame.
class RunningExport {
 public:
  RunningExport(EditorSession& s, ExportDialogs& dialogs) : s_(s), dialogs_(dialogs), lent_(s.SourceRuns) {
    s_.AbortRequested = false;
    s_.Exporting = true;
    s_.SourceRuns = &runs_;
    dialogs_.ExportRunning(true);
  }
  ~RunningExport() {
    // A stop that came too late to end the loop (an error ended it) must not skip the next
    // Preview.
    s_.AbortRequested = false;
    s_.Exporting = false;
    s_.SourceRuns = lent_;
    dialogs_.ExportRunning(false);
  }
  RunningExport(const RunningExport&) = delete;
  RunningExport& operator=(const RunningExport&) = delete;

 private:
  EditorSession& s_;
  ExportDialogs& dialogs_;
  SourceRunMemo runs_;
  SourceRunMemo* lent_;  // what the session held before
};

// The writer of a range without frames: the loop never calls it.
class NoFramesWriter : public ExportWriter {
 public:
  void Write(int32_t, const Bitmap24&) override {}
  void Close() override {}
};

bool ExportTargetExists(const std::string& path) {
  std::error_code error;
  return std::filesystem::exists(std::filesystem::path(path), error);
}

// The AVI file's settings, read and checked one field at a time in the order they are needed,
// and the writer opened with them; nothing when the user declines (the replace question, the
// compressor chooser's Cancel). Nothing is written before every field has passed.
std::unique_ptr<ExportWriter> OpenAviExport(const std::string& chosen, int32_t firstFrame,
                                           ExportDialogs& dialogs, ExportFrameStep& step) {
  const std::string name = AviExportName(chosen);
  if (name != chosen && ExportTargetExists(name) && !dialogs.ConfirmReplace(name)) return nullptr;
  const int32_t widthMultiple = StrToInt(dialogs.WidthMultipleText());
  const int32_t heightMultiple = StrToInt(dialogs.HeightMultipleText());
  // "Bits/pixel" changes nothing: every frame is rendered and written with 24 bits per pixel.
  TAVIOptions options;
  InitAVIOptions(options);
  options.Scale = AviScaleForFrameRate(StrToFloat(dialogs.FrameRateText()));
  // The first frame gives the frame size (it is loaded, not rendered).
  if (step.ShowFrame(firstFrame, false) != FrameShown::Shown) Raise(CannotReadFrameText(firstFrame));
  const int32_t outputWidth = StrToInt(dialogs.OutputWidthText());
  const int32_t outputHeight = StrToInt(dialogs.OutputHeightText());
  const Bitmap24& picture = step.Picture();
  const int32_t width = RoundUpToMultiple(picture.width(), widthMultiple, "width multiple");
  const int32_t height = RoundUpToMultiple(picture.height(), heightMultiple, "height multiple");
  const bool resample = dialogs.ResampleOutput();
  if (resample && (outputWidth < 1 || outputHeight < 1))
    Raise("The output size " + IntToStr(outputWidth) + " x " + IntToStr(outputHeight) +
          " is not valid: both must be 1 or more");
  if (resample) Bitmap24::CheckSize(outputWidth, outputHeight);
  options.Width = resample ? outputWidth : width;
  options.Height = resample ? outputHeight : height;

  auto avi = std::make_unique<TAVICompressor>();
  const int32_t opened = avi->Open(name, options);
  if (opened == kAviCancelled) return nullptr;
  if (opened != 0) Raise(avi->LastError());
  std::optional<std::pair<int, int>> output;
  if (resample) output = std::pair{int(outputWidth), int(outputHeight)};
  return std::make_unique<AviExportWriter>(std::move(avi), width, height, output);
}

}  // namespace

void RunExport(ExportKind kind, EditorSession& s, ExportDialogs& dialogs, ExportFrameStep& step,
               ExportProgress& progress) {
  // Inside a render's or a playback's message pump the export would move the frames under it,
  // and its own renders would be refused.
  if (s.Rendering || PlaybackRunning(s)) return;
  if (kind == ExportKind::Avi) {
    const Bitmap24& shown = step.Picture();
    dialogs.PresetOutputSize(shown.width(), shown.height());
  }
  if (s.Model.FrameCount < 1) return;
  if (kind == ExportKind::Jpg && !dialogs.AskJpegQuality()) return;
  int32_t from = 0, to = 0;
  if (!dialogs.AskFrameRange(from, to)) return;
  if (kind == ExportKind::Avi && !dialogs.AskImageProperties()) return;
  const std::optional<std::string> chosen = dialogs.AskFileName();
  if (!chosen) return;

  // Only frames that exist are exported; a range that ends before it starts writes nothing.
  const int32_t first = int32_t(std::max<int64_t>(from, 1) - 1);
  const int32_t last = int32_t(std::min<int64_t>(to, s.Model.FrameCount) - 1);

  RunningExport running(s, dialogs);
  dialogs.UntickAutoPreview();
  std::unique_ptr<ExportWriter> writer;
  switch (kind) {
    case ExportKind::Bmp:
      writer = std::make_unique<PictureSequenceWriter>(*chosen, PictureSequenceWriter::Format::Bmp);
      break;
    case ExportKind::Jpg:
      writer = std::make_unique<PictureSequenceWriter>(*chosen, PictureSequenceWriter::Format::Jpg,
                                                       dialogs.JpegQuality(), dialogs.JpegGrayscale());
      break;
    case ExportKind::Avi:
      // No file for a range without frames.
      writer = last < first ? std::make_unique<NoFramesWriter>() : OpenAviExport(*chosen, first, dialogs, step);
      if (!writer) return;
      break;
  }
  RunExportLoop(first, last, step, *writer, progress);
}

}  // namespace qv
