#pragma once
// The chunks of a RIFF file (AVI): a four-character id, a little-endian 32-bit data size, the data
// and a pad byte up to an even size. LIST and RIFF chunks begin their data with a four-character
// type; their chunks follow it.
#include <cstddef>
#include <cstdint>
#include <optional>

namespace qv {

struct RiffChunk {
  uint32_t id = 0;         // the four characters, the first in the lowest byte
  bool list = false;       // a LIST or RIFF chunk with room for its type
  uint32_t list_type = 0;  // the type of such a list
  uint64_t data = 0;       // where the data begins (for a list: its chunks, after the type)
  uint64_t size = 0;       // the size of that data
  uint64_t next = 0;       // where the next chunk begins

  bool Is(const char* four) const;          // the id is these four characters
  bool IsList(const char* type) const;      // a LIST of this type
};

// The four characters as a code, the first in the lowest byte.
uint32_t RiffCode(const char* four);

// The chunk whose head lies at offset `at`: `head` holds the `head_bytes` bytes found there (12
// are enough: the id, the size and a list's type). Empty when the head is cut short or the data
// would run past `end`.
std::optional<RiffChunk> RiffChunkAt(const uint8_t* head, size_t head_bytes, uint64_t at, uint64_t end);

// Walks the chunks of bytes[begin, end) in order, calling visit(chunk) for each until it returns
// true; stops at the end or at a chunk that runs past it. Returns the chunk visit accepted.
template <class Visit>
std::optional<RiffChunk> WalkRiffChunks(const uint8_t* bytes, uint64_t begin, uint64_t end, Visit visit) {
  for (uint64_t at = begin; at < end;) {
    const std::optional<RiffChunk> chunk = RiffChunkAt(bytes + at, size_t(end - at < 12 ? end - at : 12), at, end);
    if (!chunk) return std::nullopt;
    if (visit(*chunk)) return chunk;
    at = chunk->next;
  }
  return std::nullopt;
}

// The first chunk with this id, or the first LIST of this type, among the chunks of
// bytes[begin, end).
std::optional<RiffChunk> FindRiffChunk(const uint8_t* bytes, uint64_t begin, uint64_t end, const char* id);
std::optional<RiffChunk> FindRiffList(const uint8_t* bytes, uint64_t begin, uint64_t end, const char* type);

}  // namespace qv
