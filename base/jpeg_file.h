#pragma once
// JPEG pictures through libjpeg-turbo, and the reader that takes either picture kind.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "base/bitmap24.h"
#include "base/error.h"

namespace qv {

// A failure reported by libjpeg. The text the user sees is "JPEG error #N" with libjpeg's
// message number; libjpeg's own sentence is kept for logs and tests.
class JpegError : public Error {
 public:
  JpegError(int code, std::string detail);
  int code() const { return code_; }
  const std::string& detail() const { return detail_; }

 private:
  int code_;
  std::string detail_;
};

// Decodes a JPEG held in memory into 24 bits. Grey-scale pictures become grey BGR pixels; CMYK
// and YCCK pictures are converted to BGR. Raises JpegError for broken data (a file that ends
// too early, or a scan whose data ends before the next marker, counts as broken) and "Out of
// memory" for a picture beyond Bitmap24::kMaxPictureBytes or one whose decoding needs more
// working memory than libjpeg is given.
Bitmap24 DecodeJpeg(const uint8_t* data, size_t size);
// The same for a file; raises "Cannot open file %s" when it cannot be read.
Bitmap24 ReadJpegFile(const std::string& path);

// Baseline JPEG of the picture. quality is clamped to 1..100; grayscale gives a file with one
// component. An empty picture cannot be stored and raises JpegError.
std::vector<uint8_t> EncodeJpeg(const Bitmap24& bitmap, int quality, bool grayscale);
// Writes EncodeJpeg's bytes through a temporary file that replaces the target only when it is
// complete. Raises "Cannot create file %s" or "Cannot write file %s"; the old file stays whole.
void WriteJpegFile(const std::string& path, const Bitmap24& bitmap, int quality, bool grayscale);

// Reads a BMP or a JPEG file, chosen by its first bytes (not by its name). Any other content
// raises "%s is not a BMP or JPEG picture" with the path.
Bitmap24 ReadPictureFile(const std::string& path);

}  // namespace qv
