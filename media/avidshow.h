#pragma once
// The time-based frame reader of import methods 1 and 2 (the "avidshow" routines): any video
// FFmpeg reads, or an AviSynth script of the supported form; frame n is the picture at
// n / MediaFps seconds. Its state is one AviDShowState per reader, so independent readers can be
// open at once.
#include <cstdint>
#include <string>

#include "base/bitmap24.h"
#include "media/video_file.h"

namespace qv {

// The designer value of the frame-list window's temp-file edit. While the edit holds it,
// MediaReadFrameViaFile uses a private temporary file of its own instead of this name.
inline constexpr const char* kDefaultTempFrameFile = "c:\\qv_temp.bmp";

struct AviDShowState {
  VideoFile MediaVideo;          // the open video (stands for the filter graph and detector)
  bool MediaOpened = false;      // a video is open
  bool MediaFrameReady = false;  // the last frame request delivered a frame
  std::string MediaFileName;     // name of the last video opened successfully
  double MediaFps = 0;           // frames per second of the open video
  double MediaDuration = 0;      // length of the open video in seconds
  int32_t MediaWidth = 0;
  int32_t MediaHeight = 0;
  std::string MediaLastError;    // why the last MediaOpen failed; empty after a successful one
};

// Opens a video; afterwards MediaOpened says whether it worked. A failed open leaves rate,
// duration and size 0 (never the previous video's) and the reason in MediaLastError.
void MediaOpen(AviDShowState& state, const std::string& FileName);
void MediaClose(AviDShowState& state);
// Frame rate and duration in seconds of the open video; 0 when none is open.
double MediaGetFrameRate(const AviDShowState& state);
double MediaGetDuration(const AviDShowState& state);
// Frames of the open video: the container's exact count where it has one, otherwise
// Trunc(duration x rate) without losing the last frame to rounding. 0 when none is open.
int32_t MediaFrameCount(const AviDShowState& state);

// Reads frame Index into Bitmap. Returns MediaFrameReady: false (and Bitmap unchanged) when no
// video is open or Index is below 0 or past the last frame.
bool MediaReadFrame(AviDShowState& state, int32_t Index, Bitmap24& Bitmap);

// Reads frame Index through a 24-bit BMP file: the frame is written to the file, loaded back
// into Bitmap and the file removed. With TempFile equal to kDefaultTempFrameFile the file is a
// private one made with mkstemp in the system temp folder; any other TempFile is created anew
// (never an existing file, which is left alone). A frame that cannot be had, or a file that cannot
// be made or read, raises "Cannot open file %s"; MediaFrameReady then stays false.
bool MediaReadFrameViaFile(AviDShowState& state, int32_t Index, Bitmap24& Bitmap, const std::string& TempFile);

}  // namespace qv
