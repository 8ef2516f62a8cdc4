#pragma once
// BMP pictures: reading every common layout into a Bitmap24, writing 24-bit files. Also the two
// small file helpers that the picture readers and writers share.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "base/bitmap24.h"

namespace qv {

// Raised for data that is not a bitmap this program can read (bad header, truncated pixels,
// sizes or offsets that do not fit the data).
inline constexpr const char* kBitmapNotValid = "Bitmap image is not valid";

// Reads a BMP held in memory and converts it to 24 bits. Understands the 12-byte core header,
// the 40-byte info header and its longer forms (V2..V5, OS/2 2.x without its own compressions);
// 1, 4 and 8 bits with a palette (shorter palettes allowed: missing entries are black), RLE4
// and RLE8, 16 bits (5-5-5 or bit fields), 24 bits and 32 bits (plain or bit fields); rows
// bottom-up or top-down. Raises kBitmapNotValid for anything it cannot read and "Out of memory"
// for a picture beyond Bitmap24::kMaxPictureBytes (run-length data of a few bytes can claim any
// size). A picture of width or height 0 gives an empty bitmap.
Bitmap24 DecodeBmp(const uint8_t* data, size_t size);
// The same for a file; raises "Cannot open file %s" when it cannot be read.
Bitmap24 ReadBmpFile(const std::string& path);

// A 24-bit BMP: 14-byte file header and 40-byte info header (54 bytes), no compression,
// positive height (rows bottom-up, each padded to 4 bytes), biSizeImage filled in, resolution
// fields 0 ("not given": the program's pictures have no physical size) and no palette.
std::vector<uint8_t> EncodeBmp(const Bitmap24& bitmap);
// Writes EncodeBmp's bytes through a temporary file that replaces the target only when it is
// complete. Raises "Cannot create file %s" or "Cannot write file %s"; the old file stays whole.
void WriteBmpFile(const std::string& path, const Bitmap24& bitmap);

// The whole file as bytes; the path is in the file-system encoding. Raises "Cannot open file %s".
std::vector<uint8_t> LoadPictureBytes(const std::string& path);
// Replaces the file with the bytes as one step (see WriteBmpFile for the errors).
void SavePictureBytes(const std::string& path, const std::vector<uint8_t>& bytes);

}  // namespace qv
