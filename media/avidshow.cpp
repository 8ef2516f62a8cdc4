/*
 * Reads single video frames by index through the VideoFile held in the caller's AviDShowState,
 * either straight into a bitmap or by way of a temporary BMP file. MediaOpen has to succeed before
 * frames, rates or counts can be had. Its failures are stored in the state, while the file route
 * raises its own. OwnedTempFile ties the temporary file to one call, so the file goes away on
 * success and on error alike.
 */
#include "media/avidshow.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <vector>

#include "base/bmp_file.h"
#include "base/error.h"

namespace qv {
namespace {

// A file this reader created for one frame; removed when it goes out of scope. Only files made
// here with O_EXCL (or mkstemp) are ever removed.
class OwnedTempFile {
 public:
  explicit OwnedTempFile(const std::string& requested) {
    if (requested == kDefaultTempFrameFile) {
      std::error_code ec;
      std::filesystem::path dir = std::filesystem::temp_directory_path(ec);
      if (ec) dir = "/tmp";
      std::string pattern = (dir / "qv_frame_XXXXXX.bmp").string();
      std::vector<char> name(pattern.begin(), pattern.end());
      name.push_back('\0');
      // The 4 is the length of ".bmp", so the X characters before that suffix get replaced. The
      // chosen name is written into the buffer, hence the modifiable, null-terminated copy.
      fd_ = mkostemps(name.data(), 4, O_CLOEXEC);
      path_ = name.data();
    } else {
      path_ = requested;
      fd_ = ::open(requested.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    }
    // Throwing from the constructor means the destructor never runs, so an existing file that made
    // O_EXCL fail is not unlinked.
    if (fd_ < 0) Raise(FormatMessage("Cannot open file %s", {path_}));
  }
  ~OwnedTempFile() {
    CloseFd();
    ::unlink(path_.c_str());
  }
  OwnedTempFile(const OwnedTempFile&) = delete;
  OwnedTempFile& operator=(const OwnedTempFile&) = delete;

  const std::string& path() const { return path_; }

  // A write may take only part of the data, so the loop continues from done. Closing here, before
  // the file is read back, also brings out errors reported only at close.
  void Write(const std::vector<uint8_t>& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) Raise(FormatMessage("Cannot open file %s", {path_}));
      done += size_t(n);
    }
    if (!CloseFd()) Raise(FormatMessage("Cannot open file %s", {path_}));
  }

 private:
  // Clears fd_ even when close fails, so the destructor's later call cannot close a descriptor
  // number that has been reused.
  bool CloseFd() {
    if (fd_ < 0) return true;
    const int r = ::close(fd_);
    fd_ = -1;
    return r == 0;
  }
  std::string path_;
  int fd_ = -1;
};

bool CanRead(const AviDShowState& s) { return s.MediaOpened && s.MediaFps > 0; }

}  // namespace

void MediaOpen(AviDShowState& s, const std::string& FileName) {
  // Closing first leaves MediaOpened false if the open below fails.
  MediaClose(s);
  // Nothing of the previous video survives a failed open.
  s.MediaFps = 0;
  s.MediaDuration = 0;
  s.MediaWidth = 0;
  s.MediaHeight = 0;
  s.MediaLastError.clear();
  try {
    s.MediaVideo.Open(FileName);
  } catch (const Error& e) {
    s.MediaLastError = e.what();
    return;
  }
  s.MediaOpened = true;
  s.MediaFps = s.MediaVideo.Fps();
  s.MediaWidth = s.MediaVideo.Width();
  s.MediaHeight = s.MediaVideo.Height();
  s.MediaDuration = s.MediaVideo.DurationSeconds();
  s.MediaFileName = FileName;
}

void MediaClose(AviDShowState& s) {
  s.MediaVideo.Close();
  s.MediaOpened = false;
}

double MediaGetFrameRate(const AviDShowState& s) { return s.MediaOpened ? s.MediaVideo.Fps() : 0; }

double MediaGetDuration(const AviDShowState& s) { return s.MediaOpened ? s.MediaVideo.DurationSeconds() : 0; }

int32_t MediaFrameCount(const AviDShowState& s) {
  return s.MediaOpened ? ClampToInt32(s.MediaVideo.FrameCount()) : 0;
}

bool MediaReadFrame(AviDShowState& s, int32_t Index, Bitmap24& Bitmap) {
  s.MediaFrameReady = false;
  if (!CanRead(s)) return false;
  // Index is passed on unchecked; the result of ReadFrame decides.
  s.MediaFrameReady = s.MediaVideo.ReadFrame(Index, Bitmap);
  return s.MediaFrameReady;
}

bool MediaReadFrameViaFile(AviDShowState& s, int32_t Index, Bitmap24& Bitmap, const std::string& TempFile) {
  s.MediaFrameReady = false;
  if (!CanRead(s)) return false;
  Bitmap24 frame;
  const bool have = s.MediaVideo.ReadFrame(Index, frame);
  OwnedTempFile file(TempFile);
  // A frame that is not there is a file that was not written: loading it fails.
  if (!have) Raise(FormatMessage("Cannot open file %s", {file.path()}));
  file.Write(EncodeBmp(frame));
  // Bitmap is assigned only after loading succeeds, so an exception on the way leaves the caller's
  // picture unchanged.
  Bitmap24 loaded = ReadBmpFile(file.path());
  Bitmap = std::move(loaded);
  s.MediaFrameReady = true;
  return true;
}

}  // namespace qv
