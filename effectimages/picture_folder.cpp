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
  if (name.empty() || name.front() == '/' || name.back() == '/') return std::nullopt;
  if (name.find('\0') != std::string::npos) return std::nullopt;
  std::vector<std::string> parts;
  size_t start = 0;
  while (start <= name.size()) {
    size_t end = name.find('/', start);
    if (end == std::string::npos) end = name.size();
    std::string part = name.substr(start, end - start);
    if (part == "..") return std::nullopt;
    if (!part.empty() && part != ".") parts.push_back(std::move(part));
    start = end + 1;
  }
  if (parts.empty()) return std::nullopt;
  return parts;
}

bool SameWithoutCase(const std::string& a, const std::string& b) {
  return QString::compare(QFile::decodeName(QByteArray::fromStdString(a)),
                          QFile::decodeName(QByteArray::fromStdString(b)), Qt::CaseInsensitive) == 0;
}

// The entry of `folder` that matches `part` without regard to case and is of the wanted kind.
std::optional<std::string> FindWithoutCase(const std::string& folder, const std::string& part, Want want) {
  std::error_code ec;
  fs::directory_iterator it(folder, ec);
  if (ec) return std::nullopt;
  std::optional<std::string> best;
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    if (ec) break;
    std::string entry = it->path().filename().string();
    if (best && entry >= *best) continue;
    if (SameWithoutCase(entry, part) && IsA(folder + "/" + entry, want)) best = std::move(entry);
  }
  return best;
}

}  // namespace

PictureFolder::PictureFolder(std::string path) : path_(std::move(path)) {
  while (path_.size() > 1 && path_.back() == '/') path_.pop_back();
}

std::string PictureFolder::Join(std::string_view name) const { return path_ + "/" + ForwardSlashes(name); }

std::optional<std::string> PictureFolder::Find(std::string_view name) const {
  const std::optional<std::vector<std::string>> parts = SafeParts(ForwardSlashes(name));
  if (!parts) return std::nullopt;
  std::string exact = path_;
  for (const std::string& part : *parts) exact += "/" + part;
  if (IsA(exact, Want::File)) return exact;

  std::string found = path_;
  for (size_t i = 0; i < parts->size(); ++i) {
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
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return PictureFolder(folder + "picts");
}

}  // namespace qv
