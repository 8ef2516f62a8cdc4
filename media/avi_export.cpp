/*
 * Checks and converts the export's rate and frame size, and hands pictures to the compressor.
 * Write fits a picture to the frame size, then resamples it to the output size, and skips either
 * step when it is not needed. A pointer moves from the caller's picture to the member bitmaps, so
 * an unchanged picture is passed on without a copy. Compressor failures are raised with its last
 * error text.
 */
#include "media/avi_export.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "base/error.h"
#include "base/numbers.h"
#include "base/rounding.h"

namespace qv {

int32_t AviScaleForFrameRate(long double fps) {
  // Dividing first makes a rate of 0 raise the division error; the range test below would let 0
  // through.
  const long double duration = FDivChecked(1.0L, fps) * 1000000.0L;
  if (fps < 0 || fps > 1000000.0L)
    Raise("The frame rate " + FloatToStr(fps) + " is not between 0 and 1000000 frames per second");
  // 0.0005 frames per second gives 2000000000 and passes; 0.0004 gives 2500000000 and is refused.
  if (duration > std::numeric_limits<int32_t>::max())
    Raise("The frame rate " + FloatToStr(fps) + " is too low: a frame would last more than " +
          IntToStr(std::numeric_limits<int32_t>::max()) + " microseconds");
  return Round32(duration);
}

int32_t RoundUpToMultiple(int32_t size, int32_t multiple, const char* what) {
  const int64_t rest = ModChecked(size, multiple);
  if (multiple < 0)
    Raise(std::string("The ") + what + " " + IntToStr(multiple) + " is not valid: it must be 1 or more");
  // The sum is taken in 64 bits so that a size near the 32-bit limit reaches the check below
  // without overflowing.
  const int64_t rounded = rest == 0 ? int64_t(size) : int64_t(size) + multiple - rest;
  if (rounded > Bitmap24::kMaxSide)
    Raise("A frame side of " + IntToStr(rounded) + " pixels is too large");
  return int32_t(rounded);
}

void CropOrPad(const Bitmap24& picture, int width, int height, Bitmap24& out) {
  if (out.width() != width || out.height() != height)
    out.setSize(width, height);
  const int w = std::min(picture.width(), width);
  const int h = std::min(picture.height(), height);
  const size_t kept = size_t(std::max(w, 0)) * 3;
  const size_t rowBytes = size_t(std::max(width, 0)) * 3;
  for (int y = 0; y < height; ++y) {
    uint8_t* row = out.row(y);
    if (y < h) {
      std::memcpy(row, picture.row(y), kept);
      // The bitmap may still hold an earlier picture, so the rest of the row must be cleared: 2
      // pixels kept in a width of 4 leave bytes 6 to 11 to zero.
      std::memset(row + kept, 0, rowBytes - kept);
    } else {
      std::memset(row, 0, rowBytes);
    }
  }
}

AviExportWriter::AviExportWriter(std::unique_ptr<TAVICompressor> avi, int frameWidth, int frameHeight,
                                 std::optional<std::pair<int, int>> outputSize)
    : avi_(std::move(avi)), frameWidth_(frameWidth), frameHeight_(frameHeight) {
  // The resampler exists only when the sizes differ; Write takes its presence as the signal to
  // resample.
  if (outputSize && (outputSize->first != frameWidth || outputSize->second != frameHeight))
    resampler_ = std::make_unique<Lanczos3Resampler>(frameWidth, frameHeight, outputSize->first,
                                                     outputSize->second);
}

void AviExportWriter::Write(int32_t, const Bitmap24& picture) {
  const Bitmap24* frame = &picture;
  if (picture.width() != frameWidth_ || picture.height() != frameHeight_) {
    CropOrPad(picture, frameWidth_, frameHeight_, fitted_);
    frame = &fitted_;
  }
  if (resampler_) {
    resampler_->Resample(*frame, resampled_);
    frame = &resampled_;
  }
  if (avi_->WriteFrame(*frame) != 0) Raise(avi_->LastError());
}

void AviExportWriter::Close() {
  if (avi_->Close() != 0) Raise(avi_->LastError());
}

}  // namespace qv
