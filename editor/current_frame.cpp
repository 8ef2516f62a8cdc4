#include "editor/current_frame.h"

#include "base/bmp_file.h"
#include "base/error.h"
#include "base/jpeg_file.h"
#include "base/numbers.h"
#include "editor/session.h"

namespace qv {

namespace {

// The upper-cased extension: the text from the last "." after the last folder separator.
std::string UpperExtension(const std::string& name) {
  const size_t folderEnd = name.find_last_of("/\\");
  const size_t dot = name.rfind('.');
  if (dot == std::string::npos || (folderEnd != std::string::npos && dot < folderEnd)) return {};
  std::string ext = name.substr(dot);
  for (char& c : ext)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  return ext;
}

// A video frame entry "path/N": the text after the last "/" is non-empty and all digits.
bool SplitVideoEntry(const std::string& entry, std::string& path, int32_t& number) {
  const size_t slash = entry.rfind('/');
  if (slash == std::string::npos || slash + 1 == entry.size()) return false;
  for (size_t i = slash + 1; i < entry.size(); ++i)
    if (entry[i] < '0' || entry[i] > '9') return false;
  path = entry.substr(0, slash);
  number = StrToInt(entry.substr(slash + 1));
  return true;
}

}  // namespace

bool LoadFrameImage(const std::string& name, Bitmap24& picture) {
  const std::string ext = UpperExtension(name);
  if (ext == ".JPG") {
    picture = ReadJpegFile(name);
    return true;
  }
  if (ext == ".BMP") {
    picture = ReadBmpFile(name);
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
  if (!SplitVideoEntry(entry, video, number)) {
    const bool loaded = LoadFrameImage(entry, s.ShownPicture);
    host.PictureChanged();
    return loaded;
  }

  FrameSource* source = s.FrameSourceFor(s.VideoImportMethod);
  if (!source) {
    host.PictureChanged();
    return false;
  }
  // Method 2 also reopens a video that is not open; the others trust the reader's name.
  const bool reopen = s.OpenVideoName != video || source->ReaderFileName() != video ||
                      (s.VideoImportMethod == 2 && !source->IsOpen());
  if (reopen) {
    source->Open(video);
    s.OpenVideoName = video;
  }
  const bool delivered = source->ReadFrame(number - 1, s.FrameBitmap);
  host.SetFrameRateText(FloatToStr(source->FrameRate()));
  if (delivered) s.ShownPicture = s.FrameBitmap;
  host.PictureChanged();
  return delivered;
}

}  // namespace

bool LoadCurrentFrameImage(EditorSession& s, int32_t position, CurrentFrameHost& host) {
  // Set before the loading, so a loading that fails with an error leaves it false too.
  s.FrameDelivered = false;
  s.FrameDelivered = LoadIntoShownPicture(s, position, host);
  return s.FrameDelivered;
}

}  // namespace qv
