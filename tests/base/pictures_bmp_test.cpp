#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "base/bmp_file.h"
#include "base/error.h"

namespace qv {
namespace {

// ---- building BMP files byte by byte --------------------------------------------------------

void Put16(std::vector<uint8_t>& v, uint32_t x) {
  v.push_back(uint8_t(x));
  v.push_back(uint8_t(x >> 8));
}
void Put32(std::vector<uint8_t>& v, uint32_t x) {
  Put16(v, x & 0xFFFF);
  Put16(v, x >> 16);
}

struct BmpParts {
  uint32_t headerSize = 40;  // 12, 40, 108 or 124
  int32_t width = 0;
  int32_t height = 0;
  uint16_t bits = 24;
  uint32_t compression = 0;
  uint32_t colorsUsed = 0;
  std::vector<uint32_t> masks;    // R, G, B: after a 40-byte header, inside a longer one
  std::vector<Color> palette;     // written as B, G, R (and a zero byte unless core)
  std::vector<uint8_t> pixels;    // exactly as stored
};

std::vector<uint8_t> MakeBmp(const BmpParts& p) {
  std::vector<uint8_t> h;  // the header after the file header
  Put32(h, p.headerSize);
  if (p.headerSize == 12) {
    Put16(h, uint32_t(p.width));
    Put16(h, uint32_t(p.height));
    Put16(h, 1);
    Put16(h, p.bits);
  } else {
    Put32(h, uint32_t(p.width));
    Put32(h, uint32_t(p.height));
    Put16(h, 1);
    Put16(h, p.bits);
    Put32(h, p.compression);
    Put32(h, uint32_t(p.pixels.size()));
    Put32(h, 2835);
    Put32(h, 2835);
    Put32(h, p.colorsUsed);
    Put32(h, 0);
    if (p.headerSize > 40) {
      for (size_t i = 0; i < 3; ++i) Put32(h, i < p.masks.size() ? p.masks[i] : 0);
      h.resize(p.headerSize, 0);
    } else {
      for (uint32_t m : p.masks) Put32(h, m);
    }
  }
  for (Color c : p.palette) {
    h.push_back(ColorB(c));
    h.push_back(ColorG(c));
    h.push_back(ColorR(c));
    if (p.headerSize != 12) h.push_back(0);
  }
  std::vector<uint8_t> f;
  f.push_back('B');
  f.push_back('M');
  Put32(f, uint32_t(14 + h.size() + p.pixels.size()));
  Put32(f, 0);
  Put32(f, uint32_t(14 + h.size()));
  f.insert(f.end(), h.begin(), h.end());
  f.insert(f.end(), p.pixels.begin(), p.pixels.end());
  return f;
}

// Decodes from a heap copy of exactly the given size, so the sanitizer sees any read past it.
Bitmap24 Decode(const std::vector<uint8_t>& bytes, size_t size) {
  std::vector<uint8_t> copy(bytes.begin(), bytes.begin() + ptrdiff_t(size));
  return DecodeBmp(copy.data(), copy.size());
}
Bitmap24 Decode(const std::vector<uint8_t>& bytes) { return Decode(bytes, bytes.size()); }

std::vector<Color> Pixels(const Bitmap24& b) {
  std::vector<Color> out;
  for (int y = 0; y < b.height(); ++y)
    for (int x = 0; x < b.width(); ++x) out.push_back(b.pixel(x, y));
  return out;
}

std::string ErrorText(const std::function<void()>& f) {
  try {
    f();
  } catch (const Error& e) {
    return e.what();
  }
  return "(no error)";
}

constexpr Color kRed = MakeColor(255, 0, 0);
constexpr Color kGreen = MakeColor(0, 255, 0);
constexpr Color kBlue = MakeColor(0, 0, 255);
constexpr Color kWhite = MakeColor(255, 255, 255);
constexpr Color kBlack = 0;
constexpr Color kOdd = MakeColor(12, 34, 56);

// ---- reading --------------------------------------------------------------------------------

struct ReadCase {
  const char* name;
  BmpParts parts;
  int width, height;
  std::vector<Color> expected;  // top row first
};

std::vector<ReadCase> ReadCases() {
  std::vector<ReadCase> cases;
  {
    // Bottom-up 8 bits with a 3-entry palette; index 7 is not in it and reads as black.
    BmpParts p;
    p.width = 3, p.height = 2, p.bits = 8, p.colorsUsed = 3;
    p.palette = {kRed, kGreen, kOdd};
    p.pixels = {2, 1, 0, 0xEE, /* bottom row */ 0, 7, 2, 0xEE /* top row */};
    cases.push_back({"8 bits, short palette, bottom-up", p, 3, 2, {kRed, kBlack, kOdd, kOdd, kGreen, kRed}});
    p.height = -2;
    cases.push_back({"8 bits, top-down", p, 3, 2, {kOdd, kGreen, kRed, kRed, kBlack, kOdd}});
  }
  {
    // 1 bit, 10 pixels wide: the row spans two bytes, the leftmost pixel in the high bit.
    BmpParts p;
    p.width = 10, p.height = 1, p.bits = 1;
    p.palette = {kBlue, kWhite};
    p.pixels = {0b10110000, 0b01000000, 0, 0};
    cases.push_back({"1 bit", p, 10, 1,
                     {kWhite, kBlue, kWhite, kWhite, kBlue, kBlue, kBlue, kBlue, kBlue, kWhite}});
  }
  {
    BmpParts p;
    p.width = 3, p.height = 1, p.bits = 4;
    p.palette = {kBlack, kRed, kGreen};
    p.pixels = {0x21, 0x00, 0, 0};
    cases.push_back({"4 bits, odd width", p, 3, 1, {kGreen, kRed, kBlack}});
  }
  {
    // RLE4, 6 x 3, bottom-up. Row 0: run of 5 alternating 1,2 then end of row. Row 1: literal
    // 3 pixels (2 bytes, padded to an even count: exactly 2), then a move of 2 right and 1 up.
    // Row 2 (top) from x = 5: one pixel of 2, then the end of the picture. Pixels never drawn
    // keep palette entry 0.
    BmpParts p;
    p.width = 6, p.height = 3, p.bits = 4, p.compression = 2;
    p.palette = {kOdd, kRed, kGreen};
    p.pixels = {5, 0x12, 0, 0, 0, 3, 0x21, 0x20, 0, 2, 2, 1, 1, 0x22, 0, 1};
    cases.push_back({"RLE4 with literal, move and early end", p, 6, 3,
                     {kOdd, kOdd, kOdd, kOdd, kOdd, kGreen,
                      kGreen, kRed, kGreen, kOdd, kOdd, kOdd,
                      kRed, kGreen, kRed, kGreen, kRed, kOdd}});
  }
  {
    // RLE8, 4 x 2: a run longer than the row is cut at the edge; a literal of 3 is padded.
    BmpParts p;
    p.width = 4, p.height = 2, p.bits = 8, p.compression = 1;
    p.palette = {kBlack, kRed, kGreen, kBlue};
    p.pixels = {9, 1, 0, 0, 0, 3, 3, 2, 1, 0, 1, 3, 0, 1};
    cases.push_back({"RLE8 with a cut run and a padded literal", p, 4, 2,
                     {kBlue, kGreen, kRed, kBlue, kRed, kRed, kRed, kRed}});
  }
  {
    // 16 bits 5-6-5 through bit fields after a 40-byte header. 0x8410 has the top bit of each
    // channel: 5 and 6 bits widen by repeating their bits (16 -> 132, 32 -> 130).
    BmpParts p;
    p.width = 3, p.height = 1, p.bits = 16, p.compression = 3;
    p.masks = {0xF800, 0x07E0, 0x001F};
    p.pixels = {0x00, 0xF8, 0xE0, 0x07, 0x10, 0x84, 0, 0};
    cases.push_back({"16 bits 565", p, 3, 1, {kRed, kGreen, MakeColor(132, 130, 132)}});
  }
  {
    // 16 bits without bit fields: 5-5-5, the top bit unused.
    BmpParts p;
    p.width = 2, p.height = 1, p.bits = 16;
    p.pixels = {0x1F, 0x80, 0xE0, 0x03};
    cases.push_back({"16 bits 555", p, 2, 1, {kBlue, kGreen}});
  }
  {
    BmpParts p;
    p.width = 2, p.height = -2, p.bits = 32;
    p.pixels = {56, 34, 12, 0xFF, 0, 0, 255, 0, 255, 0, 0, 0x80, 0, 255, 0, 0};
    cases.push_back({"32 bits, top-down", p, 2, 2, {kOdd, kRed, kBlue, kGreen}});
  }
  {
    // 32 bits with bit fields in a V5 header, red in the low byte.
    BmpParts p;
    p.headerSize = 124;
    p.width = 2, p.height = 1, p.bits = 32, p.compression = 3;
    p.masks = {0x000000FF, 0x0000FF00, 0x00FF0000};
    p.pixels = {12, 34, 56, 0, 255, 0, 0, 0};
    cases.push_back({"32 bits bit fields, V5 header", p, 2, 1, {kOdd, kRed}});
  }
  {
    // Core header with 3-byte palette entries, and a 24-bit V4 file with an odd width.
    BmpParts p;
    p.headerSize = 12;
    p.width = 2, p.height = 1, p.bits = 8;
    p.palette = {kGreen, kOdd};
    p.pixels = {1, 0, 0, 0};
    cases.push_back({"core header, 8 bits", p, 2, 1, {kOdd, kGreen}});
    BmpParts q;
    q.headerSize = 108;
    q.width = 1, q.height = 2, q.bits = 24;
    q.pixels = {255, 0, 0, 0, 56, 34, 12, 0};
    cases.push_back({"V4 header, 24 bits", q, 1, 2, {kOdd, kBlue}});
  }
  return cases;
}

TEST(BmpRead, LayoutsReadToTheRightColours) {
  for (const ReadCase& c : ReadCases()) {
    SCOPED_TRACE(c.name);
    Bitmap24 b = Decode(MakeBmp(c.parts));
    ASSERT_EQ(b.width(), c.width);
    ASSERT_EQ(b.height(), c.height);
    EXPECT_EQ(Pixels(b), c.expected);
  }
}

TEST(BmpRead, DamagedFilesAreRefused) {
  BmpParts good;
  good.width = 3, good.height = 2, good.bits = 8;
  good.palette = {kRed, kGreen, kBlue};
  good.pixels = {0, 1, 2, 0, 2, 1, 0, 0};
  const std::vector<uint8_t> goodBytes = MakeBmp(good);
  ASSERT_NO_THROW(Decode(goodBytes));

  auto withHeader = [&](auto change) {
    BmpParts p = good;
    change(p);
    return MakeBmp(p);
  };
  auto patched = [&](size_t offset, uint32_t value) {
    std::vector<uint8_t> v = goodBytes;
    std::memcpy(v.data() + offset, &value, 4);  // the tests run on little-endian machines
    return v;
  };

  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    const char* text;
  };
  std::vector<Case> cases = {
      {"empty", {}, kBitmapNotValid},
      {"not BM", patched(0, 0x4D42 ^ 0x0101), kBitmapNotValid},
      {"unknown header size", patched(14, 41), kBitmapNotValid},
      {"huge palette count", withHeader([](BmpParts& p) { p.colorsUsed = 0xFFFFFFFF; }), kBitmapNotValid},
      {"palette count above 256", withHeader([](BmpParts& p) { p.colorsUsed = 257; }), kBitmapNotValid},
      {"no palette entries at all", withHeader([](BmpParts& p) { p.palette.clear(); }), kBitmapNotValid},
      {"pixel offset past the end", patched(10, uint32_t(goodBytes.size() + 1)), kBitmapNotValid},
      {"pixel offset inside the header", patched(10, 20), kBitmapNotValid},
      {"100000 x 100000, 24 bits",
       withHeader([](BmpParts& p) { p.width = p.height = 100000, p.bits = 24, p.palette.clear(); }),
       kBitmapNotValid},
      {"100000 x 100000, RLE8 (small data can cover it)",
       withHeader([](BmpParts& p) { p.width = p.height = 100000, p.compression = 1, p.pixels = {0, 1}; }),
       "Out of memory"},
      {"height -2^31", withHeader([](BmpParts& p) { p.height = INT32_MIN; }), kBitmapNotValid},
      {"negative width", withHeader([](BmpParts& p) { p.width = -3; }), kBitmapNotValid},
      {"RLE data ends before the picture",
       withHeader([](BmpParts& p) { p.compression = 1, p.pixels = {3, 1, 0, 0, 2}; }), kBitmapNotValid},
      {"RLE literal past the end", withHeader([](BmpParts& p) { p.compression = 1, p.pixels = {0, 9, 1}; }),
       kBitmapNotValid},
      {"RLE4 with 8 bits", withHeader([](BmpParts& p) { p.compression = 2; }), kBitmapNotValid},
      {"embedded JPEG", withHeader([](BmpParts& p) { p.compression = 4; }), kBitmapNotValid},
      {"2 bits per pixel", withHeader([](BmpParts& p) { p.bits = 2; }), kBitmapNotValid},
      {"bit fields with a split mask",
       withHeader([](BmpParts& p) {
         p.bits = 16, p.compression = 3, p.palette.clear(), p.masks = {0xF801, 0x07E0, 0x001E}, p.pixels.resize(16);
       }),
       kBitmapNotValid},
      {"16-bit mask wider than the pixel",
       withHeader([](BmpParts& p) {
         p.bits = 16, p.compression = 3, p.palette.clear(), p.masks = {0x1F0000, 0x07E0, 0x001F}, p.pixels.resize(16);
       }),
       kBitmapNotValid},
  };
  // Cut inside the file header, the info header, the palette and the last row.
  for (size_t cut : {size_t(5), size_t(20), size_t(14 + 40 + 6), goodBytes.size() - 3})
    cases.push_back({"truncated", std::vector<uint8_t>(goodBytes.begin(), goodBytes.begin() + ptrdiff_t(cut)),
                     kBitmapNotValid});

  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ErrorText([&] { Decode(c.bytes); }), c.text);
  }
}

