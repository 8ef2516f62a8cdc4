#pragma once
// TDavi: the time-based frame reader as a component with its own state (the main window's clip
// reader for effect clips). Same reading as the avidshow routines; frame Position is the picture
// at Position / Fps seconds.
#include <cstdint>
#include <string>

#include "base/bitmap24.h"
#include "media/video_file.h"

namespace qv {

class TDavi {
 public:
  TDavi() = default;
  ~TDavi() { Close(); }
  TDavi(const TDavi&) = delete;
  TDavi& operator=(const TDavi&) = delete;

  std::string FileName;  // the clip Open opens; setting it only stores it
  int32_t Position = 0;  // the 0-based frame the next Readframe reads; setting it only stores it

  const Bitmap24& Bitmap() const { return bitmap_; }  // the last frame read
  double Duration() const { return duration_; }
  double Fps() const { return fps_; }
  int32_t Width() const { return width_; }
  int32_t Height() const { return height_; }
  bool Opened() const { return opened_; }
  // Frames of the open clip (see MediaFrameCount); 0 when none is open.
  int32_t FrameCount() const;
  // Why the last Open failed; empty after a successful one.
  const std::string& LastError() const { return last_error_; }

  // Opens FileName. A failed Open leaves Opened false and Fps, Duration, Width, Height 0. Either
  // way Bitmap is emptied: it never shows a frame of the clip opened before.
  void Open();
  void Close();
  // Reads frame Position into Bitmap; returns whether it did. When not (nothing open, Position
  // outside the clip), Bitmap keeps what it held.
  bool Readframe();

 private:
  VideoFile video_;
  Bitmap24 bitmap_;
  double duration_ = 0;
  double fps_ = 0;
  int32_t width_ = 0;
  int32_t height_ = 0;
  bool opened_ = false;
  std::string last_error_;
};

}  // namespace qv
