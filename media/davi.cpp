/*
 * Open caches the clip's figures and sets opened_ last, so an Error raised on the way leaves zeros
 * and a message, and FrameCount and Readframe answer 0 and false.
 */
#include "media/davi.h"

#include "base/error.h"

namespace qv {

void TDavi::Open() {
  Close();
  bitmap_ = Bitmap24();
  duration_ = 0;
  fps_ = 0;
  width_ = 0;
  height_ = 0;
  last_error_.clear();
  try {
    video_.Open(FileName);
  } catch (const Error& e) {
    last_error_ = e.what();
    return;
  }
  fps_ = video_.Fps();
  width_ = video_.Width();
  height_ = video_.Height();
  duration_ = video_.DurationSeconds();
  opened_ = true;
}

void TDavi::Close() {
  video_.Close();
  opened_ = false;
}

int32_t TDavi::FrameCount() const { return opened_ ? ClampToInt32(video_.FrameCount()) : 0; }

bool TDavi::Readframe() {
  // Written as a negation so that a NaN rate is refused too.
  if (!opened_ || !(fps_ > 0)) return false;
  return video_.ReadFrame(Position, bitmap_);
}

}  // namespace qv
