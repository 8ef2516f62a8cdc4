#pragma once
// The loop that exports a range of frames: for every frame the frame is shown as the editor
// shows it (slider moved, frame change, Render Frame), its picture is written, pending messages
// run, and a request to stop ends the loop after that frame. The loop knows neither windows nor
// file formats: it runs over the three interfaces below, which the main window implements (and
// tests fake).
#include <cstdint>
#include <string>

#include "base/bitmap24.h"

namespace qv {

// What showing a frame for the export gave.
enum class FrameShown {
  Shown,       // the frame's picture, rendered when asked
  Unreadable,  // the frame's picture could not be read (the shown picture is the one before)
  Overtaken,   // events run during Render Frame showed another frame: the picture is not this
               // frame's render (showing the frame again may succeed)
};

// One frame of the export as the editor shows it.
class ExportFrameStep {
 public:
  virtual ~ExportFrameStep() = default;
  // Moves the frame slider to `index` (kept in its range), runs the frame change and, when
  // `render` is set, Render Frame.
  virtual FrameShown ShowFrame(int32_t index, bool render) = 0;
  // The picture the frame left to write (the shown picture).
  virtual const Bitmap24& Picture() const = 0;
};

// The progress window and the message pump.
class ExportProgress {
 public:
  virtual ~ExportProgress() = default;
  // The progress window over the 0-based frames first..last (not modal).
  virtual void Show(int32_t first, int32_t last) = 0;
  // Lets pending messages run. True when "Stop" or "Abort" asked the export to end; the request
  // is taken (cleared) by this call.
  virtual bool Pump() = 0;
  virtual void Hide() = 0;
};

// Where the pictures go.
class ExportWriter {
 public:
  virtual ~ExportWriter() = default;
  // Writes the picture of 0-based frame `index`; raises when it cannot.
  virtual void Write(int32_t index, const Bitmap24& picture) = 0;
  // Completes the output (an AVI file gets its index); raises when that fails. Called once, also
  // when the loop stops early or with an error, so what was written stays usable.
  virtual void Close() = 0;
};

// "Cannot read frame %d", with the 1-based frame number.
std::string CannotReadFrameText(int32_t index);
// The error of a frame whose render was overtaken every time it was shown, 1-based.
std::string FrameNotRenderedText(int32_t index);

// How often the loop shows a frame whose render was overtaken before it gives up.
inline constexpr int kFrameRenderAttempts = 3;

// The export of frames first..last (0-based; nothing when last < first). The progress window is
// shown before the first frame and hidden at the end. An error stops the loop where it is raised:
// the writer is closed (what was written stays whole), the progress window hidden, and the error
// passed on. A frame whose picture cannot be read stops the export with CannotReadFrameText
// before anything is written for it; one whose render is overtaken is shown again, up to
// kFrameRenderAttempts times in all, and then stops the export with FrameNotRenderedText. Only
// a frame shown and rendered to the end is written.
void RunExportLoop(int32_t first, int32_t last, ExportFrameStep& step, ExportWriter& writer,
                   ExportProgress& progress);

// Numbered BMP or JPG pictures named after the chosen file (see export_names.h), each written
// through a temporary file that replaces the target only when complete.
class PictureSequenceWriter : public ExportWriter {
 public:
  enum class Format { Bmp, Jpg };
  PictureSequenceWriter(std::string chosenName, Format format, int quality = 97, bool grayscale = false);
  void Write(int32_t index, const Bitmap24& picture) override;
  void Close() override {}

 private:
  std::string chosen_;
  Format format_;
  int quality_;
  bool grayscale_;
};

}  // namespace qv
