#include "media/video_file.h"

#include <cmath>
#include <limits>

#include "base/error.h"
#include "media/avisynth_script.h"

namespace qv {

void VideoFile::Open(const std::string& path, const AviHeaderResult* avi_header) {
  Close();
  if (IsAvsScriptName(path)) {
    const AvsScript script = ReadAvsScript(path);
    try {
      source_.Open(script.video_path);
    } catch (const Error& e) {
      Raise("The video named by the AviSynth script " + path + " cannot be opened: " + e.what());
    }
    is_script_ = true;
    script_fps_ = script.fps;
    return;
  }
  if (avi_header)
    source_.Open(path, *avi_header);
  else
    source_.Open(path);
}

void VideoFile::Close() {
  source_.Close();
  is_script_ = false;
  script_fps_.reset();
}

double VideoFile::Fps() const {
  if (!IsOpen()) return 0;
  return script_fps_ ? *script_fps_ : source_.FrameRate();
}

int64_t VideoFile::FrameCount() const {
  if (!IsOpen()) return 0;
  if (!script_fps_) return source_.FrameCount();
  // The source's own length decides, counted in the presented rate.
  const double source_fps = source_.FrameRate();
  if (!(source_fps > 0)) return 0;
  const double seconds = double(source_.FrameCount()) / source_fps;
  return FrameCountFromDuration(seconds, *script_fps_);
}

bool VideoFile::ReadFrame(int64_t index, Bitmap24& out) {
  if (!IsOpen() || index < 0 || index >= FrameCount()) return false;
  if (!script_fps_) return source_.ReadFrame(index, out);
  // The source frame showing at index / fps seconds; the small allowance keeps 2k from becoming
  // 2k - 1 when the quotient is a hair below a whole number.
  const long double t = static_cast<long double>(index) / static_cast<long double>(*script_fps_);
  const long double position = t * static_cast<long double>(source_.FrameRate());
  const int64_t source_index = static_cast<int64_t>(std::floor(position + 1e-9L));
  return source_.ReadFrame(source_index, out);
}

}  // namespace qv
