/*
 * Cuts a chosen file name into folder, base and extension, and builds the export's names from
 * those parts. The three parts joined again give the chosen name back unchanged. Nothing here
 * touches the disk or keeps state.
 */
#include "media/export_names.h"

namespace qv {

ExportNameParts SplitExportName(const std::string& chosen) {
  ExportNameParts parts;
  const size_t folderEnd = chosen.find_last_of("/\\");
  const size_t nameStart = folderEnd == std::string::npos ? 0 : folderEnd + 1;
  parts.Folder = chosen.substr(0, nameStart);
  const std::string name = chosen.substr(nameStart);
  // The search runs on the name after the folder, so the dot in "v1.2/clip" is not taken for an
  // extension. A name like ".bmp" gives an empty base.
  const size_t dot = name.rfind('.');
  if (dot == std::string::npos) {
    parts.Base = name;
  } else {
    parts.Base = name.substr(0, dot);
    parts.Extension = name.substr(dot);
  }
  return parts;
}

std::string FrameIndexText(int64_t index) {
  const bool negative = index < 0;
  // Through unsigned, so the most negative value has its digits too.
  uint64_t magnitude = negative ? 0 - uint64_t(index) : uint64_t(index);
  std::string digits;
  do {
    digits.insert(digits.begin(), char('0' + magnitude % 10));
    magnitude /= 10;
  } while (magnitude != 0);
  // The padding counts digits without the sign, which is added afterwards: -5 becomes "-0005".
  if (digits.size() < 4) digits.insert(0, 4 - digits.size(), '0');
  return negative ? "-" + digits : digits;
}

std::string NumberedPictureName(const std::string& chosen, int64_t index, const std::string& extension) {
  const ExportNameParts parts = SplitExportName(chosen);
  return parts.Folder + parts.Base + FrameIndexText(index) + extension;
}

std::string AviExportName(const std::string& chosen) {
  const ExportNameParts parts = SplitExportName(chosen);
  std::string upper = parts.Extension;
  for (char& c : upper)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  if (upper == ".AVI") return chosen;
  return parts.Folder + parts.Base + ".AVI";
}

}  // namespace qv
