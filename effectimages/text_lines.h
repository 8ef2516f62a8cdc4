#pragma once
// The lines of the picture folder's text files (picture lists and pairs), which users write by
// hand, often on Windows.
//
// Lines end at CR LF, LF or CR; a last line without an end counts, an end at the very end adds no
// empty line; a UTF-8 byte-order mark at the start is dropped. Each line is handed on as UTF-8
// (the file-system names here are UTF-8): a line that is valid UTF-8 stays as it is, any other
// line is read as Windows-1252.
#include <string>
#include <string_view>
#include <vector>

namespace qv {

std::vector<std::string> SplitTextLines(std::string_view bytes);

// The lines of a file; raises "Cannot open file %s" when it cannot be read.
std::vector<std::string> ReadTextLines(const std::string& path);

}  // namespace qv
