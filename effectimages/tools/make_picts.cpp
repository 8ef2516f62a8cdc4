// Build step: fills the picture folder beside the program with blade pictures drawn by the
// generator, so a fresh build has something to choose from.
//
//   qv_make_picts FOLDER NAME PRESET [NAME PRESET ...]
//
// writes each preset's picture as the 24-bit BMP FOLDER/NAME (the folder is made when missing).
#include <cstdio>
#include <filesystem>
#include <string>

#include "base/bitmap24.h"
#include "base/bmp_file.h"
#include "base/error.h"
#include "effectimages/generator.h"

int main(int argc, char** argv) {
  if (argc < 2 || argc % 2 != 0) {
    std::fprintf(stderr, "usage: %s FOLDER NAME PRESET [NAME PRESET ...]\n", argv[0]);
    return 2;
  }
  try {
    const std::string folder = argv[1];
    std::filesystem::create_directories(folder);
    for (int i = 2; i + 1 < argc; i += 2) {
      qv::GeneratorState state;
      qv::Bitmap24 picture;
      qv::GenerateImageFromPreset(state, picture, argv[i + 1]);
      if (picture.empty()) qv::Raise(std::string("preset draws nothing: ") + argv[i + 1]);
      qv::WriteBmpFile(folder + "/" + argv[i], picture);
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s: %s\n", argv[0], e.what());
    return 1;
  }
  return 0;
}
