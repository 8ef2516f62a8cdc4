/*
 * Finds the colour of an effect source by generating or loading its picture and taking the centre
 * pixel; a source without a usable picture gives none.
 */
#include "editor/source_swatch.h"

#include <QFileInfo>

#include "base/file_io.h"
#include "editor/current_frame.h"
#include "effectimages/generator.h"

namespace qv {

std::optional<Color> SourceCentreColor(const std::string& pictureFolder, const std::string& source) {
  Bitmap24 picture;
  if (source.find('<') != std::string::npos) {
    // The swatch must not change the generator window's gradient state: a state of its own.
    GeneratorState state;
    GenerateImageFromPreset(state, picture, source);
  } else {
    // Both separators count: "picts/sky.bmp" gives "sky.bmp", and a name ending in a separator
    // gives an empty name and no colour.
    const size_t folderEnd = source.find_last_of("/\\");
    const std::string name = folderEnd == std::string::npos ? source : source.substr(folderEnd + 1);
    if (name.empty() || name == "." || name == "..") return std::nullopt;
    const std::string path = pictureFolder + name;
    if (!QFileInfo(FileSystemName(path)).isFile()) return std::nullopt;
    if (!LoadFrameImage(path, picture)) return std::nullopt;
  }
  if (picture.empty()) return std::nullopt;
  // A 5 by 4 picture gives pixel (2, 2); the empty check above keeps these coordinates inside.
  return picture.pixel(picture.width() / 2, picture.height() / 2);
}

}  // namespace qv
