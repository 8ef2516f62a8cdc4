/*
 * Drives an export: for each frame RunExportLoop has the step render it, hands the picture to the
 * writer and lets the progress display say whether to stop. Once the loop has begun, the writer is
 * closed before the progress is hidden, also when an error is passed on. PictureSequenceWriter is
 * a writer that makes one numbered BMP or JPEG file per picture.
 */
#include "media/export_loop.h"

#include "base/bmp_file.h"
#include "base/error.h"
#include "base/jpeg_file.h"
#include "base/numbers.h"
#include "media/export_names.h"

namespace qv {

std::string CannotReadFrameText(int32_t index) {
  // Messages count from 1; widening first keeps the addition from overflowing at the largest
  // int32_t.
  return FormatMessage("Cannot read frame %d", {IntToStr(int64_t(index) + 1)});
}

std::string FrameNotRenderedText(int32_t index) {
  return FormatMessage("Frame %d could not be rendered: another frame was shown while it was drawn",
                       {IntToStr(int64_t(index) + 1)});
}

namespace {

// Frame `index` shown and rendered to its end, or the error that says why it was not.
void ShowRenderedFrame(ExportFrameStep& step, int32_t index) {
  // This call is the first attempt, so the loop counts from 1.
  FrameShown shown = step.ShowFrame(index, true);
  for (int attempt = 1; shown == FrameShown::Overtaken && attempt < kFrameRenderAttempts; ++attempt)
    shown = step.ShowFrame(index, true);
  if (shown == FrameShown::Unreadable) Raise(CannotReadFrameText(index));
  if (shown == FrameShown::Overtaken) Raise(FrameNotRenderedText(index));
}

}  // namespace

void RunExportLoop(int32_t first, int32_t last, ExportFrameStep& step, ExportWriter& writer,
                   ExportProgress& progress) {
  progress.Show(first, last);
  try {
    // A 64-bit counter can pass last even when that is 2147483647, where a 32-bit one would
    // overflow.
    for (int64_t i = first; i <= last; ++i) {
      const int32_t index = int32_t(i);
      ShowRenderedFrame(step, index);
      writer.Write(index, step.Picture());
      // Asked after the write, so a stop keeps the current frame.
      if (progress.Pump()) break;
    }
  } catch (...) {
    // The error that stopped the loop is the one to show; a failing close adds nothing to it.
    try {
      writer.Close();
    } catch (...) {
    }
    progress.Hide();
    throw;
  }
  try {
    writer.Close();
  } catch (...) {
    progress.Hide();
    throw;
  }
  progress.Hide();
}

PictureSequenceWriter::PictureSequenceWriter(std::string chosenName, Format format, int quality, bool grayscale)
    : chosen_(std::move(chosenName)), format_(format), quality_(quality), grayscale_(grayscale) {}

void PictureSequenceWriter::Write(int32_t index, const Bitmap24& picture) {
  if (format_ == Format::Bmp)
    WriteBmpFile(NumberedPictureName(chosen_, index, ".BMP"), picture);
  else
    WriteJpegFile(NumberedPictureName(chosen_, index, ".JPG"), picture, quality_, grayscale_);
}

}  // namespace qv
