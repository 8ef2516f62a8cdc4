#pragma once
// Effect sources: turning a layer's colour or blade source name into the picture (and alpha
// picture) one render pass of the current frame uses.
//
// A source is a name relative to the picture folder or a generator preset; its kind comes from
// the name alone (source_names.h). Nothing is cached: every pass loads its pictures again. The
// only state kept between calls is the clip the clip reader holds open, and the source-run memo
// a caller may hand in.
#include <cstdint>
#include <string>
#include <string_view>

#include "base/bitmap24.h"
#include "effectimages/effect_clip.h"
#include "effectimages/generator.h"
#include "effectimages/picture_folder.h"
#include "effectimages/source_runs.h"
#include "model/timeline.h"

namespace qv {

// Everything resolving and loading reads or changes, handed in by the caller (the main window, a
// render driver, a test).
struct EffectSourceContext {
  const PictureFolder& Folder;
  const TimelineModel& Timeline;
  int32_t CurrentFrame = 0;      // the frame slider's position
  EffectClip& Clip;              // the one clip reader for effect clips
  Bitmap24& AlphaImage;          // the one alpha picture; every alpha load replaces it
  GeneratorState& Generator;     // read and written by every preset that is generated
  SourceRunMemo* Runs = nullptr;  // for loops that go forward frame by frame (export)
};

// True when Name is a preset or names a regular file of the picture folder.
bool ImageSourceExists(const PictureFolder& folder, std::string_view Name);

// The name of the picture to load for the current frame:
// - a list (.MOT): its line (offset mod line count), taken as it stands;
// - a clip (.AVI): "Name/N" with N = offset mod the clip's frame count; the clip reader opens the
//   clip unless it holds the same file already;
// - any other name, a list without lines, a clip with no frames (missing, or it did not open):
//   Name itself.
// The offset is the run of Name in the layer's ColorSource (UseColorField) or BladeSource field.
// A list file that cannot be read raises "Cannot open file %s".
std::string ResolveAnimatedSource(EffectSourceContext& ctx, std::string_view Name, bool UseColorField,
                                  int32_t Layer);

// Loads the picture Name stands for into `bitmap`, which is emptied first:
// - a preset: the generated picture of its text;
// - .BMP, .JPG: the file (a missing or unreadable one raises "Cannot open file %s", a broken one
//   the picture error);
// - "clip/N": frame N of the clip through the clip reader (opened unless it holds that file);
//   nothing when the clip is missing, did not open or has no frame N;
// - anything else (.MOT, .AVI without a frame, .ALPHA, other extensions): nothing.
// A frame reference whose number is beyond 32 bits raises "'%s' is not a valid integer value".
void LoadEffectImage(EffectSourceContext& ctx, std::string_view Name, Bitmap24& bitmap);

// For a pair file (.ALPHA): gives line 1 as Image and line 2 as Alpha, as they stand, and returns
// whether both name existing files. Another kind of name, or a file with fewer than two lines,
// returns false and leaves Image and Alpha alone. A pair file that cannot be read raises
// "Cannot open file %s".
bool ReadAlphaPair(const PictureFolder& folder, std::string_view Path, std::string& Image, std::string& Alpha);

// Sets `swatch` to the centre pixel (width div 2, height div 2) of the picture of the file-name
// part of Name (a preset keeps its whole text) and returns true. When the source does not exist
// or loads no picture (a list, a clip, a pair) the swatch keeps its colour and false comes back.
bool SetSwatchFromImage(EffectSourceContext& ctx, std::string_view Name, Color& swatch);

// The passes that take their pictures from a source.
enum class EffectPass {
  Color,          // the colour (glow) pass: the ColorSource field
  Blade,          // the blade pass: the BladeSource field
  PictureEffect,  // the picture effect modes: the ColorSource field, no existence test
};

struct PassPictures {
  // False when the colour or blade pass's source failed ImageSourceExists: the pass has no
  // picture. Always true for the picture effects, which are not tested.
  bool SourceExists = false;
  Bitmap24 Picture;       // empty when the source loads nothing
  bool HasAlpha = false;  // the pass mixes through ctx.AlphaImage, which was just loaded
};

// The pictures of one pass of `layer` whose source is `source`:
// - a pair file naming two existing files: its two lines, each resolved at the run of the pair
//   file's own name, give the picture and the alpha picture;
// - otherwise the resolved name R gives the picture, and "alpha_" + R, when that file exists,
//   the alpha picture (never for a preset or a clip frame).
// The picture and its alpha picture advance together through the same run.
PassPictures LoadPassPictures(EffectSourceContext& ctx, EffectPass pass, std::string_view source, int32_t layer);

}  // namespace qv
