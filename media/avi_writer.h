#pragma once
// The AVI writer: one video stream of 24-bit frames, either uncompressed (bottom-up BI_RGB rows)
// or through an encoder picked in the compressor chooser, muxed by libavformat.
//
// The target file is only replaced when the writer is closed: frames go to a temporary file
// beside it, which Close (or the destructor) completes and renames over the target. A cancelled
// chooser, a failed Open or a failed write leave an existing file as it was.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/bitmap24.h"
#include "media/avi_errors.h"
#include "media/codec_list.h"

namespace qv {

struct TAVIOptions {
  int32_t Width = 0;
  int32_t Height = 0;
  std::string Handler;       // four-character code proposed to the chooser
  int32_t Quality = 0;       // 0..10000
  int32_t Scale = 0;         // frame duration in microseconds (the rate is 1000000)
  std::string Name;          // stream name, up to 63 characters
  int32_t KeyFrameEvery = 0;
  int32_t BytesPerSecond = 0;
  int32_t Flags = 0;         // kCompressDataRate | kCompressKeyFrames | kCompressValid
  bool Compress = false;
  bool ShowDialog = false;
};

inline constexpr int32_t kCompressDataRate = 2;
inline constexpr int32_t kCompressKeyFrames = 4;
inline constexpr int32_t kCompressValid = 8;
inline constexpr int32_t kAviRate = 1000000;

// Open, WriteFrame and Close return 0, one of the codes of avi_errors.h, or kAviCancelled.
inline constexpr int32_t kAviCancelled = -1;

void InitAVIOptions(TAVIOptions& options);

// Character 1 in the lowest byte; a shorter text is filled up with blanks, a longer one cut.
uint32_t StrToFourCC(const std::string& s);

// What the compressor chooser edits: the chosen entry and the settings it passes on.
struct CompressorSettings {
  int Entry = 0;  // index into the offered list
  int32_t KeyFrameEvery = 0;
  int32_t Quality = 0;
  int32_t BytesPerSecond = 0;
  int32_t Flags = 0;
};

// Shows the chooser for frames of width x height, preselecting settings.Entry; returns false
// when the user cancels. The window layer installs the real dialog; without one, Open takes the
// proposed settings as they are.
using CompressorChooser = std::function<bool(const std::vector<CodecEntry>& offered, int width,
                                             int height, CompressorSettings& settings)>;
void SetCompressorChooser(CompressorChooser chooser);
const CompressorChooser& GetCompressorChooser();

class TAVICompressor {
 public:
  TAVICompressor();
  ~TAVICompressor();  // closes, so the file is complete
  TAVICompressor(const TAVICompressor&) = delete;
  TAVICompressor& operator=(const TAVICompressor&) = delete;

  // 0, a result code (see above; LastError says why) or -1 when the chooser was cancelled.
  // Nothing is written and no file is touched before the chooser returns and the encoder opens.
  int32_t Open(const std::string& fileName, const TAVIOptions& options);
  // Appends the bitmap as the next frame. A bitmap of another size is placed at the top left of
  // a black frame of the opened size (cut where it is larger). 0 or a result code; after a
  // failed write the writer stays failed and Close discards the file.
  int32_t WriteFrame(const Bitmap24& bitmap);
  // Drains the encoder, writes the index and puts the file in place. 0 or a result code (the
  // target is then left as it was). Any number of calls; later ones return 0.
  uint32_t Close();

  bool IsOpen() const;
  int32_t NextFrame() const;
  const std::string& LastError() const;
  // The entry frames are written with (valid while open).
  const CodecEntry* Codec() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  std::string lastError_;
};

}  // namespace qv
