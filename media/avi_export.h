#pragma once
// The AVI side of the export: the stream scale from the frame rate, the frame size rounded up
// to the codec-friendly multiples, the picture fitted into that size, and the writer that puts
// every exported frame into the AVI file (resampled to the output size when asked).
#include <cstdint>
#include <memory>
#include <optional>

#include "base/bitmap24.h"
#include "media/avi_writer.h"
#include "media/export_loop.h"
#include "media/resample.h"

namespace qv {

// The frame duration in microseconds at the stream's fixed rate of 1000000:
// Round(1 / fps x 1000000), ties to even (25 gives 40000, 29.97 gives 33367). A rate of 0 raises
// "Floating point division by zero"; a rate below 0 or above 1000000, and one so low that the
// duration does not fit in 32 bits, are refused with an error that says so.
int32_t AviScaleForFrameRate(long double fps);

// `size` rounded up to a multiple of `multiple` (721 with 4 gives 724). A multiple of 0 raises
// "Division by zero", a negative one is refused; `what` names the multiple in that message.
// Raises too when the result is larger than a picture can be.
int32_t RoundUpToMultiple(int32_t size, int32_t multiple, const char* what);

// `picture` in a frame of width x height: it stays at the top left, loses its right and bottom
// parts where it is larger and gains black columns and rows where it is smaller.
void CropOrPad(const Bitmap24& picture, int width, int height, Bitmap24& out);

// Writes each exported frame to an open AVI writer: the picture fitted into the frame size
// (CropOrPad) and, when an output size is given that differs from it, resampled into it with
// the Lanczos3 filter. The fitting and resampling pictures are made once per export.
class AviExportWriter : public ExportWriter {
 public:
  // `avi` is open with frames of the output size (or of the frame size when there is none).
  AviExportWriter(std::unique_ptr<TAVICompressor> avi, int frameWidth, int frameHeight,
                  std::optional<std::pair<int, int>> outputSize);
  void Write(int32_t index, const Bitmap24& picture) override;
  // Completes the file; raises the writer's reason when that fails.
  void Close() override;

 private:
  std::unique_ptr<TAVICompressor> avi_;
  int frameWidth_, frameHeight_;
  std::unique_ptr<Lanczos3Resampler> resampler_;
  Bitmap24 fitted_;
  Bitmap24 resampled_;
};

}  // namespace qv
