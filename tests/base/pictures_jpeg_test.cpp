#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <jpeglib.h>
#include <jerror.h>

#include "base/bmp_file.h"
#include "base/error.h"
#include "base/jpeg_file.h"

namespace qv {
namespace {

// A picture with smooth colour changes and a few flat blocks, odd in both sizes.
Bitmap24 Sample(int w = 37, int h = 21) {
  // Both sizes must be at least 8 for the red block, and the w - 1 and h - 1 divisors make the
  // last column and row reach 255. At 37 x 21, blue runs from 128 - 40 = 88 to 128 + 72 = 200, so
  // it never wraps.
  Bitmap24 b(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      b.setPixel(x, y, MakeColor(uint8_t(x * 255 / (w - 1)), uint8_t(y * 255 / (h - 1)), uint8_t(128 + (x - y) * 2)));
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) b.setPixel(x, y, MakeColor(220, 20, 20));
  return b;
}

// Mean absolute difference per byte (the sharp edges of the red block make single pixels
// stray further under chroma subsampling, so the mean is what says "close").
double MeanDifference(const Bitmap24& a, const Bitmap24& b) {
  double sum = 0;
  // The size is taken from a alone, so b must be at least as large; callers that cannot be sure
  // assert the sizes first. Three bytes per pixel are read, which leaves row padding out of the
  // sum.
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width() * 3; ++x) sum += std::abs(int(a.row(y)[x]) - int(b.row(y)[x]));
  return sum / (double(a.width()) * a.height() * 3);
}

// What a plain libjpeg reader finds in the header.
struct HeaderFacts {
  int components;
  J_COLOR_SPACE space;
  unsigned width, height;
};
HeaderFacts ReadHeaderFacts(const std::vector<uint8_t>& jpeg) {
  jpeg_decompress_struct info;
  jpeg_error_mgr err;
  // The standard handler ends the whole process on a fatal error, so pass only data that is known
  // to have a good header.
  info.err = jpeg_std_error(&err);
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, jpeg.data(), static_cast<unsigned long>(jpeg.size()));
  jpeg_read_header(&info, TRUE);
  // Copied out before the destroy call. jpeg_color_space is the space stored in the file, not the
  // one a decoder would output.
  HeaderFacts facts{info.num_components, info.jpeg_color_space, info.image_width, info.image_height};
  jpeg_destroy_decompress(&info);
  return facts;
}

// Compresses pixels of `components` bytes each with libjpeg itself, for the files the program's
// own writer does not make (CMYK, progressive).
struct LibjpegFile {
  J_COLOR_SPACE input = JCS_RGB;
  int components = 3;
  J_COLOR_SPACE stored = JCS_UNKNOWN;  // unknown: libjpeg's default for the input
  bool progressive = false;
  int quality = 100;
};
std::vector<uint8_t> CompressWithLibjpeg(const std::vector<uint8_t>& pixels, int w, int h, const LibjpegFile& file) {
  jpeg_compress_struct info;
  jpeg_error_mgr err;
  info.err = jpeg_std_error(&err);
  jpeg_create_compress(&info);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = JDIMENSION(w);
  info.image_height = JDIMENSION(h);
  info.input_components = file.components;
  info.in_color_space = file.input;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, file.quality, TRUE);
  if (file.stored != JCS_UNKNOWN) jpeg_set_colorspace(&info, file.stored);
  if (file.progressive) jpeg_simple_progression(&info);
  jpeg_start_compress(&info, TRUE);
  for (int y = 0; y < h; ++y) {
    JSAMPROW row = const_cast<uint8_t*>(pixels.data() + size_t(y) * size_t(w) * size_t(file.components));
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  std::vector<uint8_t> out(buffer, buffer + size);
  jpeg_destroy_compress(&info);
  std::free(buffer);
  return out;
}

// A CMYK file as Adobe's programs write it (libjpeg adds the Adobe marker; the inks are stored
// inverted, 255 meaning no ink).
std::vector<uint8_t> MakeCmykJpeg(const std::vector<uint8_t>& inks, int w, int h, J_COLOR_SPACE stored) {
  return CompressWithLibjpeg(inks, w, h, {JCS_CMYK, 4, stored});
}

Bitmap24 Decode(const std::vector<uint8_t>& bytes, size_t size) {
  // A heap copy of exactly this size lets the address sanitizer notice a read even one byte past
  // the cut.
  std::vector<uint8_t> copy(bytes.begin(), bytes.begin() + ptrdiff_t(size));
  return DecodeJpeg(copy.data(), copy.size());
}

