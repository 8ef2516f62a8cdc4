#pragma once
// The colour a swatch shows for an effect source: the centre pixel of the source's picture.
#include <optional>
#include <string>

#include "base/bitmap24.h"

namespace qv {

// The pixel at (width div 2, height div 2) of the picture of `source`: a generator preset is
// generated, a BMP or JPG picture is read from `pictureFolder` (only the file-name part of the
// name counts, so nothing outside the folder is read). None, so that the swatch keeps its colour,
// for a missing file, a source kind that has no single picture (lists, clips, pairs) and an empty
// picture. A picture file that cannot be read raises its file error.
std::optional<Color> SourceCentreColor(const std::string& pictureFolder, const std::string& source);

}  // namespace qv
