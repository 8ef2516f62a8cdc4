/*
 * Builds a frame's key from one stat call, which follows symbolic links to the target.
 */
#include "editor/frame_cache.h"

#include <sys/stat.h>

namespace qv {

std::optional<FrameKey> FrameKeyFor(const std::string& path, int32_t method, int32_t index) {
  struct stat st {};
  // A directory or missing file gets no key, so Holds answers false.
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  FrameKey key;
  key.Path = path;
  key.Method = method;
  key.Index = index;
  key.Device = uint64_t(st.st_dev);
  key.Inode = uint64_t(st.st_ino);
  key.Size = int64_t(st.st_size);
  // 2 s and 5 ns give 2000000005.
  key.ModifiedNs = int64_t(st.st_mtim.tv_sec) * 1000000000 + int64_t(st.st_mtim.tv_nsec);
  return key;
}

}  // namespace qv
