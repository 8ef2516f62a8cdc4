#include "editor/frame_entry.h"

#include "base/numbers.h"

namespace qv {

bool SplitFrameEntry(const std::string& entry, std::string& path, int32_t& number) {
  const size_t slash = entry.rfind('/');
  if (slash == std::string::npos || slash + 1 == entry.size()) return false;
  for (size_t i = slash + 1; i < entry.size(); ++i)
    if (entry[i] < '0' || entry[i] > '9') return false;
  number = StrToInt(entry.substr(slash + 1));
  path = entry.substr(0, slash);
  return true;
}

std::string UpperExtension(const std::string& name) {
  const size_t folderEnd = name.find_last_of("/\\");
  const size_t dot = name.rfind('.');
  if (dot == std::string::npos || (folderEnd != std::string::npos && dot < folderEnd)) return {};
  std::string ext = name.substr(dot);
  for (char& c : ext)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  return ext;
}

}  // namespace qv
