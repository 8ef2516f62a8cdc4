/*
 * Checks how a mask picture is packed into a string of six-byte runs and unpacked again.
 * MaskPicture paints pictures from column stretches, and Bytes spells out the stored form by hand.
 * The encoder tests compare raw bytes, the decoder tests start from raw bytes, and the last test
 * sends one picture through both.
 */
#include "model/mask_runs.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "base/error.h"

namespace qv {
namespace {

constexpr Color kWhite = MakeColor(255, 255, 255);

struct Stretch {
  int row, from, to;  // masked columns from..to, both included
};

Bitmap24 MaskPicture(int width, int height, std::initializer_list<Stretch> stretches) {
  Bitmap24 b(width, height);
  b.fill(kWhite);
  for (const Stretch& s : stretches)
    for (int x = s.from; x <= s.to; ++x) b.setPixel(x, s.row, MakeColor(0, 0, 0));
  return b;
}

// Built byte by byte because the expected strings hold zero bytes, at which a plain literal would
// be cut short.
std::string Bytes(std::initializer_list<int> bytes) {
  std::string s;
  for (int b : bytes) s.push_back(char(b));
  return s;
}

// A run is row, first column and end column, two big-endian bytes each. The end is one past the
// stretch, except that a stretch reaching the last column stores that column itself: at width 10,
// columns 2 to 4 give 2 and 5, but column 9 alone gives 9 and 9.
TEST(EncodeMaskRuns, WorkedExamples) {
  struct {
    const char* what;
    Bitmap24 picture;
    std::string expected;
  } cases[] = {
      {"all white", MaskPicture(13, 5, {}), ""},
      {"one pixel wide, row 3", MaskPicture(1, 5, {{3, 0, 0}}), Bytes({0, 3, 0, 0, 0, 0})},
      {"row 300, columns 258 to 260", MaskPicture(640, 301, {{300, 258, 260}}),
       Bytes({0x01, 0x2C, 0x01, 0x02, 0x01, 0x05})},
      {"two stretches, the second on the last column", MaskPicture(10, 2, {{1, 2, 4}, {1, 9, 9}}),
       Bytes({0, 1, 0, 2, 0, 5, 0, 1, 0, 9, 0, 9})},
      {"a stretch ending one column before the last", MaskPicture(10, 1, {{0, 6, 8}}),
       Bytes({0, 0, 0, 6, 0, 9})},
      {"a fully masked row", MaskPicture(640, 2, {{1, 0, 639}}), Bytes({0, 1, 0, 0, 0x02, 0x7F})},
      {"rows top to bottom", MaskPicture(4, 3, {{0, 0, 0}, {2, 1, 1}}),
       Bytes({0, 0, 0, 0, 0, 1, 0, 2, 0, 1, 0, 2})},
  };
  for (auto& c : cases) {
    // Prefilled so that an encoder which appends instead of replacing fails, even for the
    // all-white picture.
    std::string s = "old contents";
    EncodeMaskRuns(c.picture, s);
    EXPECT_EQ(s, c.expected) << c.what;
  }
}

TEST(EncodeMaskRuns, OnlyPureWhiteIsUnmasked) {
  Bitmap24 b = MaskPicture(6, 1, {});
  b.setPixel(1, 0, MakeColor(255, 255, 254));
  b.setPixel(3, 0, MakeColor(254, 255, 255));
  b.setPixel(4, 0, MakeColor(255, 254, 255));
  std::string s;
  EncodeMaskRuns(b, s);
  EXPECT_EQ(s, Bytes({0, 0, 0, 1, 0, 2, 0, 0, 0, 3, 0, 5}));
}

TEST(DecodeMaskRun, ReadsTheBytesAsUnsignedBigEndianNumbers) {
  uint16_t x1 = 0, x2 = 0;
  int32_t y = 0;
  DecodeMaskRun(Bytes({0xFF, 0xFF, 0x12, 0x34, 0x00, 0x01}), x1, x2, y);
  EXPECT_EQ(y, 65535);
  EXPECT_EQ(x1, 4660);
  EXPECT_EQ(x2, 1);
  EXPECT_THROW(DecodeMaskRun(Bytes({1, 2, 3, 4, 5}), x1, x2, y), Error);
}

// The walk reads whole runs only: of an 8-byte string it decodes one run and never touches the
// two bytes after it. The bytes sit in a buffer of exactly that size so the address sanitizer
// sees any read beyond them. Runs beyond any picture are handed over as stored.
TEST(ForEachMaskRun, DecodesWholeRunsOnly) {
  const std::string stored = Bytes({0xFF, 0xFF, 0x12, 0x34, 0x00, 0x01, 0x00, 0x07});
  auto buffer = std::make_unique<char[]>(stored.size());
  std::memcpy(buffer.get(), stored.data(), stored.size());
  EXPECT_EQ(DecodeMaskRuns(std::string_view(buffer.get(), stored.size())),
            (std::vector<MaskRun>{{65535, 4660, 1}}));

  // Fewer than six bytes hold no run and raise no error here, whereas DecodeMaskRun throws on
  // five.
  EXPECT_TRUE(DecodeMaskRuns("").empty());
  EXPECT_TRUE(DecodeMaskRuns("abcde").empty());
}

// Row 259 and columns from 256 up need the high byte of each number.
TEST(ForEachMaskRun, GivesBackWhatTheEncoderStored) {
  Bitmap24 b = MaskPicture(300, 260, {{0, 0, 3}, {0, 290, 299}, {259, 256, 257}});
  std::string s;
  EncodeMaskRuns(b, s);
  std::vector<MaskRun> runs;
  ForEachMaskRun(s, [&](const MaskRun& r) { runs.push_back(r); });
  EXPECT_EQ(runs, (std::vector<MaskRun>{{0, 0, 4}, {0, 290, 299}, {259, 256, 258}}));
}

}  // namespace
}  // namespace qv
