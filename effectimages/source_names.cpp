/*
 * Sorts effect source names into kinds and cuts them into parts by their text alone; no file is
 * opened here. SourceKindOf ties the helpers together, testing for a preset, then a frame
 * reference, then the extension. Two separator rules are in play: frame references are cut at "/"
 * only, file names and extensions at either slash. The string_view results point into the caller's
 * text and must not outlive it.
 */
#include "effectimages/source_names.h"

#include <algorithm>

#include "base/error.h"
#include "base/numbers.h"

namespace qv {
namespace {

char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

bool IsGeneratedPreset(std::string_view Name) { return Name.find('<') != std::string_view::npos; }

bool IsFrameBitmapRef(std::string_view Name) {
  // "clip.avi/12" is a reference, "clip.avi\12" is not, and "clip.avi/" fails below on its empty
  // rest.
  const size_t slash = Name.rfind('/');
  if (slash == std::string_view::npos) return false;
  const std::string_view rest = Name.substr(slash + 1);
  return !rest.empty() && std::all_of(rest.begin(), rest.end(), IsDigit);
}

void SplitFrameBitmapRef(std::string_view Name, std::string& FileName, int32_t& Index) {
  const size_t slash = Name.rfind('/');
  const std::string_view rest = slash == std::string_view::npos ? Name : Name.substr(slash + 1);
  FileName = slash == std::string_view::npos ? std::string() : std::string(Name.substr(0, slash));
  // Only plain digits count: StrToInt alone would also take blanks, signs and "$" numbers.
  if (rest.empty() || !std::all_of(rest.begin(), rest.end(), IsDigit))
    Raise(FormatMessage("'%s' is not a valid integer value", {QuotedField(rest)}));
  Index = StrToInt(rest);  // raises the same error for a number beyond 32 bits
}

std::string_view SourceFileName(std::string_view Name) {
  const size_t sep = Name.find_last_of("/\\");
  return sep == std::string_view::npos ? Name : Name.substr(sep + 1);
}

std::string_view SourceExtension(std::string_view Name) {
  const std::string_view file = SourceFileName(Name);
  // Searching only the file part keeps a folder's dot from counting: "a.b/c" has no extension.
  const size_t dot = file.rfind('.');
  return dot == std::string_view::npos ? std::string_view() : file.substr(dot);
}

bool HasExtension(std::string_view Name, std::string_view ext) {
  const std::string_view e = SourceExtension(Name);
  return e.size() == ext.size() &&
         std::equal(e.begin(), e.end(), ext.begin(),
                    [](char a, char b) { return AsciiUpper(a) == AsciiUpper(b); });
}

SourceKind SourceKindOf(std::string_view Name) {
  // The order matters: "<a>/7" passes the frame test too, yet must come out as a preset.
  if (IsGeneratedPreset(Name)) return SourceKind::Preset;
  if (IsFrameBitmapRef(Name)) return SourceKind::FrameRef;
  if (HasExtension(Name, ".BMP")) return SourceKind::Bitmap;
  if (HasExtension(Name, ".JPG")) return SourceKind::Jpeg;
  if (HasExtension(Name, ".MOT")) return SourceKind::List;
  if (HasExtension(Name, ".AVI")) return SourceKind::Clip;
  if (HasExtension(Name, ".ALPHA")) return SourceKind::Pair;
  return SourceKind::Other;
}

}  // namespace qv
