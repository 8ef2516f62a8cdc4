/*
 * Turns the source name of an effect into the pictures a layer's pass draws with. LoadPassPictures
 * leads: it checks the source, tries it as a picture and alpha pair, and otherwise resolves it,
 * loads it and looks for an "alpha_" companion. Resolving and loading are separate steps: a list
 * or clip name must first become the name of one picture or frame, since LoadEffectImage loads
 * nothing for the unresolved name. The context carries the shared state: a single clip reader and
 * a single AlphaImage, both reused from call to call.
 */
#include "effectimages/effect_sources.h"

#include <optional>
#include <vector>

#include "base/bmp_file.h"
#include "base/error.h"
#include "base/file_io.h"
#include "base/jpeg_file.h"
#include "base/numbers.h"
#include "effectimages/source_names.h"
#include "effectimages/text_lines.h"

namespace qv {
namespace {

// For files that have to be there: a missing one raises an error with the full path. Clip lookups
// use Find directly, because a missing clip just gives no picture.
std::string FindOrRaise(const PictureFolder& folder, std::string_view name) {
  std::optional<std::string> path = folder.Find(name);
  if (!path) Raise(FormatMessage(kCannotOpenFile, {folder.Join(name)}));
  return std::move(*path);
}

SourceField FieldOf(bool useColorField) { return useColorField ? SourceField::Color : SourceField::Blade; }

// The clip reader holding `path`: the open clip is kept when it is the same file (the same full
// path: "Clip.avi" and "clip.avi" are two files), otherwise `path` is opened.
EffectClip& ClipHolding(EffectSourceContext& ctx, const std::string& path) {
  // FileName also keeps the path of a clip that failed to open, so asking for the same path again
  // does not retry it. A caller has to check Opened or the frame count.
  if (ctx.Clip.FileName() != path) ctx.Clip.Open(path);
  return ctx.Clip;
}

// The picture name of an animated source at `offset` into its run (see ResolveAnimatedSource).
std::string ResolveAtOffset(EffectSourceContext& ctx, std::string_view name, SourceKind kind, int32_t offset) {
  if (kind == SourceKind::List) {
    const std::vector<std::string> lines = ReadTextLines(FindOrRaise(ctx.Folder, name));
    // The list's own name comes back, and LoadEffectImage leaves the bitmap empty for it.
    if (lines.empty()) return std::string(name);
    // The list repeats through the run: with 3 lines, offset 7 gives index 1, the second line.
    return lines[size_t(offset) % lines.size()];
  }
  if (kind == SourceKind::Clip) {
    // A clip that is not in the folder has no frames; the reader keeps what it holds.
    const std::optional<std::string> path = ctx.Folder.Find(name);
    if (!path) return std::string(name);
    const int32_t frames = ClipFrameCount(ClipHolding(ctx, *path));
    // Covers a clip that did not open and also keeps the remainder below from dividing by zero.
    if (frames <= 0) return std::string(name);
    // With 75 frames, offset 80 wraps to 5 and gives the name followed by "/5", which
    // LoadClipFrame splits again.
    return std::string(name) + "/" + IntToStr(offset % frames);
  }
  return std::string(name);
}

bool IsAnimated(SourceKind kind) { return kind == SourceKind::List || kind == SourceKind::Clip; }

void LoadClipFrame(EffectSourceContext& ctx, std::string_view name, Bitmap24& bitmap) {
  std::string clipName;
  int32_t index = 0;
  SplitFrameBitmapRef(name, clipName, index);
  const std::optional<std::string> path = ctx.Folder.Find(clipName);
  if (!path) return;
  EffectClip& clip = ClipHolding(ctx, *path);
  // The bitmap is assigned only after a successful read: on failure the reader still holds an
  // earlier frame, which would otherwise pass for the one asked for.
  if (clip.Opened() && clip.ReadFrame(index)) bitmap = clip.Bitmap();
}

}  // namespace

bool ImageSourceExists(const PictureFolder& folder, std::string_view Name) {
  return IsGeneratedPreset(Name) || folder.Exists(Name);
}

// UseColorField chooses the record field, Color or Blade, in which the run of this name is looked
// up. Names that are not animated return before that lookup.
std::string ResolveAnimatedSource(EffectSourceContext& ctx, std::string_view Name, bool UseColorField,
                                  int32_t Layer) {
  const SourceKind kind = SourceKindOf(Name);
  if (!IsAnimated(kind)) return std::string(Name);
  const int32_t offset =
      SourceRunOffset(ctx.Timeline, ctx.CurrentFrame, Layer, FieldOf(UseColorField), Name, ctx.Runs);
  return ResolveAtOffset(ctx, Name, kind, offset);
}

void LoadEffectImage(EffectSourceContext& ctx, std::string_view Name, Bitmap24& bitmap) {
  // Whatever the name loads, nothing of the bitmap's earlier picture may stay: the two passes
  // of a layer and every alpha load reuse their bitmaps.
  bitmap = Bitmap24();
  switch (SourceKindOf(Name)) {
    case SourceKind::Preset:
      GenerateImageFromPreset(ctx.Generator, bitmap, SourceFileName(Name));
      return;
    case SourceKind::Jpeg:
      bitmap = ReadJpegFile(FindOrRaise(ctx.Folder, Name));
      return;
    case SourceKind::Bitmap:
      bitmap = ReadBmpFile(FindOrRaise(ctx.Folder, Name));
      return;
    case SourceKind::FrameRef:
      LoadClipFrame(ctx, Name, bitmap);
      return;
    // A list or clip name that was not resolved ends here with an empty bitmap and no error.
    case SourceKind::List:
    case SourceKind::Clip:
    case SourceKind::Pair:
    case SourceKind::Other:
      return;
  }
}

// Image and Alpha are already overwritten when the last check fails, so use them only if the
// result is true. Lines after the second are ignored. A missing pair file raises an error instead
// of returning false.
bool ReadAlphaPair(const PictureFolder& folder, std::string_view Path, std::string& Image, std::string& Alpha) {
  if (SourceKindOf(Path) != SourceKind::Pair) return false;
  const std::vector<std::string> lines = ReadTextLines(FindOrRaise(folder, Path));
  if (lines.size() < 2) return false;
  Image = lines[0];
  Alpha = lines[1];
  return folder.Exists(Image) && folder.Exists(Alpha);
}

// The swatch changes only when true is returned. The name is loaded without being resolved, so a
// list or clip gives an empty picture and false.
bool SetSwatchFromImage(EffectSourceContext& ctx, std::string_view Name, Color& swatch) {
  const std::string_view P = IsGeneratedPreset(Name) ? Name : SourceFileName(Name);
  if (!ImageSourceExists(ctx.Folder, P)) return false;
  Bitmap24 picture;
  LoadEffectImage(ctx, P, picture);
  if (picture.empty()) return false;
  // The middle pixel stands for the whole picture: 101 by 51 gives (50, 25). The empty check above
  // keeps this position inside the picture.
  swatch = picture.pixel(picture.width() / 2, picture.height() / 2);
  return true;
}

PassPictures LoadPassPictures(EffectSourceContext& ctx, EffectPass pass, std::string_view source, int32_t layer) {
  PassPictures out;
  // A PictureEffect pass skips this check, so a missing picture file raises an error during
  // loading, where the other passes return quietly with SourceExists unset.
  if (pass != EffectPass::PictureEffect && !ImageSourceExists(ctx.Folder, source)) return out;
  out.SourceExists = true;
  const bool useColorField = pass != EffectPass::Blade;

  std::string image, alpha;
  if (ReadAlphaPair(ctx.Folder, source, image, alpha)) {
    // Both lines follow the run of the pair file's own name, which is what the records hold.
    const SourceKind imageKind = SourceKindOf(image), alphaKind = SourceKindOf(alpha);
    // One offset serves both lines and keeps picture and alpha in step, each wrapping at its own
    // length: at offset 4, a list of 3 lines gives index 1 and a list of 2 gives index 0. It stays
    // 0 and unused when neither line is animated.
    int32_t offset = 0;
    if (IsAnimated(imageKind) || IsAnimated(alphaKind))
      offset = SourceRunOffset(ctx.Timeline, ctx.CurrentFrame, layer, FieldOf(useColorField), source, ctx.Runs);
    // The picture is fully loaded before the alpha name is resolved, because both may be clips and
    // resolving the second makes the single reader drop the first.
    LoadEffectImage(ctx, ResolveAtOffset(ctx, image, imageKind, offset), out.Picture);
    LoadEffectImage(ctx, ResolveAtOffset(ctx, alpha, alphaKind, offset), ctx.AlphaImage);
    // The alpha picture itself lies in ctx.AlphaImage, and the next alpha load replaces it.
    out.HasAlpha = true;
    return out;
  }

  const std::string resolved = ResolveAnimatedSource(ctx, source, useColorField, layer);
  LoadEffectImage(ctx, resolved, out.Picture);
  const SourceKind kind = SourceKindOf(resolved);
  // Presets and clip frames are not picture files of their own, so no companion is looked for.
  if (kind == SourceKind::Preset || kind == SourceKind::FrameRef) return out;
  // Built from the resolved name, so each picture of a list can have its own alpha: the line
  // "a.bmp" looks for "alpha_a.bmp".
  const std::string companion = "alpha_" + resolved;
  if (ctx.Folder.Exists(companion)) {
    LoadEffectImage(ctx, companion, ctx.AlphaImage);
    out.HasAlpha = true;
  }
  return out;
}

}  // namespace qv
