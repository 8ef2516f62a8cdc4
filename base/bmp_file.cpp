#include "base/bmp_file.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#include "base/error.h"
#include "base/file_io.h"
#include "base/le_bytes.h"

namespace qv {

namespace {

constexpr size_t kFileHeaderSize = 14;
constexpr uint32_t kCoreHeaderSize = 12;
constexpr uint32_t kInfoHeaderSize = 40;
constexpr uint32_t kOs2HeaderSize = 64;

enum : uint32_t {
  kBiRgb = 0,
  kBiRle8 = 1,
  kBiRle4 = 2,
  kBiBitfields = 3,
  kBiAlphaBitfields = 6,
};

[[noreturn]] void Invalid() { Raise(kBitmapNotValid); }

// One colour channel of a bit-field pixel. Channels narrower than 8 bits are widened by
// repeating their bits, so the largest value becomes 255 and 0 stays 0.
struct Channel {
  uint32_t mask = 0;
  int shift = 0;
  int bits = 0;

  static Channel FromMask(uint32_t mask) {
    Channel c;
    if (mask == 0) return c;
    c.mask = mask;
    c.shift = std::countr_zero(mask);
    uint32_t field = mask >> c.shift;
    if ((field & (field + 1)) != 0) Invalid();  // the bits of a channel must be contiguous
    c.bits = std::popcount(field);
    return c;
  }

