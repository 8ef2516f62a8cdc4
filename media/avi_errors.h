#pragma once
// Result codes of the AVI reader and writer besides 0 (success), 1 (the reader's "file named
// last") and -1 (the writer's cancelled chooser). They are the values the AVIFile interface uses
// for the same failures, so callers that compare against those values keep working; all are
// negative and none is -1.
#include <cstdint>

namespace qv {

inline constexpr int32_t MakeAviErr(int n) { return int32_t(0x80040000u | (0x4000u + unsigned(n))); }
inline constexpr int32_t kAviErrUnsupported = MakeAviErr(101);
inline constexpr int32_t kAviErrBadFormat = MakeAviErr(102);     // not an AVI file / script refused
inline constexpr int32_t kAviErrMemory = MakeAviErr(103);
inline constexpr int32_t kAviErrInternal = MakeAviErr(104);
inline constexpr int32_t kAviErrBadParam = MakeAviErr(106);
inline constexpr int32_t kAviErrBadHandle = MakeAviErr(108);
inline constexpr int32_t kAviErrFileWrite = MakeAviErr(110);
inline constexpr int32_t kAviErrFileOpen = MakeAviErr(111);      // cannot open the file
inline constexpr int32_t kAviErrNoCompressor = MakeAviErr(113);  // no codec for the stream
inline constexpr int32_t kAviErrNoData = MakeAviErr(115);        // no video stream
inline constexpr int32_t kAviErrCantCompress = MakeAviErr(117);

static_assert(kAviErrBadFormat == int32_t(0x80044066u) && kAviErrNoData == int32_t(0x80044073u));

}  // namespace qv
