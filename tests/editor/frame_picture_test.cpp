// The frame's BMP reading gives exactly the general reader's picture, or its error, for every
// variant of the file around the layout it reads itself.
#include "editor/frame_picture.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <fstream>

#include "base/bmp_file.h"
#include "base/error.h"

namespace qv {
namespace {

void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + size_t(i)] = uint8_t(v >> (8 * i));
}

// A picture whose every byte differs from its neighbours, so a row off by one shows.
Bitmap24 Pattern(int w, int h) {
  Bitmap24 b(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) b.setPixel(x, y, MakeColor(uint8_t(x * 7 + y), uint8_t(x + y * 13), uint8_t(x * y + 3)));
  return b;
}

// A 24-bit BMP of the picture, changed as a case asks.
struct Variant {
  const char* what;
  int width = 5, height = 3;
  bool topDown = false;
  uint32_t headerSize = 40;  // a longer header keeps the 40 bytes and adds zeros
  uint32_t gap = 0;          // bytes between the headers and the pixels
  int cut = 0;               // bytes cut from the end of the file
  std::function<void(std::vector<uint8_t>&)> patch;
};

std::vector<uint8_t> Bytes(const Variant& v) {
  std::vector<uint8_t> file = EncodeBmp(Pattern(v.width, v.height));
  if (v.topDown) {
    // Rows in picture order and a negative height.
    const size_t stride = size_t(Bitmap24::StrideFor(v.width));
    std::vector<uint8_t> rows(file.begin() + 54, file.end());
    for (int r = 0; r < v.height; ++r)
      std::copy_n(rows.begin() + std::ptrdiff_t(size_t(v.height - 1 - r) * stride), stride,
                  file.begin() + std::ptrdiff_t(54 + size_t(r) * stride));
    Put32(file, 22, uint32_t(-v.height));
  }
  const size_t extra = (v.headerSize - 40) + v.gap;
  file.insert(file.begin() + 54, extra, 0);
  Put32(file, 14, v.headerSize);
  Put32(file, 10, uint32_t(54 + extra));
  file.resize(file.size() - size_t(v.cut));
  if (v.patch) v.patch(file);
  return file;
}

TEST(FrameBmpTest, TheSameAsTheGeneralReader) {
  const Variant cases[] = {
      {"bottom-up, rows padded", 5, 3, false, 40, 0, 0, nullptr},
      {"top-down", 5, 3, true, 40, 0, 0, nullptr},
      {"width a multiple of four", 8, 2, false, 40, 0, 0, nullptr},
      {"one row", 7, 1, false, 40, 0, 0, nullptr},
      {"one pixel", 1, 1, false, 40, 0, 0, nullptr},
      {"a long header", 6, 4, false, 124, 0, 0, nullptr},
      {"a gap before the pixels", 6, 4, false, 40, 10, 0, nullptr},
      {"the last row without its padding", 5, 3, false, 40, 0, 1, nullptr},
      {"top-down without the last padding", 5, 3, true, 40, 0, 1, nullptr},
      {"a pixel missing", 5, 3, false, 40, 0, 2, nullptr},
      {"top-down, a pixel missing", 5, 3, true, 40, 0, 2, nullptr},
      {"only the headers", 5, 3, false, 40, 0, 48, nullptr},
      {"32 bits", 5, 3, false, 40, 0, 0, [](auto& f) { f[28] = 32; }},
      {"compressed", 5, 3, false, 40, 0, 0, [](auto& f) { f[30] = 1; }},
      {"no BMP mark", 5, 3, false, 40, 0, 0, [](auto& f) { f[0] = 'X'; }},
      {"an unknown header size", 5, 3, false, 40, 0, 0, [](auto& f) { Put32(f, 14, 44); }},
      {"pixels before the headers' end", 5, 3, false, 40, 0, 0, [](auto& f) { Put32(f, 10, 40); }},
      {"pixels past the end", 5, 3, false, 40, 0, 0, [](auto& f) { Put32(f, 10, 5000); }},
      {"width 0", 5, 3, false, 40, 0, 0, [](auto& f) { Put32(f, 18, 0); }},
      {"negative width", 5, 3, false, 40, 0, 0, [](auto& f) { Put32(f, 18, uint32_t(-5)); }},
      {"too wide to hold", 5, 3, false, 40, 0, 0, [](auto& f) { Put32(f, 18, 70000); }},
      {"a height past the data", 5, 3, false, 40, 0, 0, [](auto& f) { Put32(f, 22, 4000); }},
  };
  QTemporaryDir dir;
  const std::string path = dir.path().toStdString() + "/frame.bmp";
  for (const Variant& v : cases) {
    SCOPED_TRACE(v.what);
    const std::vector<uint8_t> bytes = Bytes(v);
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    std::string expectedError;
    Bitmap24 expected;
    try {
      expected = ReadBmpFile(path);
    } catch (const Error& e) {
      expectedError = e.what();
    }
    // Into a picture of another size and into one of the same size (the frame bitmap's usual case).
    for (Bitmap24 picture : {Bitmap24(2, 2), Pattern(v.width, v.height)}) {
      picture.fill(MakeColor(1, 2, 3));
      std::string error;
      try {
        ReadFrameBmp(path, picture);
      } catch (const Error& e) {
        error = e.what();
      }
      EXPECT_EQ(error, expectedError);
      if (expectedError.empty()) {
        EXPECT_EQ(picture, expected);
        EXPECT_EQ(std::vector<uint8_t>(picture.data(), picture.data() + picture.byteSize()),
                  std::vector<uint8_t>(expected.data(), expected.data() + expected.byteSize()));  // padding too
      }
    }
  }
}

TEST(FrameBmpTest, TallPicturesAndMissingFiles) {
  // More rows than one vectored read takes.
  QTemporaryDir dir;
  const std::string path = dir.path().toStdString() + "/tall.bmp";
  const Bitmap24 tall = Pattern(3, 2500);
  WriteBmpFile(path, tall);
  Bitmap24 picture;
  ReadFrameBmp(path, picture);
  EXPECT_EQ(picture, tall);
  try {
    ReadFrameBmp(dir.path().toStdString() + "/missing.bmp", picture);
    ADD_FAILURE() << "no error";
  } catch (const Error& e) {
    EXPECT_EQ(std::string(e.what()), "Cannot open file " + dir.path().toStdString() + "/missing.bmp");
  }
}

}  // namespace
}  // namespace qv
