#include "editor/frame_entry.h"

#include "effectimages/source_names.h"

namespace qv {

// Video frame entries split like the effect sources' clip frame references: one rule for both.
bool SplitFrameEntry(const std::string& entry, std::string& path, int32_t& number) {
  if (!IsFrameBitmapRef(entry)) return false;
  SplitFrameBitmapRef(entry, path, number);
  return true;
}

std::string UpperExtension(const std::string& name) {
  std::string ext(SourceExtension(name));
  for (char& c : ext)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  return ext;
}

}  // namespace qv
