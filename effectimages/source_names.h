#pragma once
// The kinds of effect source names and the small name helpers that the frame list shares.
//
// A name is worked on as the user stored it, relative to the picture folder, never joined to a
// folder first. "/" and "\" both separate folders (projects made on Windows name "sub\x.bmp");
// ":" is an ordinary character.
#include <cstdint>
#include <string>
#include <string_view>

namespace qv {

enum class SourceKind {
  Preset,    // contains "<": a generator preset, no file is read
  FrameRef,  // "clip/N": frame N of a clip (also the frame list's video entries)
  Bitmap,    // .BMP
  Jpeg,      // .JPG
  List,      // .MOT: one picture name a line
  Clip,      // .AVI
  Pair,      // .ALPHA: line 1 the picture, line 2 its alpha picture
  Other,     // anything else: loads nothing
};

// True when Name contains "<" anywhere. Tested before any extension.
bool IsGeneratedPreset(std::string_view Name);

// True when the text after the last "/" of Name is non-empty and all decimal digits.
bool IsFrameBitmapRef(std::string_view Name);

// Splits Name at its last "/": FileName is the text before it, Index the whole number after it
// (without a "/": FileName empty, Index the number of the whole name). A rest that is not plain
// decimal digits fitting 32 bits raises "'%s' is not a valid integer value" with that rest (also
// an empty one).
void SplitFrameBitmapRef(std::string_view Name, std::string& FileName, int32_t& Index);

// The text after the last "/" or "\".
std::string_view SourceFileName(std::string_view Name);
// The text from the last "." of the file-name part, the "." included; empty when it has none.
std::string_view SourceExtension(std::string_view Name);
// Whether the extension equals `ext` (".BMP") without regard to ASCII case.
bool HasExtension(std::string_view Name, std::string_view ext);

// The kind of a name: a preset first, then a frame reference, then by extension.
SourceKind SourceKindOf(std::string_view Name);

}  // namespace qv
