/*
 * Reads the start of an AVI file with plain stdio and picks a few fields out of its first video
 * stream header. ReadAviHeader checks the 12-byte RIFF header, skips top-level chunks until the
 * header list, loads that list into memory and hands it to FindVideoStream, which walks it chunk
 * by chunk. Lengths are little-endian, and each one inside the list is checked against the bytes
 * left before the chunk's data is read.
 */
#include "media/avi_header.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace qv {
namespace {

// Checked before the header list's buffer is allocated, so a damaged length field cannot ask for
// up to 4 GiB.
constexpr uint32_t kMaxHeaderList = 16u << 20;

uint32_t Le32(const uint8_t* p) {
  return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

bool Tag(const uint8_t* p, const char* tag) { return std::memcmp(p, tag, 4) == 0; }

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

// Finds the first 'strl' list whose 'strh' says 'vids' inside the bytes of the 'hdrl' list.
bool FindVideoStream(const uint8_t* data, size_t size, AviStreamHeader& out) {
  size_t pos = 0;
  while (pos + 8 <= size) {
    const uint8_t* chunk = data + pos;
    const uint32_t len = Le32(chunk + 4);
    // The loop condition keeps this subtraction from wrapping. A chunk claiming more bytes than
    // remain ends the search, which the caller reports as kNoVideo.
    if (len > size - pos - 8) return false;
    if (Tag(chunk, "LIST") && len >= 4 && Tag(chunk + 8, "strl")) {
      // The stream header is the first chunk of the stream list.
      const uint8_t* body = chunk + 12;
      const size_t body_len = len - 4;
      if (body_len >= 8 && Tag(body, "strh")) {
        const uint32_t strh_len = Le32(body + 4);
        // The last field read lies at offset 32 and ends at byte 36; a shorter header is passed
        // over and the search goes on.
        if (strh_len <= body_len - 8 && strh_len >= 36 && Tag(body + 8, "vids")) {
          const uint8_t* h = body + 8;
          out.handler = Le32(h + 4);
          out.scale = Le32(h + 20);
          out.rate = Le32(h + 24);
          out.start = Le32(h + 28);
          out.length = Le32(h + 32);
          return true;
        }
      }
    }
    // The length field leaves out the pad byte after odd data: len 5 advances 8 + 5 + 1 = 14
    // bytes.
    pos += 8 + size_t(len) + (len & 1);
  }
  return false;
}

}  // namespace

bool LooksLikeAvi(const uint8_t* data, size_t size) {
  return size >= 12 && Tag(data, "RIFF") && Tag(data + 8, "AVI ");
}

AviHeaderResult ReadAviHeader(const std::string& path) {
  AviHeaderResult result;
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
  if (!file) return result;
  uint8_t riff[12];
  if (std::fread(riff, 1, sizeof riff, file.get()) != sizeof riff) {
    result.status = AviHeaderStatus::kNotAvi;
    return result;
  }
  // The returns below that set no other status report kNotAvi, including those after a short read
  // or a failed seek.
  result.status = AviHeaderStatus::kNotAvi;
  if (!LooksLikeAvi(riff, sizeof riff)) return result;
  // Walk the top-level chunks of the RIFF form up to the header list (JUNK may come first).
  for (int guard = 0; guard < 64; ++guard) {
    uint8_t head[12];
    const size_t got = std::fread(head, 1, 8, file.get());
    if (got != 8) return result;
    const uint32_t len = Le32(head + 4);
    if (Tag(head, "LIST")) {
      if (len < 4 || std::fread(head + 8, 1, 4, file.get()) != 4) return result;
      if (Tag(head + 8, "hdrl")) {
        const uint32_t body_len = len - 4;
        if (body_len > kMaxHeaderList) return result;
        std::vector<uint8_t> body(body_len);
        if (std::fread(body.data(), 1, body.size(), file.get()) != body.size()) return result;
        if (!FindVideoStream(body.data(), body.size(), result.video)) {
          result.status = AviHeaderStatus::kNoVideo;
          return result;
        }
        result.status = AviHeaderStatus::kOk;
        return result;
      }
      if (Tag(head + 8, "movi")) return result;  // data before any header: not a usable AVI
      // The list type's 4 bytes are already consumed, so len - 4 and the pad byte remain.
      if (std::fseek(file.get(), long(len - 4 + (len & 1)), SEEK_CUR) != 0) return result;
    } else {
      if (std::fseek(file.get(), long(len) + long(len & 1), SEEK_CUR) != 0) return result;
    }
  }
  return result;
}

std::string FourCCText(uint32_t code) {
  std::string text(4, '\0');
  // For example 0x58564944 gives "DIVX", since its lowest byte 0x44 is 'D'.
  for (int i = 0; i < 4; ++i) text[i] = char((code >> (8 * i)) & 0xFF);
  return text;
}

}  // namespace qv
