#pragma once
// The names of exported files, made from the name chosen in the export's save dialog: numbered
// pictures "folder + base + index + .BMP/.JPG" and the AVI file's name.
#include <cstdint>
#include <string>

namespace qv {

// The chosen name in its three parts: the folder (up to and including the last folder
// separator, "/" or "\\"), the extension (from the last "." after the folder, empty when there
// is none) and the base between them.
struct ExportNameParts {
  std::string Folder;
  std::string Base;
  std::string Extension;
};
ExportNameParts SplitExportName(const std::string& chosen);

// The 0-based frame index with at least four digits ("0000", "0012", "12345").
std::string FrameIndexText(int64_t index);

// folder + base + FrameIndexText(index) + extension; the extension is given as written
// (".BMP", ".JPG"), whatever the chosen name had.
std::string NumberedPictureName(const std::string& chosen, int64_t index, const std::string& extension);

// The chosen name itself when its extension is ".AVI" in any letter case, else
// folder + base + ".AVI".
std::string AviExportName(const std::string& chosen);

}  // namespace qv