// Run-length data of a few bytes can claim any size: a picture beyond what a frame can be is
// refused before it is allocated, one within it is read.
TEST(BmpRead, RunLengthPicturesAreLimitedToTheSizeOfAFrame) {
  struct Case {
    int32_t width, height;
    uint32_t compression;
    const char* text;
  } cases[] = {
      {20000, 20000, 1, "Out of memory"},
      {65536, 10922, 1, "Out of memory"},
      {65536, 10922, 2, "Out of memory"},
      {7680, 4320, 1, "(no error)"},  // an 8K frame
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
    BmpParts p;
    p.width = c.width, p.height = c.height, p.compression = c.compression;
    p.bits = c.compression == 2 ? 4 : 8;
    p.palette = {kOdd, kRed};
    p.pixels = {2, 1, 0, 1};  // two pixels of entry 1, then the end of the picture
    EXPECT_EQ(ErrorText([&] {
                const Bitmap24 b = Decode(MakeBmp(p));
                EXPECT_EQ(b.pixel(1, c.height - 1), kRed);
                EXPECT_EQ(b.pixel(2, c.height - 1), kOdd);
              }),
              c.text);
  }
}

TEST(PictureSize, AFileMayHoldUpTo2To28Bytes) {
  // 9458 x 9458 takes 28376 bytes a row, just below 2^28 bytes; 9459 x 9459 just above.
  EXPECT_EQ(ErrorText([] { Bitmap24::CheckPictureSize(9458, 9458); }), "(no error)");
  EXPECT_EQ(ErrorText([] { Bitmap24::CheckPictureSize(9459, 9459); }), "Out of memory");
  EXPECT_EQ(ErrorText([] { Bitmap24::CheckPictureSize(65536, 1); }), "(no error)");
  EXPECT_EQ(ErrorText([] { Bitmap24::CheckPictureSize(65537, 1); }), "Out of memory");
}