TEST(Jpeg, ColourRoundTripStaysClose) {
  const Bitmap24 b = Sample();
  const std::vector<uint8_t> jpeg = EncodeJpeg(b, 95, false);
  HeaderFacts facts = ReadHeaderFacts(jpeg);
  EXPECT_EQ(facts.components, 3);
  EXPECT_EQ(facts.width, 37u);
  EXPECT_EQ(facts.height, 21u);
  Bitmap24 back = DecodeJpeg(jpeg.data(), jpeg.size());
  // The sizes are asserted, not just expected, because MeanDifference would otherwise index rows
  // that may not exist.
  ASSERT_EQ(back.width(), b.width());
  ASSERT_EQ(back.height(), b.height());
  EXPECT_LE(MeanDifference(back, b), 3.0);
  // The flat red block keeps its colour, channels in the right order.
  Color c = back.pixel(3, 3);
  EXPECT_NEAR(ColorR(c), 220, 6);
  EXPECT_NEAR(ColorG(c), 20, 6);
  EXPECT_NEAR(ColorB(c), 20, 6);
}

TEST(Jpeg, GrayscaleHasOneComponentAndReadsAsGrey) {
  const Bitmap24 b = Sample();
  const std::vector<uint8_t> jpeg = EncodeJpeg(b, 90, true);
  HeaderFacts facts = ReadHeaderFacts(jpeg);
  EXPECT_EQ(facts.components, 1);
  EXPECT_EQ(facts.space, JCS_GRAYSCALE);
  Bitmap24 back = DecodeJpeg(jpeg.data(), jpeg.size());
  ASSERT_EQ(back.width(), b.width());
  for (int y = 0; y < back.height(); ++y)
    for (int x = 0; x < back.width(); ++x) {
      Color c = back.pixel(x, y);
      ASSERT_EQ(ColorR(c), ColorG(c));
      ASSERT_EQ(ColorG(c), ColorB(c));
    }
  // The red block's luminance: 0.299 * 220 + 0.587 * 20 + 0.114 * 20 = 79.8.
  EXPECT_NEAR(ColorR(back.pixel(3, 3)), 80, 6);
}

// Out-of-range qualities must give byte for byte the output of the nearest limit, 1 or 100. The
// size and difference checks then show that the value really reaches the encoder.
TEST(Jpeg, QualityIsClampedAndMatters) {
  const Bitmap24 b = Sample();
  EXPECT_EQ(EncodeJpeg(b, -5, false), EncodeJpeg(b, 1, false));
  EXPECT_EQ(EncodeJpeg(b, 150, false), EncodeJpeg(b, 100, false));
  const std::vector<uint8_t> low = EncodeJpeg(b, 1, false), high = EncodeJpeg(b, 100, false);
  EXPECT_LT(low.size(), high.size());
  EXPECT_LT(MeanDifference(DecodeJpeg(high.data(), high.size()), b),
            MeanDifference(DecodeJpeg(low.data(), low.size()), b));
}

TEST(Jpeg, CmykIsConvertedToBgr) {
  // Columns 0-2 red (no cyan, full magenta and yellow), 3-5 mid grey (half black), 6-7 white;
  // stored inverted.
  const uint8_t kinds[3][4] = {{255, 0, 0, 255}, {255, 255, 255, 128}, {255, 255, 255, 255}};
  // x / 3 picks the kind, giving columns 0-2, 3-5 and 6-7. With inverted inks each channel is ink
  // * black / 255, so the grey columns give 255 * 128 / 255 = 128.
  std::vector<uint8_t> all;
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) all.insert(all.end(), kinds[x / 3], kinds[x / 3] + 4);
  for (J_COLOR_SPACE stored : {JCS_CMYK, JCS_YCCK}) {
    SCOPED_TRACE(stored == JCS_CMYK ? "stored as CMYK" : "stored as YCCK");
    std::vector<uint8_t> jpeg = MakeCmykJpeg(all, 8, 8, stored);
    // Makes sure the file really holds the requested space; otherwise both passes could test the
    // same conversion.
    ASSERT_EQ(ReadHeaderFacts(jpeg).space, stored);
    Bitmap24 b = DecodeJpeg(jpeg.data(), jpeg.size());
    ASSERT_EQ(b.width(), 8);
    auto near = [](Color got, Color want) {
      return std::abs(ColorR(got) - ColorR(want)) <= 8 && std::abs(ColorG(got) - ColorG(want)) <= 8 &&
             std::abs(ColorB(got) - ColorB(want)) <= 8;
    };
    EXPECT_TRUE(near(b.pixel(0, 4), MakeColor(255, 0, 0))) << std::hex << b.pixel(0, 4);
    EXPECT_TRUE(near(b.pixel(4, 4), MakeColor(128, 128, 128))) << std::hex << b.pixel(4, 4);
    EXPECT_TRUE(near(b.pixel(7, 4), MakeColor(255, 255, 255))) << std::hex << b.pixel(7, 4);
  }
}

