#pragma once
// TAVIOlv: the frame reader of import method 0. Reads frames of the first video stream of an AVI
// file, or of the video an AviSynth script names, by sample index, as 24-bit pictures; reports
// the stream header's frame range, handler code and rate.
#include <cstdint>
#include <optional>
#include <string>

#include "base/bitmap24.h"
#include "media/avi_errors.h"
#include "media/avi_header.h"
#include "media/video_file.h"

namespace qv {

class TAVIOlv {
 public:
  TAVIOlv() = default;
  ~TAVIOlv() = default;
  TAVIOlv(const TAVIOlv&) = delete;
  TAVIOlv& operator=(const TAVIOlv&) = delete;

  // Opens the file unless it is the one named last (exact comparison): then returns 1 and changes
  // nothing, also when that Open failed. Otherwise 0 when the stream can be read, an error code
  // when not; FileName takes the name in both cases.
  int32_t Open(const std::string& file_name);
  // Draws frame Index (a sample index: FirstFrame for the first frame) into Bitmap. Returns
  // whether it delivered a frame; when not, Bitmap stays as it was.
  bool GetFrame(int32_t Index, Bitmap24& Bitmap);
  // dwRate / dwScale of the video stream header; 25.0 when there is none or the scale is 0.
  // For a script: the script's fps, else the named video's rate.
  double GetFrameRate() const;
  // Releases the decoder and the file; FileName and the header fields stay.
  void Close();

  std::string FileName;    // the name given to the last Open, also when it failed
  int32_t FirstFrame = 0;  // the stream's start sample
  int32_t EndFrame = 0;    // start sample + stream length: the frame count the frame list uses
  std::string FourCC;      // the stream's handler code, lowest byte first; empty without a stream

  // Why the last Open failed (empty after a successful one). The reader shows no messages; the
  // caller decides whether the user sees this, e.g. for a refused AviSynth script.
  std::string LastError;

 private:
  VideoFile video_;
  std::optional<AviStreamHeader> stream_header_;
  std::optional<double> script_rate_;
};

}  // namespace qv
