#pragma once
// Little-endian numbers in byte buffers: the layout of BMP, AVI (RIFF) and project files.
#include <cstdint>
#include <string>
#include <vector>

namespace qv {

inline uint16_t GetLe16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
inline uint32_t GetLe32(const uint8_t* p) {
  return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}
inline int32_t GetLe32Signed(const uint8_t* p) { return int32_t(GetLe32(p)); }

inline void SetLe16(uint8_t* p, uint16_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
}
inline void SetLe32(uint8_t* p, uint32_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
  p[2] = uint8_t(v >> 16);
  p[3] = uint8_t(v >> 24);
}

// Appends to a growing buffer (byte vectors and byte strings alike).
template <class Buffer>
void PutLe16(Buffer& out, uint16_t v) {
  out.push_back(static_cast<typename Buffer::value_type>(v & 0xFF));
  out.push_back(static_cast<typename Buffer::value_type>(v >> 8));
}
template <class Buffer>
void PutLe32(Buffer& out, uint32_t v) {
  for (int shift = 0; shift < 32; shift += 8)
    out.push_back(static_cast<typename Buffer::value_type>((v >> shift) & 0xFF));
}

}  // namespace qv
