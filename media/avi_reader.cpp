/*
 * Opens an AVI file or a script through one shared decoder object and answers later queries from
 * what the open recorded. Open chooses the branch by file name; for an AVI it stores the header's
 * values before starting the decoder. GetFrame checks the index against that stored range before
 * reading.
 */
#include "media/avi_reader.h"

#include "base/error.h"
#include "media/avisynth_script.h"

namespace qv {

int32_t TAVIOlv::Open(const std::string& file_name) {
  if (file_name == FileName) return 1;
  Close();
  FileName = file_name;
  FirstFrame = 0;
  EndFrame = 0;
  FourCC.clear();
  LastError.clear();
  // Both must be cleared: GetFrameRate looks at script_rate_ first, so a leftover script rate
  // would hide the next AVI's own.
  stream_header_.reset();
  script_rate_.reset();

  if (IsAvsScriptName(file_name)) {
    // A script presents the video it names; its frames count from 0.
    try {
      video_.Open(file_name);
    } catch (const Error& e) {
      LastError = e.what();
      return kAviErrBadFormat;
    }
    script_rate_ = video_.Fps();
    EndFrame = ClampToInt32(video_.FrameCount());
    FourCC = FourCCText(video_.CodecTag());
    return 0;
  }

  const AviHeaderResult header = ReadAviHeader(file_name);
  // The failing cases return with stream_header_ empty and the range 0 to 0.
  switch (header.status) {
    case AviHeaderStatus::kCannotOpen:
      LastError = FormatMessage("Cannot open file %s", {file_name});
      return kAviErrFileOpen;
    case AviHeaderStatus::kNotAvi:
      LastError = "The file " + file_name + " is not an AVI file";
      return kAviErrBadFormat;
    case AviHeaderStatus::kNoVideo:
      LastError = "The AVI file " + file_name + " has no video stream";
      return kAviErrNoData;
    case AviHeaderStatus::kOk:
      break;
  }
  stream_header_ = header.video;
  FirstFrame = ClampToInt32(int64_t(header.video.start));
  // Summed in 64 bits, then clamped, so a large sum cannot wrap. EndFrame is exclusive: start 5
  // and length 10 give 15, with 14 the last valid index.
  EndFrame = ClampToInt32(int64_t(header.video.start) + int64_t(header.video.length));
  FourCC = FourCCText(header.video.handler);
  // The stream stays described by its header when it cannot be decoded here; it then delivers no
  // frames.
  try {
    video_.Open(file_name, &header);
  } catch (const Error& e) {
    LastError = e.what();
    return kAviErrNoCompressor;
  }
  return 0;
}

bool TAVIOlv::GetFrame(int32_t Index, Bitmap24& Bitmap) {
  if (!video_.IsOpen() || Index < FirstFrame || Index >= EndFrame) return false;
  return video_.ReadFrame(Index, Bitmap);
}

double TAVIOlv::GetFrameRate() const {
  if (script_rate_) return *script_rate_ > 0 ? *script_rate_ : 25.0;
  // Rate 30000 over scale 1001 gives about 29.97.
  if (stream_header_ && stream_header_->scale != 0)
    return double(stream_header_->rate) / double(stream_header_->scale);
  return 25.0;
}

void TAVIOlv::Close() { video_.Close(); }

}  // namespace qv