// Every prefix and every single-byte change of small files either decodes or raises the
// program's error; none reads outside the data (the sanitizers check that).
TEST(BmpRead, NoPrefixOrCorruptionReadsOutsideTheData) {
  std::vector<std::vector<uint8_t>> files;
  for (const ReadCase& c : ReadCases()) files.push_back(MakeBmp(c.parts));
  for (const auto& file : files) {
    for (size_t n = 0; n < file.size(); ++n) {
      try {
        Decode(file, n);
      } catch (const Error&) {
      }
      for (uint8_t value : {uint8_t(0), uint8_t(0x7F), uint8_t(0xFF)}) {
        std::vector<uint8_t> bad = file;
        bad[n] = value;
        try {
          Decode(bad);
        } catch (const Error&) {
        }
      }
    }
  }
}

// ---- writing --------------------------------------------------------------------------------

Bitmap24 Sample(int w, int h) {
  Bitmap24 b(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) b.setPixel(x, y, MakeColor(uint8_t(40 * x + y), uint8_t(200 - 30 * y), uint8_t(x * y + 7)));
  return b;
}

TEST(BmpWrite, HeaderBytesAndBottomUpPaddedRows) {
  Bitmap24 b = Sample(5, 3);
  // Junk in a row's padding must not reach the file.
  b.row(1)[15] = 0xAB;
  std::vector<uint8_t> bytes = EncodeBmp(b);
  const std::vector<uint8_t> header = {
      'B', 'M', 102, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0,  // file size 54 + 3 rows of 16 bytes
      40, 0, 0, 0, 5, 0, 0, 0, 3, 0, 0, 0,             // info header, width 5, height +3
      1, 0, 24, 0, 0, 0, 0, 0, 48, 0, 0, 0,            // 1 plane, 24 bits, BI_RGB, image size 48
      0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  // resolution and palette fields all 0
  };
  ASSERT_EQ(bytes.size(), 102u);
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 54), header);
  for (int fileRow = 0; fileRow < 3; ++fileRow) {
    const uint8_t* row = bytes.data() + 54 + 16 * fileRow;
    EXPECT_EQ(std::memcmp(row, b.row(2 - fileRow), 15), 0) << "file row " << fileRow;
    EXPECT_EQ(row[15], 0) << "padding of file row " << fileRow;
  }
}

