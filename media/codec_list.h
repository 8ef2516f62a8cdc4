#pragma once
// The compressors the AVI writer can use: the encoders of the linked libavcodec that an AVI file
// can hold and that take 24-bit frames after a conversion. The compressor chooser offers this
// list; the writer takes the codec and its settings from the chosen entry.
#include <cstdint>
#include <string>
#include <vector>

namespace qv {

// How an entry turns the 0..10000 quality value into the encoder's own scale.
enum class QualityScale {
  None,    // the codec has no quality setting (lossless codecs, fixed-rate codecs)
  QScale,  // quantiser 31 (worst) .. 2 (best), for the MPEG-style and JPEG encoders
  Crf,     // constant rate factor 51 (worst) .. 0 (best), for x264
};

// Which encoder setting takes the key-frame interval N.
enum class KeyFrameSetting {
  GopSize,            // gop_size = N (most encoders)
  MinimumInterval,    // keyint_min = N (ZMBV)
  FramesInBetween,    // keyint_min = N - 1: the frames between two key frames (MS Video 1)
};

struct CodecEntry {
  std::string Name;        // what the chooser shows
  std::string FourCC;      // the code written as the stream's handler and the frame format's compression
  std::string Encoder;     // libavcodec encoder name; empty: full frames, no encoder
  std::string PixelFormat; // the encoder's input format the 24-bit frames are converted into
  bool Lossless = false;   // frames read back exactly as written
  bool KeyFrames = false;  // the key-frame interval applies (the codec predicts between frames)
  KeyFrameSetting KeyFrameOption = KeyFrameSetting::GopSize;
  bool DataRate = false;   // the data rate applies (the codec has rate control)
  QualityScale Quality = QualityScale::None;
  // Frame sizes the codec takes: width and height must be multiples of these (chroma subsampling
  // and the codec's own block size).
  int WidthMultiple = 1;
  int HeightMultiple = 1;
  // The largest frame size the codec's bitstream can describe (0: no limit of its own).
  int MaxWidth = 0;
  int MaxHeight = 0;
  // Encoder options set before it is opened (name, value).
  std::vector<std::pair<std::string, std::string>> Options;

  bool Uncompressed() const { return Encoder.empty(); }
};

// The code of the full-frames entry: frames are stored as bottom-up 24-bit BI_RGB rows.
inline constexpr const char* kUncompressedFourCC = "DIB ";

// Every entry whose encoder this libavcodec has and the AVI muxer accepts, uncompressed first.
// Built once; the order is the order the chooser shows.
const std::vector<CodecEntry>& AvailableCompressors();

// The index of the first entry whose code is `fourcc` (exact first, then ignoring ASCII case),
// or -1.
int FindCompressor(const std::vector<CodecEntry>& entries, const std::string& fourcc);

// Empty when the entry's codec takes frames of this size, otherwise the reason, for the user.
std::string FrameSizeProblem(const CodecEntry& entry, int width, int height);

}  // namespace qv