  uint8_t Expand(uint32_t pixel) const {
    if (bits == 0) return 0;
    uint32_t v = (pixel & mask) >> shift;
    if (bits >= 8) return uint8_t(v >> (bits - 8));
    uint32_t wide = 0;
    int filled = 0;
    while (filled < 8) {
      wide = (wide << bits) | v;
      filled += bits;
    }
    return uint8_t(wide >> (filled - 8));
  }
};

struct Layout {
  int64_t width = 0;
  int64_t height = 0;  // always positive here; see topDown
  bool topDown = false;
  int bits = 0;
  uint32_t compression = kBiRgb;
  Channel red, green, blue;
  std::array<uint8_t, 256 * 3> palette{};  // B, G, R per entry; entries not in the file stay black
  size_t pixelStart = 0;
};

// Reads the headers, masks and palette and checks that they lie inside the data.
Layout ReadLayout(const uint8_t* data, size_t size) {
  if (data == nullptr || size < kFileHeaderSize + 4) Invalid();
  if (data[0] != 'B' || data[1] != 'M') Invalid();
  const uint32_t pixelOffset = GetLe32(data + 10);
  const uint32_t headerSize = GetLe32(data + kFileHeaderSize);
  const uint8_t* h = data + kFileHeaderSize;

  const bool core = headerSize == kCoreHeaderSize;
  if (!core && headerSize != kInfoHeaderSize && headerSize != 52 && headerSize != 56 &&
      headerSize != kOs2HeaderSize && headerSize != 108 && headerSize != 124)
    Invalid();
  if (size - kFileHeaderSize < headerSize) Invalid();

  Layout L;
  uint32_t colorsUsed = 0;
  if (core) {
    L.width = GetLe16(h + 4);
    L.height = GetLe16(h + 6);
    L.bits = GetLe16(h + 10);
    if (L.bits != 1 && L.bits != 4 && L.bits != 8 && L.bits != 24) Invalid();
  } else {
    L.width = int32_t(GetLe32(h + 4));
    L.height = int32_t(GetLe32(h + 8));
    L.bits = GetLe16(h + 14);
    L.compression = GetLe32(h + 16);
    colorsUsed = GetLe32(h + 32);
    if (L.width < 0) Invalid();
    if (L.height < 0) {
      L.topDown = true;
      L.height = -L.height;
    }
    // OS/2 2.x uses 3 and 4 for its own Huffman and RLE24 compressions.
    if (headerSize == kOs2HeaderSize && L.compression != kBiRgb && L.compression != kBiRle8 &&
        L.compression != kBiRle4)
      Invalid();
  }

  switch (L.compression) {
    case kBiRgb:
      if (L.bits != 1 && L.bits != 4 && L.bits != 8 && L.bits != 16 && L.bits != 24 && L.bits != 32)
        Invalid();
      break;
    case kBiRle8:
      if (L.bits != 8) Invalid();
      break;
    case kBiRle4:
      if (L.bits != 4) Invalid();
      break;
    case kBiBitfields:
    case kBiAlphaBitfields:
      if (L.bits != 16 && L.bits != 32) Invalid();
      break;
    default:
      Invalid();  // embedded JPEG or PNG, or unknown
  }

  size_t afterHeader = kFileHeaderSize + headerSize;
  if (L.compression == kBiBitfields || L.compression == kBiAlphaBitfields) {
    const uint8_t* masks = h + kInfoHeaderSize;
    if (headerSize == kInfoHeaderSize) {
      // The masks follow a plain info header.
      size_t maskBytes = L.compression == kBiAlphaBitfields ? 16 : 12;
      if (size - afterHeader < maskBytes) Invalid();
      afterHeader += maskBytes;
    }
    uint32_t r = GetLe32(masks), g = GetLe32(masks + 4), b = GetLe32(masks + 8);
    if (L.bits == 16 && ((r | g | b) >> 16) != 0) Invalid();
    L.red = Channel::FromMask(r);
    L.green = Channel::FromMask(g);
    L.blue = Channel::FromMask(b);
  } else if (L.bits == 16) {
    L.red = Channel::FromMask(0x7C00);
    L.green = Channel::FromMask(0x03E0);
    L.blue = Channel::FromMask(0x001F);
  } else if (L.bits == 32) {
    L.red = Channel::FromMask(0x00FF0000);
    L.green = Channel::FromMask(0x0000FF00);
    L.blue = Channel::FromMask(0x000000FF);
  }

  if (pixelOffset < afterHeader || pixelOffset > size) Invalid();
  L.pixelStart = pixelOffset;

  if (L.bits <= 8) {
    const size_t entrySize = core ? 3 : 4;
    const uint32_t maxEntries = 1u << L.bits;
    if (colorsUsed > 256) Invalid();
    uint32_t count = colorsUsed != 0 ? colorsUsed : maxEntries;
    // Some writers store fewer entries than they declare; the pixels' offset tells.
    count = uint32_t(std::min<size_t>(count, (pixelOffset - afterHeader) / entrySize));
    if (count == 0) Invalid();
    for (uint32_t i = 0; i < count; ++i) {
      const uint8_t* e = data + afterHeader + i * entrySize;
      L.palette[3 * i] = e[0];
      L.palette[3 * i + 1] = e[1];
      L.palette[3 * i + 2] = e[2];
    }
  }
  return L;
}

void DecodeUncompressed(const Layout& L, const uint8_t* data, Bitmap24& out) {
  const int w = int(L.width), h = int(L.height);
  const uint64_t rowBytes = ((uint64_t(L.width) * uint64_t(L.bits) + 31) / 32) * 4;
  for (int r = 0; r < h; ++r) {
    const uint8_t* src = data + L.pixelStart + uint64_t(r) * rowBytes;
    uint8_t* dst = out.row(L.topDown ? r : h - 1 - r);
    switch (L.bits) {
      case 24:
        std::memcpy(dst, src, size_t(w) * 3);
        break;
      case 32:
      case 16:
        for (int x = 0; x < w; ++x) {
          uint32_t px = L.bits == 32 ? GetLe32(src + 4 * x) : GetLe16(src + 2 * x);
          dst[3 * x] = L.blue.Expand(px);
          dst[3 * x + 1] = L.green.Expand(px);
          dst[3 * x + 2] = L.red.Expand(px);
        }
        break;
      default: {  // 1, 4 or 8 bits per palette index, the leftmost pixel in the high bits
        const int perByte = 8 / L.bits;
        const unsigned indexMask = (1u << L.bits) - 1;
        for (int x = 0; x < w; ++x) {
          int shift = 8 - L.bits * (x % perByte + 1);
          unsigned index = (src[x / perByte] >> shift) & indexMask;
          std::memcpy(dst + 3 * x, &L.palette[3 * index], 3);
        }
      }
    }
  }
}

// RLE data: pairs (count, value) draw count pixels; (0, 0) ends a row, (0, 1) ends the
// picture, (0, 2, dx, dy) moves right and up, (0, n >= 3) starts n literal indices padded to
// an even byte count. Runs that go past the right edge are cut there. Pixels that the data
// never reaches keep the colour of palette entry 0, as in a picture whose indices start at 0.
void DecodeRle(const Layout& L, const uint8_t* data, size_t size, Bitmap24& out) {
  const int64_t w = L.width, h = L.height;
  const bool rle8 = L.compression == kBiRle8;
  Color background = MakeColor(L.palette[2], L.palette[1], L.palette[0]);
  out.fill(background);

  size_t p = L.pixelStart;
  int64_t x = 0, y = 0;  // y counts rows in file order (bottom-up unless top-down)
  uint8_t* row = nullptr;
  auto putIndex = [&](unsigned index) {
    if (x < w && row) std::memcpy(row + 3 * x, &L.palette[3 * index], 3);
    ++x;
  };
  auto selectRow = [&] { row = y < h ? out.row(int(L.topDown ? y : h - 1 - y)) : nullptr; };
  selectRow();

  while (y < h) {
    if (size - p < 2) Invalid();  // the data ends before the picture does
    const unsigned count = data[p], value = data[p + 1];
    p += 2;
    if (count > 0) {
      for (unsigned i = 0; i < count && x < w; ++i)
        putIndex(rle8 ? value : (i & 1) ? (value & 15) : (value >> 4));
      continue;
    }
    switch (value) {
      case 0:  // end of row
        x = 0;
        ++y;
        selectRow();
        break;
      case 1:  // end of picture
        return;
      case 2:  // move
        if (size - p < 2) Invalid();
        x += data[p];
        y += data[p + 1];
        p += 2;
        selectRow();
        break;
      default: {  // literal indices
        const size_t bytes = rle8 ? value : (value + 1) / 2;
        if (size - p < bytes) Invalid();
        for (unsigned i = 0; i < value && x < w; ++i)
          putIndex(rle8 ? data[p + i] : (i & 1) ? (data[p + i / 2] & 15) : (data[p + i / 2] >> 4));
        p += std::min(size - p, (bytes + 1) & ~size_t(1));
      }
    }
  }
}

}  // namespace

Bitmap24 DecodeBmp(const uint8_t* data, size_t size) {
  const Layout L = ReadLayout(data, size);
  if (L.width == 0 || L.height == 0) return Bitmap24();

  if (L.compression != kBiRle8 && L.compression != kBiRle4) {
    // Every row but the last is padded to 4 bytes; the last one only needs its pixels.
    const uint64_t available = size - L.pixelStart;
    const uint64_t rowBytes = ((uint64_t(L.width) * uint64_t(L.bits) + 31) / 32) * 4;
    const uint64_t lastRow = (uint64_t(L.width) * uint64_t(L.bits) + 7) / 8;
    if (lastRow > available) Invalid();
    if (L.height > 1 && (available - lastRow) / uint64_t(L.height - 1) < rowBytes) Invalid();
  }
  Bitmap24::CheckPictureSize(L.width, L.height);
  Bitmap24 out(int(L.width), int(L.height));
  if (L.compression == kBiRle8 || L.compression == kBiRle4)
    DecodeRle(L, data, size, out);
  else
    DecodeUncompressed(L, data, out);
  return out;
}

Bitmap24 ReadBmpFile(const std::string& path) {
  std::vector<uint8_t> bytes = LoadPictureBytes(path);
  return DecodeBmp(bytes.data(), bytes.size());
}

std::vector<uint8_t> EncodeBmp(const Bitmap24& bitmap) {
  const int w = std::max(bitmap.width(), 0), h = std::max(bitmap.height(), 0);
  const size_t stride = size_t(Bitmap24::StrideFor(w));
  const size_t imageSize = stride * size_t(h);  // at most Bitmap24::kMaxBytes: fits 32 bits
  std::vector<uint8_t> out;
  out.reserve(54 + imageSize);
  out.push_back('B');
  out.push_back('M');
  PutLe32(out, uint32_t(54 + imageSize));
  PutLe32(out, 0);  // reserved
  PutLe32(out, 54);
  PutLe32(out, kInfoHeaderSize);
  PutLe32(out, uint32_t(w));
  PutLe32(out, uint32_t(h));
  PutLe16(out, 1);   // planes
  PutLe16(out, 24);  // bits per pixel
  PutLe32(out, kBiRgb);
  PutLe32(out, uint32_t(imageSize));
  PutLe32(out, 0);  // horizontal resolution: not given
  PutLe32(out, 0);  // vertical resolution: not given
  PutLe32(out, 0);  // palette entries
  PutLe32(out, 0);  // important colours
  out.resize(54 + imageSize, 0);
  // Only the pixels are copied, so whatever a caller left in a row's padding is not written.
  for (int y = 0; y < h; ++y)
    std::memcpy(out.data() + 54 + size_t(h - 1 - y) * stride, bitmap.row(y), size_t(w) * 3);
  return out;
}

void WriteBmpFile(const std::string& path, const Bitmap24& bitmap) {
  SavePictureBytes(path, EncodeBmp(bitmap));
}

std::vector<uint8_t> LoadPictureBytes(const std::string& path) {
  std::string bytes = ReadWholeFile(path);
  return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

void SavePictureBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  WriteWholeFile(path, bytes.data(), bytes.size());
}

}  // namespace qv