TEST(BmpWrite, RoundTripIsExactThroughMemoryAndFiles) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  for (auto [w, h] : {std::pair{7, 5}, std::pair{1, 1}, std::pair{4, 2}}) {
    Bitmap24 b = Sample(w, h);
    EXPECT_EQ(Decode(EncodeBmp(b)), b) << w << "x" << h;
    const std::string path = dir.filePath("pic.bmp").toStdString();
    WriteBmpFile(path, b);
    EXPECT_EQ(ReadBmpFile(path), b) << w << "x" << h;
  }
  EXPECT_TRUE(Decode(EncodeBmp(Bitmap24())).empty());
}

TEST(BmpFiles, OpenAndCreateFailuresNameTheFile) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const std::string missing = dir.filePath("missing.bmp").toStdString();
  EXPECT_EQ(ErrorText([&] { ReadBmpFile(missing); }), "Cannot open file " + missing);
  const std::string noFolder = dir.filePath("no/such/folder/x.bmp").toStdString();
  EXPECT_EQ(ErrorText([&] { WriteBmpFile(noFolder, Sample(2, 2)); }), "Cannot create file " + noFolder);

  // A file that exists but is not a bitmap.
  const std::string text = dir.filePath("text.bmp").toStdString();
  { std::ofstream(text) << "hello"; }
  EXPECT_EQ(ErrorText([&] { ReadBmpFile(text); }), kBitmapNotValid);
}

}  // namespace
}  // namespace qv
