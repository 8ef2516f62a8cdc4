// The time-based readers (avidshow routines and TDavi), AviSynth scripts through every reader,
// and the temporary file of the read-through-a-file method.
#include "media/avidshow.h"

#include <dirent.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <gtest/gtest.h>
#include <sstream>
#include <vector>

#include "avi_fixture.h"
#include "base/error.h"
#include "media/avi_reader.h"
#include "media/davi.h"

extern "C" {
#include <libavutil/log.h>
}

namespace qv {
namespace {

using test::FixtureFrame;
using test::RawAviOptions;

// The 5 by 3 size matches no video used in these tests, so comparing with a fresh copy shows
// whether a failed read resized the caller's bitmap as well as whether it painted over it.
Bitmap24 Untouched() {
  Bitmap24 b(5, 3);
  b.fill(MakeColor(7, 8, 9));
  return b;
}

// A folder that cannot be opened gives an empty list, the same answer as an empty folder. The "."
// and ".." entries are left out so that empty() means no files.
std::vector<std::string> FilesIn(const std::string& dir) {
  std::vector<std::string> names;
  if (DIR* d = opendir(dir.c_str())) {
    while (dirent* e = readdir(d))
      if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") names.push_back(e->d_name);
    closedir(d);
  }
  return names;
}

class MediaTest : public ::testing::Test {
 protected:
  // Several tests open broken or missing files on purpose, and libav would otherwise print its own
  // messages about them among the test results.
  void SetUp() override { av_log_set_level(AV_LOG_QUIET); }
  // Writes a raw fixture into the test's own folder and returns its full path. Scripts in the same
  // folder can also reach the video by its bare name.
  std::string Raw(const std::string& name, const RawAviOptions& o) {
    const std::string path = dir_.File(name);
    test::WriteRawAvi(path, o);
    return path;
  }
  // Made anew for each test, since gtest builds one fixture object per test. Readers that are
  // locals of a test body are destroyed before this member, so their files are closed by the time
  // the folder is removed.
  test::TempDir dir_;
};

TEST_F(MediaTest, TenSecondsAtTwentyFiveFramesPerSecond) {
  RawAviOptions o;
  // 250 frames at the default rate 25 and scale 1 last 250 / 25 = 10 seconds. The tiny picture
  // keeps the file small: 8 x 8 x 3 = 192 bytes of pixels a frame, 48000 in all.
  o.width = 8, o.height = 8, o.frames = 250;
  const std::string path = Raw("ten.avi", o);
  AviDShowState m;
  MediaOpen(m, path);
  ASSERT_TRUE(m.MediaOpened) << m.MediaLastError;
  EXPECT_EQ(m.MediaFileName, path);
  EXPECT_DOUBLE_EQ(MediaGetDuration(m), 10.0);
  EXPECT_DOUBLE_EQ(MediaGetFrameRate(m), 25.0);
  EXPECT_DOUBLE_EQ(m.MediaFps, 25.0);
  EXPECT_EQ(m.MediaWidth, 8);
  EXPECT_EQ(m.MediaHeight, 8);
  EXPECT_EQ(MediaFrameCount(m), 250);
  Bitmap24 frame;
  // Last frame first, then back to the start, then forward into the middle, so a reader that could
  // only step onwards would fail. Raw video loses nothing, hence the exact comparison.
  for (int n : {249, 0, 100}) {
    EXPECT_TRUE(MediaReadFrame(m, n, frame));
    EXPECT_TRUE(m.MediaFrameReady);
    EXPECT_TRUE(frame == FixtureFrame(n, 8, 8)) << n;
  }
  Bitmap24 keep = Untouched();
  // One past the last frame, 249, and one before the first. The loop above left MediaFrameReady
  // true, so the first refusal here has to clear it.
  for (int n : {250, -1}) {
    EXPECT_FALSE(MediaReadFrame(m, n, keep));
    EXPECT_FALSE(m.MediaFrameReady);
  }
  EXPECT_TRUE(keep == Untouched());
}

TEST_F(MediaTest, FailedOpenLeavesNothingOfThePreviousVideo) {
  RawAviOptions o;
  o.frames = 5;
  const std::string good = Raw("good.avi", o);
  const std::string text = dir_.File("text.avi");
  test::WriteTextFile(text, "hello\n");
  // Two ways to fail: a file that exists but holds no video, and a path with nothing behind it.
  // Each pass starts with a new state that has a good video open.
  for (const std::string& bad : {text, dir_.File("missing.mpg")}) {
    AviDShowState m;
    MediaOpen(m, good);
    ASSERT_TRUE(m.MediaOpened);
    Bitmap24 frame;
    // A frame is decoded before the failing open, so there is real reader state that could wrongly
    // survive it.
    ASSERT_TRUE(MediaReadFrame(m, 1, frame));
    MediaOpen(m, bad);
    EXPECT_FALSE(m.MediaOpened);
    EXPECT_FALSE(m.MediaLastError.empty());
    EXPECT_EQ(MediaGetFrameRate(m), 0);
    EXPECT_EQ(MediaGetDuration(m), 0);
    EXPECT_EQ(MediaFrameCount(m), 0);
    EXPECT_EQ(m.MediaFps, 0);
    EXPECT_EQ(m.MediaDuration, 0);
    EXPECT_EQ(m.MediaWidth, 0);
    EXPECT_EQ(m.MediaHeight, 0);
    EXPECT_EQ(m.MediaFileName, good);  // the last video opened successfully
    Bitmap24 keep = Untouched();
    // Set by hand, so the check after the read proves that MediaReadFrame itself clears the flag,
    // whatever the failed open did to it. Frame 1 exists in the earlier video, so a reader left
    // open would return it.
    m.MediaFrameReady = true;
    EXPECT_FALSE(MediaReadFrame(m, 1, keep));
    EXPECT_FALSE(m.MediaFrameReady);
    EXPECT_TRUE(keep == Untouched());
  }
}

TEST_F(MediaTest, NothingOpenClearsTheReadyFlagOnly) {
  AviDShowState m;
  m.MediaFrameReady = true;
  Bitmap24 keep = Untouched();
  EXPECT_FALSE(MediaReadFrame(m, 0, keep));
  EXPECT_FALSE(m.MediaFrameReady);
  // Set again because the call above has just cleared it; each routine must do so on its own.
  m.MediaFrameReady = true;
  // With no video open this returns false and does not throw. That differs from asking an open
  // video for a frame it lacks, which raises Error in this routine.
  EXPECT_FALSE(MediaReadFrameViaFile(m, 0, keep, kDefaultTempFrameFile));
  EXPECT_FALSE(m.MediaFrameReady);
  EXPECT_TRUE(keep == Untouched());
  EXPECT_EQ(MediaGetFrameRate(m), 0);
  EXPECT_EQ(MediaGetDuration(m), 0);
}

TEST_F(MediaTest, OpeningTheSameFileAgainStartsAfresh) {
  RawAviOptions o;
  o.frames = 40;
  const std::string path = Raw("again.avi", o);
  AviDShowState m;
  MediaOpen(m, path);
  Bitmap24 frame;
  // Going from frame 30 back to frame 2 cannot be done by reading on, so the source has to seek
  // and its counter rises above 0.
  ASSERT_TRUE(MediaReadFrame(m, 30, frame));
  ASSERT_TRUE(MediaReadFrame(m, 2, frame));
  EXPECT_GT(m.MediaVideo.source().SeekCount(), 0);
  MediaOpen(m, path);
  ASSERT_TRUE(m.MediaOpened);
  // A count of 0 shows that the second open built a new source. Had the open been skipped because
  // the path was unchanged, the earlier seeks would still be counted.
  EXPECT_EQ(m.MediaVideo.source().SeekCount(), 0);
  ASSERT_TRUE(MediaReadFrame(m, 0, frame));
  EXPECT_TRUE(frame == FixtureFrame(0, o.width, o.height));
}

TEST_F(MediaTest, IndependentReadersOpenAtOnce) {
  RawAviOptions a, b;
  a.frames = 6;
  // Length, size and rate all differ from the first video, so any state shared between readers
  // would show up as a wrong rate, size or picture.
  b.frames = 9, b.width = 16, b.height = 16, b.rate = 10;
  const std::string pa = Raw("a.avi", a), pb = Raw("b.avi", b);
  AviDShowState ma, mb;
  TDavi clip;
  MediaOpen(ma, pa);
  MediaOpen(mb, pb);
  // The clip opens the same file as mb, which checks that two readers of one file keep separate
  // positions.
  clip.FileName = pb;
  clip.Open();
  ASSERT_TRUE(ma.MediaOpened && mb.MediaOpened && clip.Opened());
  EXPECT_DOUBLE_EQ(mb.MediaFps, 10.0);
  EXPECT_DOUBLE_EQ(ma.MediaFps, 25.0);
  Bitmap24 fa, fb;
  // The three readers move differently in the same loop: ma goes from 5 down to 0, mb from 3 up to
  // 8, and the clip from 0 up to 5.
  for (int step = 0; step < 6; ++step) {
    ASSERT_TRUE(MediaReadFrame(ma, 5 - step, fa));
    ASSERT_TRUE(MediaReadFrame(mb, step + 3, fb));
    clip.Position = step;
    ASSERT_TRUE(clip.Readframe());
    EXPECT_TRUE(fa == FixtureFrame(5 - step, a.width, a.height));
    EXPECT_TRUE(fb == FixtureFrame(step + 3, b.width, b.height));
    EXPECT_TRUE(clip.Bitmap() == FixtureFrame(step, b.width, b.height));
  }
  MediaClose(ma);
  EXPECT_FALSE(ma.MediaOpened);
  // Closing one reader must not disturb another. Frame 8 is the last of the nine in the second
  // video.
  EXPECT_TRUE(MediaReadFrame(mb, 8, fb));
}

TEST_F(MediaTest, ClipComponent) {
  RawAviOptions o;
  o.frames = 30;
  const std::string path = Raw("clip.avi", o);
  TDavi clip;
  EXPECT_FALSE(clip.Opened());
  EXPECT_EQ(clip.Position, 0);
  // Before any Open the read is refused and the bitmap stays empty; the component does not throw.
  EXPECT_FALSE(clip.Readframe());
  EXPECT_TRUE(clip.Bitmap().empty());
  clip.FileName = path;
  clip.Open();
  ASSERT_TRUE(clip.Opened()) << clip.LastError();
  EXPECT_DOUBLE_EQ(clip.Fps(), 25.0);
  // 30 frames / 25 fps = 1.2 seconds.
  EXPECT_DOUBLE_EQ(clip.Duration(), 1.2);
  EXPECT_EQ(clip.Width(), o.width);
  EXPECT_EQ(clip.Height(), o.height);
  EXPECT_EQ(clip.FrameCount(), 30);
  clip.Position = 3;
  ASSERT_TRUE(clip.Readframe());
  EXPECT_TRUE(clip.Bitmap() == FixtureFrame(3, o.width, o.height));
  // Position is a plain value that accepts any number; the range is checked when Readframe runs.
  // The last valid value here is 29.
  clip.Position = 30;
  EXPECT_FALSE(clip.Readframe());
  EXPECT_TRUE(clip.Bitmap() == FixtureFrame(3, o.width, o.height));  // kept
  // A clip that does not open leaves nothing of the one before.
  clip.FileName = dir_.File("missing.avi");
  clip.Open();
  EXPECT_FALSE(clip.Opened());
  EXPECT_FALSE(clip.LastError().empty());
  EXPECT_EQ(clip.Fps(), 0);
  EXPECT_EQ(clip.Duration(), 0);
  EXPECT_EQ(clip.Width(), 0);
  EXPECT_EQ(clip.FrameCount(), 0);
  // A failed open empties the bitmap, whereas the out-of-range read above kept the last picture.
  EXPECT_TRUE(clip.Bitmap().empty());
  // Frame 3 was readable in the previous clip, so a source left over from it would make the next
  // read succeed.
  clip.Position = 3;
  EXPECT_FALSE(clip.Readframe());
}

// --- Every reader gives the same frames ------------------------------------------------------

struct EncodedCase {
  const char* name;
  const char* container;
  const char* encoder;
  // With B-frames, the order of frames in the file differs from the order they are shown in, so a
  // reader must number frames by display order.
  int max_b_frames;
  // Timestamp of the first frame, in frame units. Frame numbers still start at 0 when it is not:
  // in the MPEG-2 case frame 0 carries timestamp 4.
  int64_t first_pts;
  const char* file;
  // True where TAVIOlv is tested too; the other containers go through the time-based readers only.
  bool avi;
};

TEST_F(MediaTest, SameFramesThroughEveryReaderForEveryCodec) {
  const EncodedCase cases[] = {
      {"mjpeg", "avi", "mjpeg", 0, 0, "m.avi", true},
      {"mpeg4", "avi", "mpeg4", 2, 0, "m4.avi", true},
      {"h264", "avi", "libx264", 3, 0, "h.avi", true},
      {"ffv1", "matroska", "ffv1", 0, 0, "f.mkv", false},
      {"mpeg2", "mpeg", "mpeg2video", 2, 4, "p.mpg", false},
  };
  for (const EncodedCase& c : cases) {
    SCOPED_TRACE(c.name);
    test::EncodedVideoOptions o;
    o.container = c.container, o.encoder = c.encoder, o.max_b_frames = c.max_b_frames, o.first_pts = c.first_pts;
    const std::string path = dir_.File(c.file);
    std::string why;
    // An encoder missing from this FFmpeg skips one case and leaves the others to run. Any other
    // failure to write the file raises an error and fails the test.
    if (!test::WriteEncodedVideo(path, o, &why)) {
      std::cerr << "skipped: " << why << "\n";
      continue;
    }
    AviDShowState m;
    MediaOpen(m, path);
    ASSERT_TRUE(m.MediaOpened) << m.MediaLastError;
    EXPECT_EQ(MediaFrameCount(m), o.frames);
    TDavi clip;
    clip.FileName = path;
    clip.Open();
    ASSERT_TRUE(clip.Opened());
    // Declared for every case but opened only for AVI files, so each later use is behind the same
    // c.avi check.
    TAVIOlv r;
    if (c.avi) {
      ASSERT_EQ(r.Open(path), 0) << r.LastError;
      EXPECT_EQ(r.EndFrame, o.frames);
    }
    // Frames 29, 0 and 15 with the default length of 30: the end, a jump back, and a jump forward.
    for (int n : {o.frames - 1, 0, o.frames / 2}) {
      Bitmap24 media, via_file, avi;
      ASSERT_TRUE(MediaReadFrame(m, n, media)) << n;
      int distance = 0;
      // Most of these codecs are lossy, so the picture is recognised by its nearest fixture
      // colour. Neighbouring colours differ by at least 10 in two channels, so an error of up to 5
      // stays within half that gap.
      EXPECT_EQ(test::IdentifyFrame(media, o.frames, &distance), n);
      EXPECT_LE(distance, 5);
      ASSERT_TRUE(MediaReadFrameViaFile(m, n, via_file, kDefaultTempFrameFile));
      // Exact equality is right here even for lossy codecs: the loss is already in the file, and
      // every way of reading it must decode to the same pixels. The first read serves as the
      // reference for the others.
      EXPECT_TRUE(via_file == media) << n;
      clip.Position = n;
      ASSERT_TRUE(clip.Readframe());
      EXPECT_TRUE(clip.Bitmap() == media) << n;
      if (c.avi) {
        ASSERT_TRUE(r.GetFrame(n, avi)) << n;
        EXPECT_TRUE(avi == media) << n;
      }
    }
  }
}

// --- AviSynth scripts ------------------------------------------------------------------------

TEST_F(MediaTest, ScriptAtHalfTheRateGivesEverySecondFrame) {
  RawAviOptions o;
  o.frames = 30;  // 1.2 s at 25 fps
  // The returned path is not needed, because the script below names the video by its bare name,
  // which is looked up in the script's own folder.
  Raw("clip.avi", o);
  const std::string script = dir_.File("half.avs");
  test::WriteTextFile(script, "# written by the frame list\r\nDirectShowSource(\"clip.avi\", fps=12.5)\r\n");

  AviDShowState m;
  MediaOpen(m, script);
  ASSERT_TRUE(m.MediaOpened) << m.MediaLastError;
  EXPECT_DOUBLE_EQ(MediaGetFrameRate(m), 12.5);
  EXPECT_DOUBLE_EQ(MediaGetDuration(m), 1.2);
  // 1.2 s x 12.5 fps = 15 frames. Script frame k is shown at k / 12.5 s, which is video frame 2k:
  // frame 7 is at 0.56 s, and 0.56 x 25 = 14.
  EXPECT_EQ(MediaFrameCount(m), 15);
  TAVIOlv r;
  ASSERT_EQ(r.Open(script), 0) << r.LastError;
  EXPECT_EQ(r.FirstFrame, 0);
  EXPECT_EQ(r.EndFrame, 15);
  EXPECT_DOUBLE_EQ(r.GetFrameRate(), 12.5);
  TDavi clip;
  clip.FileName = script;
  clip.Open();
  EXPECT_DOUBLE_EQ(clip.Fps(), 12.5);
  EXPECT_EQ(clip.FrameCount(), 15);

  Bitmap24 a, b;
  // Covers both ends, 14 being the last frame and equal to video frame 28, then a step back to 13.
  for (int k : {0, 1, 7, 14, 13}) {
    ASSERT_TRUE(MediaReadFrame(m, k, a)) << k;
    EXPECT_TRUE(a == FixtureFrame(2 * k, o.width, o.height)) << k;
    ASSERT_TRUE(r.GetFrame(k, b)) << k;
    EXPECT_TRUE(b == a) << k;
  }
  Bitmap24 keep = Untouched();
  // Frame 15 would be video frame 30, one past the end. Both readers must refuse it and leave the
  // bitmap alone.
  EXPECT_FALSE(MediaReadFrame(m, 15, keep));
  EXPECT_FALSE(r.GetFrame(15, keep));
  EXPECT_TRUE(keep == Untouched());
}

TEST_F(MediaTest, ScriptWithoutRateIsTheVideoItNames) {
  RawAviOptions o;
  // 30000 / 1001 is about 29.97. A rate rounded to a whole number or to two decimals on its way
  // through the script would fail the comparison below.
  o.frames = 12, o.rate = 30000, o.scale = 1001;
  const std::string video = Raw("v.avi", o);
  const std::string script = dir_.File("plain.avs");
  test::WriteTextFile(script, "DirectShowSource(\"" + video + "\")\r\n");
  TAVIOlv r;
  ASSERT_EQ(r.Open(script), 0) << r.LastError;
  EXPECT_EQ(r.EndFrame, 12);
  EXPECT_DOUBLE_EQ(r.GetFrameRate(), 30000.0 / 1001.0);
  AviDShowState m;
  MediaOpen(m, script);
  EXPECT_EQ(MediaFrameCount(m), 12);
  Bitmap24 frame;
  ASSERT_TRUE(MediaReadFrame(m, 11, frame));
  EXPECT_TRUE(frame == FixtureFrame(11, o.width, o.height));
}

// The form the frame list writes for a name that holds quotes.
TEST_F(MediaTest, ScriptNamingAVideoWithQuotesInTripleQuotes) {
  RawAviOptions o;
  o.frames = 6;
  const std::string video = Raw("say \"cut\".avi", o);
  const std::string script = dir_.File("quoted.avs");
  // The rate given equals the video's own, so script frames and video frames match one to one, and
  // frame 5 is the last of both.
  test::WriteTextFile(script, "DirectShowSource(\"\"\"" + video + "\"\"\", fps=25)\r\n");
  TAVIOlv r;
  ASSERT_EQ(r.Open(script), 0) << r.LastError;
  EXPECT_EQ(r.EndFrame, 6);
  Bitmap24 frame;
  ASSERT_TRUE(r.GetFrame(5, frame));
  EXPECT_TRUE(frame == FixtureFrame(5, o.width, o.height));
}

TEST_F(MediaTest, RefusedScriptsDoNotOpenAndSayWhy) {
  RawAviOptions o;
  o.frames = 3;
  const std::string video = Raw("v.avi", o);
  const std::string other = dir_.File("other.avs");
  test::WriteTextFile(other, "Version()\n");
  const std::string missing = dir_.File("missing.avs");
  const std::string gone = dir_.File("gone.avs");
  test::WriteTextFile(gone, "DirectShowSource(\"nothing-here.avi\")\n");
  // Three different causes: a call that is not supported, a script that does not exist, and a
  // well-formed script whose video is missing.
  for (const std::string& script : {other, missing, gone}) {
    TAVIOlv r;
    const int32_t result = r.Open(script);
    EXPECT_NE(result, 0);
    // Not 0, which means success, and not 1 either: a refused script must return some other code.
    EXPECT_NE(result, 1);
    EXPECT_EQ(r.EndFrame, 0);
    // The message has to name the script by its file name, even in the last case, where the file
    // that is missing is the video.
    EXPECT_NE(r.LastError.find(script.substr(script.rfind('/') + 1)), std::string::npos) << r.LastError;
    AviDShowState m;
    MediaOpen(m, script);
    EXPECT_FALSE(m.MediaOpened);
    EXPECT_EQ(MediaGetFrameRate(m), 0);
    EXPECT_FALSE(m.MediaLastError.empty());
  }
  TAVIOlv r;
  r.Open(other);
  // For an unsupported call the message also names the call that would be accepted.
  EXPECT_NE(r.LastError.find("DirectShowSource"), std::string::npos) << r.LastError;
}

// --- The temporary frame file ----------------------------------------------------------------

// Points the system temp folder at a private folder for the test's lifetime.
class ScopedTmpDir {
 public:
  explicit ScopedTmpDir(const std::string& dir) {
    // The old value is copied into a string at once, since the pointer from getenv may not survive
    // the setenv below. had_ tells an unset variable from one set to an empty text.
    if (const char* old = std::getenv("TMPDIR")) old_ = old, had_ = true;
    // The environment belongs to the whole process, so other code running at the same time sees
    // the change too.
    setenv("TMPDIR", dir.c_str(), 1);
  }
  ~ScopedTmpDir() {
    // A variable that was not set before is removed again; setting it to an empty text would be a
    // different state.
    if (had_)
      setenv("TMPDIR", old_.c_str(), 1);
    else
      unsetenv("TMPDIR");
  }

