#pragma once
// The one video reading core behind every frame reader of the program: the first video stream of
// a local file, decoded with FFmpeg, delivered frame by frame as 24-bit BGR pictures.
//
// Frame n is display frame n. For AVI files n is the stream's sample index (the AVI timeline, in
// which a stream may start at a sample other than 0): where the codec may reorder pictures, the
// pictures in display order fill the samples of the non-empty chunks (see AviPictureOrder), and an
// empty chunk shows the picture before it. For other containers n counts frame durations from the
// stream's first timestamp. A read seeks back to a keyframe, flushes the decoder and decodes
// forward; reading on in order decodes on without seeking. Once two frames in a row have been
// read in order, the frame after the one delivered is decoded on a thread of the source's own
// while the caller works with it (a playback, an export); a read of any other frame waits for that
// decode and goes on from there, as if the frame had been read.
//
// A video file is outside input: only local files are read (no network, no nested protocols)
// and only demuxers of ordinary video containers are used, so a playlist, a concatenation list
// or an image-sequence pattern saved under a video's name opens nothing else.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "base/bitmap24.h"
#include "media/avi_header.h"
#include "media/background_job.h"

namespace qv {

// Frame count for a length and a rate where the container has no exact count: Trunc of the
// product, except that a product just below a whole number (a duration rounded by the container
// or by binary floating point) counts that frame: 1.2 s at 25 fps is 30 frames, not 29.
int64_t FrameCountFromDuration(double duration_seconds, double fps);

class VideoSource {
 public:
  VideoSource();
  ~VideoSource();
  VideoSource(const VideoSource&) = delete;
  VideoSource& operator=(const VideoSource&) = delete;

  // Opens the file; raises qv::Error with the reason when it is refused or cannot be decoded.
  // A failed Open leaves the source closed.
  void Open(const std::string& path);
  // The same for a file whose AVI headers the caller has read already (they are not read again;
  // they are used when the file turns out to be an AVI file).
  void Open(const std::string& path, const AviHeaderResult& avi_header);
  void Close();
  bool IsOpen() const;

  int Width() const;
  int Height() const;
  // Display rate in frames per second (for AVI files the stream header's rate / scale, 25 when
  // the scale is 0).
  double FrameRate() const;
  double DurationSeconds() const;
  // The container's exact frame count (end of the sample range for AVI), when it has one.
  std::optional<int64_t> ExactFrameCount() const;
  // ExactFrameCount, or FrameCountFromDuration.
  int64_t FrameCount() const;
  // The codec tag of the stream as the container stores it (0 when it has none).
  uint32_t CodecTag() const;
  bool IsAvi() const;

  // Decodes frame `index` into `out` (resized to the frame's size). Returns false and leaves
  // `out` untouched when there is no such frame.
  bool ReadFrame(int64_t index, Bitmap24& out);

  // How many times the decoder was repositioned (seek and flush) since Open. For tests and
  // benchmarks that check in-order reading does not seek.
  int64_t SeekCount() const;
  // How many reads since Open were answered by a frame decoded ahead. For tests and benchmarks.
  int64_t ReadAheadCount() const;

 private:
  void OpenFile(const std::string& path, const AviHeaderResult* known_avi_header);
  bool ReadNow(int64_t index, Bitmap24& out);
  // Ends the decode ahead (waiting for it) and forgets its frame.
  void DropReadAhead() const;

  struct Impl;
  std::unique_ptr<Impl> impl_;
  // The decode ahead: frame `index` into `picture`, with its result. While it is pending the
  // decoder stands past the frame delivered last, so that frame is kept (`last`) for a read of
  // it again (a clip read twice a frame, a script that doubles the rate).
  struct Ahead {
    bool pending = false;
    int64_t index = 0;
    bool delivered = false;
    Bitmap24 picture;
    Bitmap24 last;
    int64_t last_read = -2;  // the frame the last read asked for
    int64_t served = 0;
  };
  mutable Ahead ahead_;
  // Last, so that it ends (and waits for its job) before what the job uses goes.
  mutable BackgroundJob job_;
};

}  // namespace qv
