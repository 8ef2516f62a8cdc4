#pragma once
// The two kinds of frame list entry, told apart by the text alone: "path/N" is frame N (1-based)
// of a video when the text after the LAST "/" is non-empty and all digits; every other entry is
// the path of a picture. Also the extension rule the frame list and the picture loading share.
#include <cstdint>
#include <string>

namespace qv {

// Splits a video frame entry into the video's path and the number after the last "/". False
// (and nothing set) for a picture entry. A number too large for 32 bits raises
// "'%s' is not a valid integer value".
bool SplitFrameEntry(const std::string& entry, std::string& path, int32_t& number);

// The upper-cased extension of a name: the text from the last "." that follows the last "/" or
// "\" (names made on Windows keep their folders), the dot included; empty when there is none.
std::string UpperExtension(const std::string& name);

}  // namespace qv
