#pragma once
// The frame readers behind video entries of the frame list, as one interface: one adapter per
// video import method (0 the AVI reader, 1 the time-based reader in memory, 2 the time-based
// reader through a temporary BMP file). The frame list's Add, the current frame's loading and
// the export read video frames only through it, so tests can put a fake in its place.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "base/bitmap24.h"

namespace qv {

class TAVIOlv;
struct AviDShowState;

class FrameSource {
 public:
  virtual ~FrameSource() = default;

  // Opens the video (the reader may keep it open when it is the one open already). Whether it
  // worked shows in IsOpen and LastError; no message is shown.
  virtual void Open(const std::string& path) = 0;
  virtual bool IsOpen() const = 0;
  // The name the reader holds (the last one given to Open); the reopen rules compare it.
  virtual std::string ReaderFileName() const = 0;
  // The number of frame-list entries the open video gives; 0 when it did not open.
  virtual int32_t FrameCount() const = 0;
  // Frames per second of the open video, as the export's frame-rate edit shows it.
  virtual double FrameRate() const = 0;
  // Reads 0-based frame `index` into `out`; false, with `out` untouched, when nothing was
  // delivered.
  virtual bool ReadFrame(int32_t index, Bitmap24& out) = 0;
  // Why the last Open failed; empty after a successful one.
  virtual std::string LastError() const = 0;
  // The stream's codec code where the reader knows one (the AVI reader), else empty.
  virtual std::string FourCC() const { return {}; }
};

// Method 0 over the AVI reader.
std::unique_ptr<FrameSource> MakeAviFrameSource(TAVIOlv& reader);
// Method 1 over the time-based reader.
std::unique_ptr<FrameSource> MakeMediaFrameSource(AviDShowState& reader);
// Method 2: the time-based reader through a temporary BMP file; `tempFile` is asked at every
// read (the frame list window's temp-file edit).
std::unique_ptr<FrameSource> MakeViaFileFrameSource(AviDShowState& reader,
                                                    std::function<std::string()> tempFile);

}  // namespace qv
