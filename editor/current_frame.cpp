/*
 * Brings a frame list entry into the session in two stages: the source is read into FrameBitmap,
 * and only a successful read is copied on to ShownPicture. FrameBitmapHolds tracks which frame
 * that bitmap contains, so asking for the same one again costs a copy instead of a read. An entry
 * that splits into a video and a number goes to the import method's frame source; anything else is
 * treated as a picture file.
 */
#include "editor/current_frame.h"

#include "base/error.h"
#include "base/jpeg_file.h"
#include "base/numbers.h"
#include "editor/frame_entry.h"
#include "editor/frame_picture.h"
#include "editor/session.h"

namespace qv {

namespace {

// A picture entry: read into the frame bitmap (unless it holds that picture already), then shown.
bool LoadPictureEntry(EditorSession& s, const std::string& entry, CurrentFrameHost& host) {
  const std::optional<FrameKey> key = FrameKeyFor(entry, -1, 0);
  bool loaded = true;
  if (!s.FrameBitmapHolds.Holds(key)) {
    // Forgotten before the read, since a read that raises may leave the bitmap half overwritten;
    // the old key would then pass it off as a good frame.
    s.FrameBitmapHolds.Forget();
    loaded = LoadFrameImage(entry, s.FrameBitmap);
    if (loaded) s.FrameBitmapHolds.Remember(key);
  }
  if (loaded) s.ShownPicture = s.FrameBitmap;
  host.PictureChanged();
  return loaded;
}

bool LoadVideoEntry(EditorSession& s, const std::string& video, int32_t number, CurrentFrameHost& host) {
  FrameSource* source = s.FrameSourceFor(s.VideoImportMethod);
  if (!source) {
    host.PictureChanged();
    return false;
  }
  // Entries count frames from 1, the source from 0: number 1 reads index 0.
  const int32_t index = number - 1;
  const std::optional<FrameKey> key = FrameKeyFor(video, s.VideoImportMethod, index);
  if (s.FrameBitmapHolds.Holds(key)) {
    host.SetFrameRateText(s.FrameBitmapHolds.RateText());
    s.ShownPicture = s.FrameBitmap;
    host.PictureChanged();
    return true;
  }
  // Method 2 also reopens a video that is not open; the others trust the reader's name.
  const bool reopen = s.OpenVideoName != video || source->ReaderFileName() != video ||
                      (s.VideoImportMethod == 2 && !source->IsOpen());
  if (reopen) {
    source->Open(video);
    // Set only once Open has returned, so a video that fails to open is not recorded as the open
    // one.
    s.OpenVideoName = video;
  }
  s.FrameBitmapHolds.Forget();
  const bool delivered = source->ReadFrame(index, s.FrameBitmap);
  std::string rate = FloatToStr(source->FrameRate());
  // The rate is shown even when no frame was delivered, and before the string is moved away below.
  host.SetFrameRateText(rate);
  if (delivered) {
    s.FrameBitmapHolds.Remember(key, std::move(rate));
    s.ShownPicture = s.FrameBitmap;
  }
  host.PictureChanged();
  return delivered;
}

}  // namespace

bool LoadFrameImage(const std::string& name, Bitmap24& picture) {
  const std::string ext = UpperExtension(name);
  if (ext == ".JPG") {
    picture = ReadJpegFile(name);
    return true;
  }
  if (ext == ".BMP") {
    ReadFrameBmp(name, picture);
    return true;
  }
  return false;
}

namespace {

bool LoadIntoShownPicture(EditorSession& s, int32_t position, CurrentFrameHost& host) {
  if (s.Model.FrameCount <= 0) return false;
  if (position < 0 || size_t(position) >= s.Model.FrameList.size())
    Raise(FormatMessage("List index out of bounds (%d)", {IntToStr(position)}));
  const std::string& entry = s.Model.FrameList[size_t(position)];
  std::string video;
  int32_t number = 0;
  if (SplitFrameEntry(entry, video, number)) return LoadVideoEntry(s, video, number, host);
  return LoadPictureEntry(s, entry, host);
}

}  // namespace

bool LoadCurrentFrameImage(EditorSession& s, int32_t position, CurrentFrameHost& host) {
  // Set before the loading, so a loading that fails with an error leaves it false too.
  s.FrameDelivered = false;
  s.FrameDelivered = LoadIntoShownPicture(s, position, host);
  return s.FrameDelivered;
}

}  // namespace qv
