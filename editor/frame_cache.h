#pragma once
// Which frame the frame bitmap holds. Preview, Render Frame and the export read the current
// frame again and again; when the frame bitmap already holds exactly that frame of exactly that
// file, the read is one copy. A file counts as the same only while its identity on disk (device,
// inode, size, modification time) is unchanged, so the picture is always the one on disk.
#include <cstdint>
#include <optional>
#include <string>

namespace qv {

struct FrameKey {
  std::string Path;
  int32_t Method = -1;  // the import method for video frames; -1 for pictures
  int32_t Index = 0;    // 0-based frame of a video; 0 for pictures
  uint64_t Device = 0, Inode = 0;
  int64_t Size = 0, ModifiedNs = 0;
  bool operator==(const FrameKey&) const = default;
};

// The key of a frame of the file at `path`; nullopt when the file cannot be looked at (it is
// then read, or fails, as usual).
std::optional<FrameKey> FrameKeyFor(const std::string& path, int32_t method, int32_t index);

class FrameCache {
 public:
  // True when the frame bitmap holds the frame of `key`.
  bool Holds(const std::optional<FrameKey>& key) const { return key && key_ == key; }
  // The frame-rate text that went with the held video frame.
  const std::string& RateText() const { return rateText_; }
  // Call before anything writes the frame bitmap; Remember once it holds the frame of `key`.
  void Forget() { key_.reset(); }
  void Remember(std::optional<FrameKey> key, std::string rateText = {}) {
    key_ = std::move(key);
    rateText_ = std::move(rateText);
  }

 private:
  std::optional<FrameKey> key_;
  std::string rateText_;
};

}  // namespace qv
