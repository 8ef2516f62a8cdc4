#pragma once
// The few header fields of an AVI file that the readers report as the file states them: FFmpeg
// normalises or drops them (the handler code, a scale of 0, the start sample), so they are read
// from the RIFF headers directly.
#include <cstdint>
#include <optional>
#include <string>

namespace qv {

struct AviStreamHeader {
  uint32_t handler = 0;  // fccHandler of the first video stream, lowest byte first
  uint32_t scale = 0;    // dwScale
  uint32_t rate = 0;     // dwRate
  uint32_t start = 0;    // dwStart: sample index of the first frame
  uint32_t length = 0;   // dwLength: number of samples
};

enum class AviHeaderStatus {
  kOk,
  kCannotOpen,  // the file does not exist or cannot be read
  kNotAvi,      // no RIFF AVI header, or the header list is damaged
  kNoVideo,     // a valid AVI without a video stream
};

struct AviHeaderResult {
  AviHeaderStatus status = AviHeaderStatus::kCannotOpen;
  AviStreamHeader video;  // valid when status is kOk
};

// Reads the header list ('hdrl') of an AVI file and the stream header of its first video stream.
// Never reads past the header list and accepts at most a few megabytes of it.
AviHeaderResult ReadAviHeader(const std::string& path);

// True when the bytes begin like an AVI file (RIFF....AVI ).
bool LooksLikeAvi(const uint8_t* data, size_t size);

// The four handler bytes as characters, lowest byte first; zero bytes stay characters of code 0.
std::string FourCCText(uint32_t code);

}  // namespace qv
