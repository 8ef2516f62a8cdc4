#pragma once
// Helpers of the AVI writer tests: an independent look at the written files (the RIFF chunks as
// bytes, and every packet decoded in file order by a plain libavformat/libavcodec loop) and test
// pictures. Folders and small files come from the readers' fixtures (avi_fixture.h).
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "base/bitmap24.h"
#include "media/avi_writer.h"

namespace qv::test {

// The first video stream's headers and the frame chunks of an AVI file, read as raw bytes.
struct AviLayout {
  bool ok = false;
  std::string why;  // what was wrong when !ok
  // avih
  uint32_t microSecPerFrame = 0;
  uint32_t totalFrames = 0;
  // strh
  std::string fccType, fccHandler;
  uint32_t scale = 0, rate = 0, length = 0, suggestedBufferSize = 0;
  int32_t quality = 0;
  int16_t rcLeft = 0, rcTop = 0, rcRight = 0, rcBottom = 0;
  std::string name;  // strn, empty when absent
  // strf (BITMAPINFOHEADER)
  int32_t biWidth = 0, biHeight = 0;
  uint16_t biPlanes = 0, biBitCount = 0;
  std::string biCompression;  // as four characters; BI_RGB is four zero bytes
  uint32_t biSizeImage = 0;
  // movi: the sizes of the frame chunks in file order, and the idx1 entries' flags
  std::vector<uint32_t> frameSizes;
  std::vector<std::vector<uint8_t>> frameData;  // kept when asked for
  std::vector<uint32_t> indexFlags;
};
AviLayout ReadAviLayout(const std::filesystem::path& file, bool keepFrameData = false);

// Frames decoded by libavformat/libavcodec and converted to 24-bit pictures.
struct DecodedAvi {
  bool ok = false;
  std::string why;
  uint32_t codecTag = 0;
  int width = 0, height = 0;
  int64_t rateNum = 0, rateDen = 0;  // the stream's frame rate, reduced
  std::vector<Bitmap24> frames;
};
DecodedAvi DecodeAvi(const std::filesystem::path& file);

// A picture whose every pixel differs from its neighbours and from the same place in other
// frames, so a shifted, flipped, swapped or repeated frame shows.
Bitmap24 TestPicture(int width, int height, int frame);
// A smooth picture for lossy codecs: gradients that change with the frame number.
Bitmap24 SmoothPicture(int width, int height, int frame);
// Mean absolute difference per byte (255 when the sizes differ).
double MeanDifference(const Bitmap24& a, const Bitmap24& b);

std::vector<uint8_t> FileBytes(const std::filesystem::path& file);
std::vector<std::string> FolderEntries(const std::filesystem::path& folder);

// Installs a compressor chooser for the lifetime of the object and restores the previous one.
class ChooserOverride {
 public:
  explicit ChooserOverride(CompressorChooser chooser);
  ~ChooserOverride();

 private:
  CompressorChooser previous_;
};

}  // namespace qv::test
