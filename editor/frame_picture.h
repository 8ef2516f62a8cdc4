#pragma once
// Reading a frame's BMP file into the picture that receives every frame. Frames are nearly always
// stored as uncompressed 24-bit BMP files: those are read straight into the picture's rows, with
// no copy and, while the frame size stays, no allocation. Every other file, and any file this
// finds anything unusual in, goes to the general reader (base/bmp_file.h), so the pictures and
// the errors are exactly ReadBmpFile's.
#include <string>

#include "base/bitmap24.h"

namespace qv {

// Reads the BMP file into `picture`. Raises as ReadBmpFile does; after an error `picture` may
// hold part of the file (callers show it only after a successful read).
void ReadFrameBmp(const std::string& path, Bitmap24& picture);

}  // namespace qv