 private:
  std::string old_;
  bool had_ = false;
};

TEST_F(MediaTest, ViaFileUsesAPrivateFileAndRemovesIt) {
  RawAviOptions o;
  o.frames = 10;
  const std::string path = Raw("v.avi", o);
  test::TempDir tmp;
  // Declared after tmp, so it is destroyed first: TMPDIR points back to its old place before the
  // private folder is deleted.
  ScopedTmpDir scoped(tmp.path());
  // Non-blocking, so that if no file was ever created the read below returns -1 at once and the
  // test fails where it would otherwise hang.
  const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  ASSERT_GE(watch, 0);
  // The watch must be in place before the frame is read. The file is gone again when the call
  // returns, and only the queued event proves it existed.
  inotify_add_watch(watch, tmp.path().c_str(), IN_CREATE);

  AviDShowState m;
  MediaOpen(m, path);
  Bitmap24 in_memory, via_file = Untouched();
  ASSERT_TRUE(MediaReadFrame(m, 6, in_memory));
  EXPECT_TRUE(MediaReadFrameViaFile(m, 6, via_file, kDefaultTempFrameFile));
  EXPECT_TRUE(m.MediaFrameReady);
  EXPECT_TRUE(via_file == in_memory);
  EXPECT_TRUE(via_file == FixtureFrame(6, o.width, o.height));

  // One file was made in the temp folder, under a name of its own, and it is gone again.
  alignas(inotify_event) char buffer[4096];
  const ssize_t got = read(watch, buffer, sizeof buffer);
  // Closed before the checks, because a failed ASSERT returns from the test at once and would
  // leave the descriptor open.
  close(watch);
  ASSERT_GT(got, 0);
  const auto* e = reinterpret_cast<const inotify_event*>(buffer);
  const std::string created = e->len ? e->name : "";
  // rfind with position 0 looks only at the start of the text, so a result of 0 means the name
  // begins with this prefix.
  EXPECT_EQ(created.rfind("qv_frame_", 0), 0u) << created;
  // The X's are a pattern to be filled in; a file bearing them literally would have the same name
  // for every caller.
  EXPECT_NE(created, "qv_frame_XXXXXX.bmp");
  EXPECT_TRUE(FilesIn(tmp.path()).empty());
  EXPECT_FALSE(test::FileExists(kDefaultTempFrameFile));

  // A frame that is not there: the file load fails, nothing is left behind.
  Bitmap24 keep = Untouched();
  // Frame 10 is one past the last. MediaReadFrame would return false here, but this routine goes
  // on to load a file that holds no frame, and that load raises the error.
  try {
    MediaReadFrameViaFile(m, 10, keep, kDefaultTempFrameFile);
    ADD_FAILURE() << "read a frame past the end";
  } catch (const Error& err) {
    EXPECT_EQ(std::string(err.what()).rfind("Cannot open file " + tmp.path() + "/qv_frame_", 0), 0u) << err.what();
  }
  // The flag must be cleared even though the call left by an exception.
  EXPECT_FALSE(m.MediaFrameReady);
  EXPECT_TRUE(keep == Untouched());
  EXPECT_TRUE(FilesIn(tmp.path()).empty());
}

TEST_F(MediaTest, ViaFileWithAChosenNameNeverTouchesAnExistingFile) {
  RawAviOptions o;
  o.frames = 4;
  const std::string path = Raw("v.avi", o);
  AviDShowState m;
  MediaOpen(m, path);
  // A name that does not exist yet: made, used, removed.
  const std::string chosen = dir_.File("frame.bmp");
  Bitmap24 frame;
  ASSERT_TRUE(MediaReadFrameViaFile(m, 2, frame, chosen));
  EXPECT_TRUE(frame == FixtureFrame(2, o.width, o.height));
  EXPECT_FALSE(test::FileExists(chosen));
  // An existing file (or a link planted in its place) is neither written nor removed.
  const std::string mine = dir_.File("mine.bmp");
  test::WriteTextFile(mine, "the user's own file");
  const std::string link = dir_.File("link.bmp");
  // Writing through this link would overwrite mine.bmp, so a link has to count as an existing
  // file.
  ASSERT_EQ(symlink(mine.c_str(), link.c_str()), 0);
  for (const std::string& existing : {mine, link}) {
    Bitmap24 keep = Untouched();
    // Frame 1 exists and would read normally, so the error can only come from the name being
    // taken.
    EXPECT_THROW(MediaReadFrameViaFile(m, 1, keep, existing), Error);
    EXPECT_FALSE(m.MediaFrameReady);
    EXPECT_TRUE(keep == Untouched());
    EXPECT_TRUE(test::FileExists(existing));
  }
  // The content is compared because the file would still exist after being overwritten, directly
  // or through the link.
  std::ifstream in(mine);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_EQ(text.str(), "the user's own file");
}

}  // namespace
}  // namespace qv
