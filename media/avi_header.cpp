/*
 * Reads the first video stream's header fields straight from the RIFF structure. ReadAviHeader
 * checks the 12-byte form header, seeks from one top-level chunk to the next, and loads the header
 * list into memory for FindVideoStream to search. The status becomes kNotAvi as soon as the file
 * is open, so the early returns need not set it.
 */
#include "media/avi_header.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <memory>
#include <vector>

#include "base/le_bytes.h"
#include "media/riff_chunks.h"

namespace qv {
namespace {

// 16777216 bytes; a list stating more is refused before memory is allocated for it.
constexpr uint32_t kMaxHeaderList = 16u << 20;

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

// Finds the first 'strl' list whose 'strh' says 'vids' among the chunks of the 'hdrl' list.
bool FindVideoStream(const uint8_t* data, size_t size, AviStreamHeader& out) {
  // Kept outside the lambda because the matching stream's header chunk is still needed after the
  // walk.
  std::optional<RiffChunk> strh;
  const bool found = WalkRiffChunks(data, 0, size, [&](const RiffChunk& strl) {
    if (!strl.IsList("strl")) return false;
    // The stream header is the first chunk of the stream list.
    strh = RiffChunkAt(data + strl.data, size_t(std::min<uint64_t>(12, strl.size)), strl.data,
                       strl.data + strl.size);
    // The last field read below is the four bytes at offset 32, hence at least 36 bytes; the size
    // is tested before the stream type is read.
    return strh && strh->Is("strh") && strh->size >= 36 && GetLe32(data + strh->data) == RiffCode("vids");
  }).has_value();
  if (!found) return false;
  const uint8_t* h = data + strh->data;
  out.handler = GetLe32(h + 4);
  out.scale = GetLe32(h + 20);
  out.rate = GetLe32(h + 24);
  out.start = GetLe32(h + 28);
  out.length = GetLe32(h + 32);
  return true;
}

}  // namespace

bool LooksLikeAvi(const uint8_t* data, size_t size) {
  return size >= 12 && GetLe32(data) == RiffCode("RIFF") && GetLe32(data + 8) == RiffCode("AVI ");
}

AviHeaderResult ReadAviHeader(const std::string& path) {
  AviHeaderResult result;
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
  if (!file) return result;
  result.status = AviHeaderStatus::kNotAvi;
  uint8_t riff[12];
  if (std::fread(riff, 1, sizeof riff, file.get()) != sizeof riff || !LooksLikeAvi(riff, sizeof riff))
    return result;
  // Walk the top-level chunks of the RIFF form up to the header list (JUNK may come first).
  uint64_t at = sizeof riff;
  // A file whose first 64 chunks hold no header list is given up as kNotAvi.
  for (int guard = 0; guard < 64; ++guard) {
    uint8_t head[12];
    // Fewer than 12 bytes may remain near the end of the file, so the count really read goes along
    // to the chunk parser.
    const size_t got = std::fread(head, 1, sizeof head, file.get());
    const std::optional<RiffChunk> chunk = RiffChunkAt(head, got, at, UINT64_MAX);
    if (!chunk || (chunk->Is("LIST") && !chunk->list)) return result;
    if (chunk->IsList("hdrl")) {
      if (chunk->size > kMaxHeaderList) return result;
      std::vector<uint8_t> body(size_t(chunk->size));
      if (std::fseek(file.get(), long(chunk->data), SEEK_SET) != 0 ||
          std::fread(body.data(), 1, body.size(), file.get()) != body.size())
        return result;
      if (!FindVideoStream(body.data(), body.size(), result.video)) {
        result.status = AviHeaderStatus::kNoVideo;
        return result;
      }
      result.status = AviHeaderStatus::kOk;
      return result;
    }
    if (chunk->IsList("movi")) return result;  // data before any header: not a usable AVI
    at = chunk->next;
    // Where long has 32 bits, an offset above 2147483647 would not survive the cast, so the range
    // is tested before seeking.
    if (at > uint64_t(std::numeric_limits<long>::max()) || std::fseek(file.get(), long(at), SEEK_SET) != 0)
      return result;
  }
  return result;
}

std::string FourCCText(uint32_t code) {
  std::string text(4, '\0');
  // 0x64697663 gives "cvid": the lowest byte, 0x63, comes first.
  for (int i = 0; i < 4; ++i) text[i] = char((code >> (8 * i)) & 0xFF);
  return text;
}

}  // namespace qv
