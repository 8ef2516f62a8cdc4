/*
 * Tries to read a plain 24-bit BMP directly into the caller's bitmap and hands the path to
 * ReadBmpFile whenever that attempt returns false. ReadPlainBmp checks the headers and the pixel
 * extent against the file size before it touches the bitmap, then reads top-down files as one
 * block and bottom-up files in batches of rows. Each read names its own offset, so the steps share
 * no file position. A read that fails after the resize leaves the bitmap partly overwritten, and
 * the fallback then replaces it whole.
 */
#include "editor/frame_picture.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "base/bmp_file.h"

namespace qv {

namespace {

constexpr uint64_t kFileHeader = 14;

uint16_t U16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
uint32_t U32(const uint8_t* p) {
  return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

struct FileCloser {
  int fd;
  ~FileCloser() { ::close(fd); }
};

// A read may return fewer bytes than asked, so pointer, count and offset advance together until
// nothing is left. Zero bytes means the file ended early and fails like an error.
bool ReadFully(int fd, uint8_t* to, size_t bytes, uint64_t at) {
  while (bytes > 0) {
    const ssize_t n = ::pread(fd, to, bytes, off_t(at));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    to += n;
    bytes -= size_t(n);
    at += uint64_t(n);
  }
  return true;
}

// The file rows, bottom row first, into the picture's rows from the last up: a few vectored
// reads. The last row of the file may lack its padding.
bool ReadBottomUp(int fd, Bitmap24& picture, uint64_t at, size_t rowBytes, size_t lastRow) {
  const int h = picture.height();
  // preadv refuses more than IOV_MAX entries, so taller pictures take several batches.
  std::vector<iovec> rows(size_t(std::min(h, IOV_MAX)));
  for (int first = 0; first < h; first += int(rows.size())) {
    const int count = std::min(h - first, int(rows.size()));
    size_t total = 0;
    for (int i = 0; i < count; ++i) {
      // r counts file rows: with h = 3, file row 0 lands in picture row 2 and file row 2 in
      // picture row 0.
      const int r = first + i;
      const size_t len = r == h - 1 ? lastRow : rowBytes;
      rows[size_t(i)] = {picture.row(h - 1 - r), len};
      total += len;
    }
    const uint64_t batchAt = at + uint64_t(first) * rowBytes;
    ssize_t n;
    do n = ::preadv(fd, rows.data(), count, off_t(batchAt));
    while (n < 0 && errno == EINTR);
    if (n == ssize_t(total)) continue;
    // A short read: the batch row by row.
    for (int i = 0; i < count; ++i)
      if (!ReadFully(fd, static_cast<uint8_t*>(rows[size_t(i)].iov_base), rows[size_t(i)].iov_len,
                     batchAt + uint64_t(i) * rowBytes))
        return false;
  }
  return true;
}

// An uncompressed 24-bit BMP whose headers and pixels the general reader would take as they are.
// False, with nothing promised about `picture`, for any other file.
bool ReadPlainBmp(const std::string& path, Bitmap24& picture) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  FileCloser closer{fd};
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return false;
  const uint64_t size = uint64_t(st.st_size);
  uint8_t head[kFileHeader + 40];
  if (size < sizeof head || !ReadFully(fd, head, sizeof head, 0)) return false;

  const uint8_t* info = head + kFileHeader;
  const uint32_t pixelOffset = U32(head + 10);
  const uint32_t headerSize = U32(info);
  if (head[0] != 'B' || head[1] != 'M') return false;
  if (headerSize != 40 && headerSize != 52 && headerSize != 56 && headerSize != 108 && headerSize != 124)
    return false;
  if (size - kFileHeader < headerSize) return false;
  // Held in 64 bits so that negating a height of -2147483648 below cannot overflow.
  const int64_t width = int32_t(U32(info + 4));
  const int64_t signedHeight = int32_t(U32(info + 8));
  if (U16(info + 14) != 24 || U32(info + 16) != 0 || width <= 0 || signedHeight == 0) return false;
  const bool topDown = signedHeight < 0;
  const int64_t height = topDown ? -signedHeight : signedHeight;
  if (width > Bitmap24::kMaxSide || height > Bitmap24::kMaxSide ||
      uint64_t(Bitmap24::StrideFor(int(width))) * uint64_t(height) > Bitmap24::kMaxPictureBytes)
    return false;
  // With the offset at most size, the subtraction for available cannot wrap.
  if (pixelOffset < kFileHeader + headerSize || pixelOffset > size) return false;
  const size_t rowBytes = size_t(Bitmap24::StrideFor(int(width)));
  const size_t lastRow = size_t(width) * 3;
  const uint64_t available = size - pixelOffset;
  // The last row needs only its pixels, the others the full stride. With rowBytes 12, lastRow 9
  // and height 3, 33 available bytes give (33 - 9) / 2 = 12 and pass, while 32 give 11 and fail.
  if (lastRow > available || (height > 1 && (available - lastRow) / uint64_t(height - 1) < rowBytes)) return false;

  if (picture.width() != width || picture.height() != height) picture.setSize(int(width), int(height));
  if (topDown) {
    if (!ReadFully(fd, picture.data(), rowBytes * size_t(height - 1) + lastRow, pixelOffset)) return false;
  } else if (!ReadBottomUp(fd, picture, pixelOffset, rowBytes, lastRow)) {
    return false;
  }
  // The rows' padding stays zero, as in every other picture.
  if (rowBytes > lastRow)
    for (int y = 0; y < picture.height(); ++y) std::memset(picture.row(y) + lastRow, 0, rowBytes - lastRow);
  return true;
}

}  // namespace

void ReadFrameBmp(const std::string& path, Bitmap24& picture) {
  if (!ReadPlainBmp(path, picture)) picture = ReadBmpFile(path);
}

}  // namespace qv
