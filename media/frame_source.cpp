/*
 * Adapts two video readers to one interface by forwarding each call to a reader object that the
 * caller owns. The sources hold no video state of their own: what they answer is taken from the
 * reader at the time of the call. Two sources made over the same reader therefore share its open
 * video, and Open through one changes what the other reports. The reader must outlive the source.
 */
#include "media/frame_source.h"

#include "media/avi_reader.h"
#include "media/avidshow.h"

namespace qv {

namespace {

class AviFrameSource final : public FrameSource {
 public:
  explicit AviFrameSource(TAVIOlv& reader) : r_(reader) {}
  void Open(const std::string& path) override { r_.Open(path); }
  // The name test keeps a reader with no file from counting as open merely because it has no
  // error.
  bool IsOpen() const override { return !r_.FileName.empty() && r_.LastError.empty(); }
  std::string ReaderFileName() const override { return r_.FileName; }
  int32_t FrameCount() const override { return r_.EndFrame; }
  double FrameRate() const override { return r_.GetFrameRate(); }
  bool ReadFrame(int32_t index, Bitmap24& out) override { return r_.GetFrame(index, out); }
  std::string LastError() const override { return r_.LastError; }
  std::string FourCC() const override { return r_.FourCC; }

 private:
  TAVIOlv& r_;
};

class MediaFrameSource : public FrameSource {
 public:
  explicit MediaFrameSource(AviDShowState& reader) : r_(reader) {}
  void Open(const std::string& path) override { MediaOpen(r_, path); }
  bool IsOpen() const override { return r_.MediaOpened; }
  std::string ReaderFileName() const override { return r_.MediaFileName; }
  int32_t FrameCount() const override { return MediaFrameCount(r_); }
  double FrameRate() const override { return r_.MediaFps; }
  bool ReadFrame(int32_t index, Bitmap24& out) override { return MediaReadFrame(r_, index, out); }
  std::string LastError() const override { return r_.MediaLastError; }

 protected:
  AviDShowState& r_;
};

class ViaFileFrameSource final : public MediaFrameSource {
 public:
  ViaFileFrameSource(AviDShowState& reader, std::function<std::string()> tempFile)
      : MediaFrameSource(reader), tempFile_(std::move(tempFile)) {}
  // Only the reading differs from the base class; opening and the other answers are inherited.
  bool ReadFrame(int32_t index, Bitmap24& out) override {
    // An empty function means the default name. Otherwise the name is asked for anew at each read,
    // so a change applies from the next frame.
    return MediaReadFrameViaFile(r_, index, out, tempFile_ ? tempFile_() : kDefaultTempFrameFile);
  }

 private:
  std::function<std::string()> tempFile_;
};

}  // namespace

std::unique_ptr<FrameSource> MakeAviFrameSource(TAVIOlv& reader) {
  return std::make_unique<AviFrameSource>(reader);
}
std::unique_ptr<FrameSource> MakeMediaFrameSource(AviDShowState& reader) {
  return std::make_unique<MediaFrameSource>(reader);
}
std::unique_ptr<FrameSource> MakeViaFileFrameSource(AviDShowState& reader,
                                                    std::function<std::string()> tempFile) {
  return std::make_unique<ViaFileFrameSource>(reader, std::move(tempFile));
}

}  // namespace qv
