#pragma once
// Texts of files that may have been written on Windows (language files, settings): UTF-8 where
// they are valid UTF-8, else the Windows code page 1252 that such files were saved in.
#include <string>
#include <string_view>

namespace qv {

// True when the bytes are well-formed UTF-8 (no overlong forms, no surrogates, nothing above
// U+10FFFF).
bool IsUtf8(std::string_view bytes);

// Each byte as its Windows-1252 letter, in UTF-8. The five bytes the code page leaves unused
// (0x81, 0x8D, 0x8F, 0x90, 0x9D) become the control characters of the same number, as Windows
// reads them.
std::string Windows1252ToUtf8(std::string_view bytes);

// The text of one line for showing: the bytes themselves when they are valid UTF-8, else read as
// Windows-1252.
std::string LineTextToUtf8(std::string_view line);

}  // namespace qv
