#pragma once
// The picture folder: "picts" beside the program. Every effect source name, every line of a list
// or pair file and every "alpha_" companion is a name relative to it.
//
// Finding a name keeps every read inside the folder and copes with projects made on Windows:
// - "\" counts as "/";
// - an empty name, an absolute name, a name ending in a separator and a name with a ".." part are
//   missing files;
// - only regular files count (the folder itself, a subfolder or a FIFO named "x.bmp" does not);
// - when the exact name is missing, each part is looked up without regard to case ("Blade.BMP"
//   finds blade.bmp); of several matches the first in byte order is taken.
#include <optional>
#include <string>
#include <string_view>

namespace qv {

class PictureFolder {
 public:
  PictureFolder() = default;
  // `path` is the folder itself; a trailing "/" is dropped.
  explicit PictureFolder(std::string path);

  const std::string& Path() const { return path_; }
  // The folder and the name joined as they are ("\" made "/"), for messages; nothing is checked.
  std::string Join(std::string_view name) const;
  // The path of the regular file the name stands for, or nothing.
  std::optional<std::string> Find(std::string_view name) const;
  bool Exists(std::string_view name) const { return Find(name).has_value(); }

 private:
  std::string path_;
};

// The picture folder of a program whose folder is `programFolder` (with or without a final "/").
PictureFolder PictureFolderBeside(const std::string& programFolder);

}  // namespace qv