// The whole file must decode first, or the failures below would prove nothing. The prefix loop
// runs up to one byte short of the full size, so even a half-missing end marker has to be
// reported.
TEST(Jpeg, CutOrBrokenDataIsAJpegError) {
  const std::vector<uint8_t> jpeg = EncodeJpeg(Sample(), 80, false);
  ASSERT_NO_THROW(Decode(jpeg, jpeg.size()));

  // Half the file: libjpeg would pad it with grey; here it is an error naming the cause.
  try {
    Decode(jpeg, jpeg.size() / 2);
    ADD_FAILURE() << "a cut file decoded";
  } catch (const JpegError& e) {
    EXPECT_EQ(e.code(), JWRN_JPEG_EOF);
    EXPECT_EQ(std::string(e.what()), "JPEG error #" + std::to_string(JWRN_JPEG_EOF));
    EXPECT_EQ(e.detail(), "Premature end of JPEG file");
  }

  // Every shorter prefix fails with the program's error, never a crash or a read past the end.
  for (size_t n = 0; n < jpeg.size(); ++n) EXPECT_THROW(Decode(jpeg, n), JpegError) << "prefix " << n;

  const std::vector<uint8_t> junk = {0xFF, 0xD8, 0xFF, 0x12, 0x00, 0x03, 0x00, 0x01, 0x02};
  EXPECT_THROW(Decode(junk, junk.size()), JpegError);
  // No data at all and an empty bitmap are errors of the same type as damaged data, so callers
  // need no separate check for them.
  EXPECT_THROW(DecodeJpeg(nullptr, 0), JpegError);
  EXPECT_THROW(EncodeJpeg(Bitmap24(), 90, false), JpegError);
}

TEST(Jpeg, HugeDeclaredSizeIsRefusedBeforeAllocating) {
  std::vector<uint8_t> jpeg = EncodeJpeg(Sample(16, 16), 80, false);
  // Patch the frame header (FF C0, length, precision, height, width) to 60000 x 60000.
  size_t sof = 2;
  while (sof + 9 < jpeg.size() && !(jpeg[sof] == 0xFF && jpeg[sof + 1] == 0xC0)) ++sof;
  ASSERT_LT(sof + 9, jpeg.size());
  // After the marker (2 bytes), length (2) and precision (1), height sits at offset 5 and width at
  // 7, both high byte first: 60000 is 0xEA60. That is under libjpeg's own limit of 65500, so the
  // refusal must come from the memory needed, about 10.8 GB at three bytes per pixel.
  for (size_t at : {sof + 5, sof + 7}) {
    jpeg[at] = 60000 >> 8;
    jpeg[at + 1] = 60000 & 0xFF;
  }
  try {
    DecodeJpeg(jpeg.data(), jpeg.size());
    ADD_FAILURE() << "decoded";
  } catch (const Error& e) {
    EXPECT_STREQ(e.what(), "Out of memory");
  }
}

// The file with its frame header (FF C0 or FF C2, length, precision, height, width) claiming
// another size.
std::vector<uint8_t> WithClaimedSize(std::vector<uint8_t> jpeg, unsigned width, unsigned height) {
  size_t sof = 2;
  while (sof + 9 < jpeg.size() && !(jpeg[sof] == 0xFF && (jpeg[sof + 1] == 0xC0 || jpeg[sof + 1] == 0xC2))) ++sof;
  EXPECT_LT(sof + 9, jpeg.size());
  jpeg[sof + 5] = uint8_t(height >> 8);
  jpeg[sof + 6] = uint8_t(height);
  jpeg[sof + 7] = uint8_t(width >> 8);
  jpeg[sof + 8] = uint8_t(width);
  return jpeg;
}

// A progressive file: every scan holds part of the data for the whole picture, so libjpeg keeps
// the coefficients of the whole picture while it reads.
std::vector<uint8_t> MakeProgressiveJpeg(int w, int h, int components) {
  std::vector<uint8_t> pixels(size_t(w) * size_t(h) * size_t(components));
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = uint8_t(i * 7);
  return CompressWithLibjpeg(pixels, w, h, {components == 4 ? JCS_CMYK : JCS_RGB, components, JCS_UNKNOWN, true});
}

std::string DecodeError(const std::vector<uint8_t>& jpeg) {
  try {
    DecodeJpeg(jpeg.data(), jpeg.size());
  } catch (const Error& e) {
    return e.what();
  }
  return "(decoded)";
}

