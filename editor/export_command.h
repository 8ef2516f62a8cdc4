#pragma once
// The three exports of the Export menu (BMPs, JPGs, AVI): the questions in their order, the
// range held to the frames that exist, the AVI settings converted and checked one field at a
// time, and the frame loop (media/export_loop.h). The windows are reached through ExportDialogs
// and the loop's interfaces, so the whole command runs in tests without a window.
#include <cstdint>
#include <optional>
#include <string>

#include "media/export_loop.h"

namespace qv {

class EditorSession;

enum class ExportKind { Bmp, Jpg, Avi };

// What the export asks of the windows, in the order it asks.
class ExportDialogs {
 public:
  virtual ~ExportDialogs() = default;
  // "Image properties": "Output width" and "Output height" set to the picture's size and
  // "Resample output" unticked (the AVI export does this first of all).
  virtual void PresetOutputSize(int32_t width, int32_t height) = 0;
  // "Set JPEG Quality", modal; true on OK. Then its quality (1..100) and "Grayscale".
  virtual bool AskJpegQuality() = 0;
  virtual int32_t JpegQuality() const = 0;
  virtual bool JpegGrayscale() const = 0;
  // The range dialog: true on OK, with the typed 1-based numbers; a text that is not a whole
  // number raises the conversion error.
  virtual bool AskFrameRange(int32_t& from, int32_t& to) = 0;
  // "Image properties", modal; true on OK. Then its fields as typed.
  virtual bool AskImageProperties() = 0;
  virtual std::string WidthMultipleText() const = 0;
  virtual std::string HeightMultipleText() const = 0;
  virtual std::string FrameRateText() const = 0;
  virtual std::string OutputWidthText() const = 0;
  virtual std::string OutputHeightText() const = 0;
  virtual bool ResampleOutput() const = 0;
  // The export's save dialog (it asks itself before the chosen file is replaced); nothing when
  // cancelled.
  virtual std::optional<std::string> AskFileName() = 0;
  // Asked before the AVI file named after the chosen one replaces an existing file.
  virtual bool ConfirmReplace(const std::string& path) = 0;
  // "Auto preview" unticked, so that the frame change runs no preview.
  virtual void UntickAutoPreview() = 0;
  // While the frames are written (true) the commands that would change the project or start
  // another export are disabled; false enables them again.
  virtual void ExportRunning(bool running) = 0;
};

// Runs one export; nothing happens while Preview, Render Frame or a playback runs (the export
// was chosen from inside their message pump). An error (a conversion error, a refused setting,
// a file that cannot be written, a frame that cannot be read) is raised; what was written
// before it stays whole.
// session.Exporting is set from the last question on until the export ends;
// session.AbortRequested is cleared then, so a "Stop" pressed while nothing was exporting does
// not end this export, and again when the export ends, however it ends, so a "Stop" the loop
// did not take does not skip the next Preview.
void RunExport(ExportKind kind, EditorSession& session, ExportDialogs& dialogs, ExportFrameStep& step,
               ExportProgress& progress);

}  // namespace qv
