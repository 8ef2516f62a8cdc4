/*
 * Turns a picture name, written with either slash and in any letter case, into the path of a
 * regular file below one folder. A lookup first splits the name into parts and refuses names that
 * are absolute or climb with "..", then tries the exact spelling, and only then walks down part by
 * part, listing a folder where the spelling differs. Failures come back as an empty optional, not
 * as an exception from the file system calls.
 */
#include "effectimages/picture_folder.h"

#include <QFile>
#include <QString>
#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

namespace qv {
namespace {

namespace fs = std::filesystem;

enum class Want { Folder, File };

bool IsA(const std::string& path, Want want) {
  std::error_code ec;
  const fs::file_status st = fs::status(path, ec);  // follows links, as opening does
  if (ec) return false;
  return want == Want::Folder ? fs::is_directory(st) : fs::is_regular_file(st);
}

std::string ForwardSlashes(std::string_view name) {
  std::string s(name);
  std::replace(s.begin(), s.end(), '\\', '/');
  return s;
}

// The parts of a relative name, or nothing when the name may not be looked up.
std::optional<std::vector<std::string>> SafeParts(const std::string& name) {
  // A trailing slash would name a folder, and lookups give files only. Backslashes must already be
  // converted here, or "..\x" would pass as one ordinary part.
  if (name.empty() || name.front() == '/' || name.back() == '/') return std::nullopt;
  if (name.find('\0') != std::string::npos) return std::nullopt;
  std::vector<std::string> parts;
  size_t start = 0;
  while (start <= name.size()) {
    size_t end = name.find('/', start);
    if (end == std::string::npos) end = name.size();
    std::string part = name.substr(start, end - start);
    if (part == "..") return std::nullopt;
    // Empty and "." parts are dropped, so "a//./b.bmp" gives "a" and "b.bmp".
    if (!part.empty() && part != ".") parts.push_back(std::move(part));
    start = end + 1;
  }
  if (parts.empty()) return std::nullopt;
  return parts;
}

QString Decoded(const std::string& name) { return QFile::decodeName(QByteArray::fromStdString(name)); }

bool IsAscii(const std::string& s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

// Names are compared as the file system's text without regard to case; plain ASCII names, the
// usual case, without decoding them.
class CaselessName {
 public:
  explicit CaselessName(const std::string& name) : name_(name), ascii_(IsAscii(name)) {
    if (!ascii_) decoded_ = Decoded(name);
  }
  bool Matches(const std::string& entry) const {
    if (ascii_ && IsAscii(entry))
      return entry.size() == name_.size() &&
             std::equal(entry.begin(), entry.end(), name_.begin(),
                        [](char a, char b) { return AsciiLower(a) == AsciiLower(b); });
    return QString::compare(Decoded(entry), ascii_ ? Decoded(name_) : decoded_, Qt::CaseInsensitive) == 0;
  }

 private:
  // Held by reference, so the string given to the constructor must outlive this object.
  const std::string& name_;
  bool ascii_;
  QString decoded_;
};

// The entry of `folder` that matches `part` without regard to case and is of the wanted kind.
std::optional<std::string> FindWithoutCase(const std::string& folder, const std::string& part, Want want) {
  std::error_code ec;
  fs::directory_iterator it(folder, ec);
  if (ec) return std::nullopt;
  const CaselessName wanted(part);
  std::optional<std::string> best;
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    if (ec) break;
    std::string entry = it->path().filename().string();
    // Directory order is unspecified, so the smallest name in byte order wins: with "A.bmp" and
    // "a.bmp" on disk, "a.BMP" finds "A.bmp". Testing this first also spares later entries the
    // file status call.
    if (best && entry >= *best) continue;
    if (wanted.Matches(entry) && IsA(folder + "/" + entry, want)) best = std::move(entry);
  }
  return best;
}

}  // namespace

// Join and Find add their own slash, so trailing ones go; a lone "/" stays.
PictureFolder::PictureFolder(std::string path) : path_(std::move(path)) {
  while (path_.size() > 1 && path_.back() == '/') path_.pop_back();
}

// Only builds the path: unlike Find, it neither checks the name nor looks at the disk.
std::string PictureFolder::Join(std::string_view name) const { return path_ + "/" + ForwardSlashes(name); }

std::optional<std::string> PictureFolder::Find(std::string_view name) const {
  const std::optional<std::vector<std::string>> parts = SafeParts(ForwardSlashes(name));
  if (!parts) return std::nullopt;
  std::string exact = path_;
  for (const std::string& part : *parts) exact += "/" + part;
  if (IsA(exact, Want::File)) return exact;

  std::string found = path_;
  for (size_t i = 0; i < parts->size(); ++i) {
    // Every part but the last must be a folder, so a file called "sub" cannot stand in for the
    // folder in "sub/x.bmp".
    const Want want = i + 1 < parts->size() ? Want::Folder : Want::File;
    const std::string& part = (*parts)[i];
    if (IsA(found + "/" + part, want)) {
      found += "/" + part;
      continue;
    }
    const std::optional<std::string> match = FindWithoutCase(found, part, want);
    if (!match) return std::nullopt;
    found += "/" + *match;
  }
  return found;
}

PictureFolder PictureFolderBeside(const std::string& programFolder) {
  std::string folder = programFolder;
  // An empty program folder gets no slash, which leaves the relative path "picts" instead of
  // "/picts".
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return PictureFolder(folder + "picts");
}

}  // namespace qv
