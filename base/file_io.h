#pragma once
// Whole-file reading and safe whole-file writing, with the program's file error texts.
#include <QString>
#include <cstddef>
#include <string>

namespace qv {

inline constexpr const char* kCannotOpenFile = "Cannot open file %s";
inline constexpr const char* kCannotCreateFile = "Cannot create file %s";
inline constexpr const char* kCannotWriteFile = "Cannot write file %s";

// A byte-string path as the file system spells it.
QString FileSystemName(const std::string& path);

// The whole file. Raises "Cannot open file %s" when it cannot be read.
std::string ReadWholeFile(const std::string& path);

// Writes the bytes to a temporary file beside the target and renames it over the target, so a
// failed write leaves the old file whole. Raises "Cannot create file %s" when the file cannot be
// made and "Cannot write file %s" when writing or replacing fails.
void WriteWholeFile(const std::string& path, const void* data, size_t size);

}  // namespace qv
