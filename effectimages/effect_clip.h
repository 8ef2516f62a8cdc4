#pragma once
// The clip reader behind ".AVI" effect sources and clip frame references: the main window's one
// time-based reader (a TDavi), seen through an interface so tests can put a fake in its place.
//
// It holds one clip open at a time. Reading frames of the open clip in order decodes on from
// where the last read stopped; opening another clip starts again.
#include <cstdint>
#include <string>

#include "base/bitmap24.h"
#include "media/davi.h"

namespace qv {

class EffectClip {
 public:
  virtual ~EffectClip() = default;
  // The clip last asked for by Open (also when it failed to open).
  virtual const std::string& FileName() const = 0;
  // Takes `path` as FileName and opens it; Opened tells whether that worked. Whatever was open
  // before is closed and its last frame is gone.
  virtual void Open(const std::string& path) = 0;
  virtual bool Opened() const = 0;
  virtual double Duration() const = 0;  // seconds; 0 when nothing is open
  virtual double Fps() const = 0;       // 0 when nothing is open
  // Reads 0-based frame `index` of the open clip into Bitmap; false when there is no such frame
  // (Bitmap then keeps what it held).
  virtual bool ReadFrame(int32_t index) = 0;
  virtual const Bitmap24& Bitmap() const = 0;
};

// The frames of the open clip: Duration x Fps, truncated, except that a product just below a
// whole number counts that frame; 0 when nothing is open.
int32_t ClipFrameCount(const EffectClip& clip);

// The main window's TDavi as the effect clip reader.
class DaviEffectClip final : public EffectClip {
 public:
  explicit DaviEffectClip(TDavi& davi) : davi_(davi) {}
  const std::string& FileName() const override { return davi_.FileName; }
  void Open(const std::string& path) override;
  bool Opened() const override { return davi_.Opened(); }
  double Duration() const override { return davi_.Duration(); }
  double Fps() const override { return davi_.Fps(); }
  bool ReadFrame(int32_t index) override;
  const Bitmap24& Bitmap() const override { return davi_.Bitmap(); }

 private:
  TDavi& davi_;
};

}  // namespace qv