// A small file can claim a huge picture. Beyond what a frame can be it is refused before
// anything is allocated; within it, the scan data that ends early makes it a damaged file, not
// a picture padded with grey.
TEST(Jpeg, ClaimedSizesBeyondTheDataAreRefused) {
  const std::vector<uint8_t> baseline = EncodeJpeg(Sample(16, 16), 80, false);
  const std::vector<uint8_t> progressive = MakeProgressiveJpeg(16, 16, 3);
  ASSERT_LT(baseline.size(), 1024u);
  EXPECT_EQ(DecodeError(WithClaimedSize(baseline, 10000, 10000)), "Out of memory");  // 300 MB
  EXPECT_EQ(DecodeError(WithClaimedSize(progressive, 20000, 20000)), "Out of memory");

  for (const auto* file : {&baseline, &progressive}) {
    SCOPED_TRACE(file == &baseline ? "baseline" : "progressive");
    try {
      const std::vector<uint8_t> claimed = WithClaimedSize(*file, 2000, 1500);
      DecodeJpeg(claimed.data(), claimed.size());
      ADD_FAILURE() << "decoded";
    } catch (const JpegError& e) {
      // The end marker follows the data, so the file does not end early: the scan data does.
      EXPECT_EQ(e.code(), JWRN_HIT_MARKER);
      EXPECT_EQ(e.detail(), "Corrupt JPEG data: premature end of data segment");
    }
  }
}

// A picture within the size limit whose decoding needs more working memory than libjpeg is
// given: 9000 x 9000 pixels take 243 MB, but their four progressive components keep 648 MB of
// coefficients.
TEST(Jpeg, LibjpegWorksWithinAMemoryLimit) {
  const std::vector<uint8_t> jpeg = WithClaimedSize(MakeProgressiveJpeg(16, 16, 4), 9000, 9000);
  EXPECT_EQ(DecodeError(jpeg), "Out of memory");
}

TEST(Jpeg, ProgressiveFilesDecode) {
  const Bitmap24 b = Sample();
  std::vector<uint8_t> rgb;
  for (int y = 0; y < b.height(); ++y)
    for (int x = 0; x < b.width(); ++x) {
      const Color c = b.pixel(x, y);
      rgb.insert(rgb.end(), {ColorR(c), ColorG(c), ColorB(c)});
    }
  const std::vector<uint8_t> jpeg = CompressWithLibjpeg(rgb, b.width(), b.height(), {JCS_RGB, 3, JCS_UNKNOWN, true, 95});

  const Bitmap24 back = DecodeJpeg(jpeg.data(), jpeg.size());
  ASSERT_EQ(back.width(), b.width());
  ASSERT_EQ(back.height(), b.height());
  EXPECT_LE(MeanDifference(back, b), 3.0);
}

TEST(PictureFiles, ReadByContentNotByName) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const Bitmap24 b = Sample();
  const std::string bmpNamedJpg = dir.filePath("a.jpg").toStdString();
  const std::string jpgNamedBmp = dir.filePath("b.bmp").toStdString();
  WriteBmpFile(bmpNamedJpg, b);
  WriteJpegFile(jpgNamedBmp, b, 97, false);
  // BMP is lossless, so the picture must match exactly. The JPEG is instead compared with what
  // ReadJpegFile gives for the same file, and only loosely with the source.
  EXPECT_EQ(ReadPictureFile(bmpNamedJpg), b);
  Bitmap24 fromJpeg = ReadPictureFile(jpgNamedBmp);
  EXPECT_EQ(fromJpeg, ReadJpegFile(jpgNamedBmp));
  EXPECT_LE(MeanDifference(fromJpeg, b), 3.0);

  const std::string text = dir.filePath("c.jpg").toStdString();
  { std::ofstream(text) << "not a picture"; }
  auto message = [](const std::function<void()>& f) -> std::string {
    try {
      f();
    } catch (const Error& e) {
      return e.what();
    }
    // A call that throws nothing yields this text, so the comparison fails with a readable
    // message.
    return "(no error)";
  };
  EXPECT_EQ(message([&] { ReadPictureFile(text); }), text + " is not a BMP or JPEG picture");
  const std::string missing = dir.filePath("missing.jpg").toStdString();
  EXPECT_EQ(message([&] { ReadJpegFile(missing); }), "Cannot open file " + missing);
  const std::string noFolder = dir.filePath("none/x.jpg").toStdString();
  EXPECT_EQ(message([&] { WriteJpegFile(noFolder, b, 90, false); }), "Cannot create file " + noFolder);
}

}  // namespace
}  // namespace qv
