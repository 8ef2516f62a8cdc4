/*
 * Reads single RIFF chunk heads with bounds checks and finds chunks by id or list type; both
 * finders go through WalkRiffChunks, which relies on RiffChunkAt to refuse a chunk that does not
 * fit.
 */
#include "media/riff_chunks.h"

#include "base/le_bytes.h"

namespace qv {

uint32_t RiffCode(const char* four) { return GetLe32(reinterpret_cast<const uint8_t*>(four)); }

bool RiffChunk::Is(const char* four) const { return id == RiffCode(four); }

bool RiffChunk::IsList(const char* type) const { return list && Is("LIST") && list_type == RiffCode(type); }

std::optional<RiffChunk> RiffChunkAt(const uint8_t* head, size_t head_bytes, uint64_t at, uint64_t end) {
  // at > end is tested first, as end - at would wrap around in unsigned arithmetic.
  if (head_bytes < 8 || at > end || end - at < 8) return std::nullopt;
  RiffChunk chunk;
  chunk.id = GetLe32(head);
  chunk.size = GetLe32(head + 4);
  chunk.data = at + 8;
  if (chunk.size > end - chunk.data) return std::nullopt;
  // Odd sizes have a pad byte: size 5 at offset 0 puts the data at 8 and next at 14. Next may be
  // end + 1, which ends the walk too.
  chunk.next = chunk.data + chunk.size + (chunk.size & 1);
  if ((chunk.Is("LIST") || chunk.Is("RIFF")) && chunk.size >= 4) {
    if (head_bytes < 12) return std::nullopt;
    chunk.list = true;
    chunk.list_type = GetLe32(head + 8);
    chunk.data += 4;
    chunk.size -= 4;
  }
  return chunk;
}

std::optional<RiffChunk> FindRiffChunk(const uint8_t* bytes, uint64_t begin, uint64_t end, const char* id) {
  return WalkRiffChunks(bytes, begin, end, [id](const RiffChunk& c) { return c.Is(id); });
}

std::optional<RiffChunk> FindRiffList(const uint8_t* bytes, uint64_t begin, uint64_t end, const char* type) {
  return WalkRiffChunks(bytes, begin, end, [type](const RiffChunk& c) { return c.IsList(type); });
}

}  // namespace qv
