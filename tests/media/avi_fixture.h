#pragma once
// Test fixtures for the video readers and writers: small video files made on the spot.
//
// Every fixture frame n shows one flat colour that encodes n (FixtureColor) with a white block in
// its top-left quarter, so a test can tell which frame it got, and whether it is upside down,
// also after lossy compression (IdentifyFrame).
//
//   WriteRawAvi        uncompressed AVI written byte by byte: 24-bit BGR or 8-bit paletted,
//                      any rate and scale (scale 0 too), any start sample and handler code.
//   WriteEncodedVideo  a file written through libavcodec and libavformat (MJPEG, MPEG-4, H.264,
//                      FFV1, MPEG-2 ... in AVI, Matroska, MPEG program stream ...).
//   TempDir            a private folder removed with everything in it.
//
// The helper does not use gtest, so a benchmark can compile it in as well.
#include <cstdint>
#include <string>
#include <vector>

#include "base/bitmap24.h"

namespace qv::test {

// Colour of frame n; consecutive frames differ by at least 10 in two channels; unique for
// n < 400.
Color FixtureColor(int n);
// The picture of frame n.
Bitmap24 FixtureFrame(int n, int width, int height);

// FixtureFrame with a fine pseudo-random texture over it, as camera pictures have.
Bitmap24 TexturedFrame(int n, int width, int height);

// The fixture frame (0 <= result < frame_count) whose colour is nearest to the picture's colour
// below and right of the marker block; `distance` receives the largest channel difference.
int IdentifyFrame(const Bitmap24& picture, int frame_count, int* distance = nullptr);
// True when the top-left quarter is the white marker and the bottom-right quarter is not.
bool MarkerAtTopLeft(const Bitmap24& picture);

struct RawAviOptions {
  int width = 32;
  int height = 24;
  int frames = 10;
  int bits = 24;           // 24 or 8 (paletted: palette entry i is FixtureColor(i), 255 white)
  uint32_t rate = 25;      // dwRate
  uint32_t scale = 1;      // dwScale (0 allowed)
  uint32_t start = 0;      // dwStart
  uint32_t handler = 0;    // fccHandler, lowest byte first
  int empty_frame = -1;    // this frame's chunk is empty: a dropped frame, as capture tools write
};
void WriteRawAvi(const std::string& path, const RawAviOptions& options);

inline constexpr uint32_t FourCC(const char (&code)[5]) {
  return uint32_t(uint8_t(code[0])) | (uint32_t(uint8_t(code[1])) << 8) |
         (uint32_t(uint8_t(code[2])) << 16) | (uint32_t(uint8_t(code[3])) << 24);
}

struct EncodedVideoOptions {
  std::string container = "avi";  // FFmpeg muxer name: "avi", "matroska", "mpeg", ...
  std::string encoder = "mjpeg";  // FFmpeg encoder name
  int width = 64;
  int height = 48;
  int frames = 30;
  int fps_num = 25;
  int fps_den = 1;
  int max_b_frames = 0;
  int gop = 12;
  int64_t first_pts = 0;  // timestamp of frame 0, in frame units
  bool textured = false;  // fine detail over the fixture picture (for realistic decoding cost)
  // x264 only: key frames after the first are I-frames that are not IDR frames, and the
  // B-frames after them in the file are shown before them (open groups of pictures).
  bool open_gop = false;
  std::string pix_fmt;    // the encoder's input format; empty: the usual one for the encoder
  // Colour tags written with the stream (AVColorSpace values; -1: none), and full-range levels.
  // The fixture pictures are converted with that matrix and range, so a reader that honours the
  // tags gets the fixture colours back.
  int colorspace = -1;
  bool full_range = false;
  // Frames never handed to the encoder: their timestamps stay unused, so an AVI file gets an
  // empty chunk (a dropped frame) in their place. Frame n keeps timestamp first_pts + n.
  std::vector<int> dropped;
};
// Writes the video. Returns false with the reason in `why` when this FFmpeg lacks the encoder;
// raises qv::Error for any other failure.
bool WriteEncodedVideo(const std::string& path, const EncodedVideoOptions& options, std::string* why);

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

void WriteTextFile(const std::string& path, const std::string& text);
bool FileExists(const std::string& path);

}  // namespace qv::test
