#pragma once
// A video as the readers present it: a video file, or an AviSynth script of the one supported
// form that names a video file and may give it another frame rate.
//
// Frame n is the picture at n / Fps() seconds. Without a rate from a script that is frame n of
// the video itself (for AVI files: sample n); with one, it is the source frame showing at that
// time (a 25 fps clip presented at 12.5 fps gives source frames 0, 2, 4, ...).
#include <cstdint>
#include <optional>
#include <string>

#include "base/bitmap24.h"
#include "base/rounding.h"
#include "media/video_source.h"

namespace qv {

class VideoFile {
 public:
  // Opens a video or a script (by the ".avs" extension). Raises qv::Error with the reason; a
  // failed Open leaves the file closed. `avi_header`: the file's AVI headers when the caller has
  // read them already (not used for a script, which names another file).
  void Open(const std::string& path, const AviHeaderResult* avi_header = nullptr);
  void Close();
  bool IsOpen() const { return source_.IsOpen(); }

  bool IsScript() const { return is_script_; }
  double Fps() const;
  double DurationSeconds() const { return source_.DurationSeconds(); }
  // The number of presented frames (see FrameCountFromDuration for containers without a count).
  int64_t FrameCount() const;
  int Width() const { return source_.Width(); }
  int Height() const { return source_.Height(); }
  uint32_t CodecTag() const { return source_.CodecTag(); }
  const VideoSource& source() const { return source_; }

  // Reads presented frame `index`; false (and `out` untouched) when there is none.
  bool ReadFrame(int64_t index, Bitmap24& out);

 private:
  VideoSource source_;
  bool is_script_ = false;
  std::optional<double> script_fps_;
};

}  // namespace qv
