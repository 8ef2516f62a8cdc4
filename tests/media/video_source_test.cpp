// The FFmpeg reading core: frame identity across codecs and containers, seeking, the frame
// count, and refusal of files that would make it read something else.
#include "media/video_source.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/inotify.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cmath>
#include <gtest/gtest.h>

#include "avi_fixture.h"
#include "base/error.h"

extern "C" {
#include <libavutil/log.h>
}

namespace qv {
namespace {

using test::EncodedVideoOptions;
using test::RawAviOptions;

// One row of the format table. An empty container sends Fixture() to the raw AVI writer, which
// takes bits; otherwise encoder, max_b_frames and first_pts go to the FFmpeg writer. The exact
// flag picks how ExpectFrame compares.
struct FormatCase {
  const char* name;
  const char* container;  // "" for the hand-written uncompressed AVI
  const char* encoder;
  int bits;               // uncompressed AVI: 24 or 8
  int max_b_frames;
  bool exact;             // RGB coding: pixels equal the fixture
  // Where this is not 0 the stored times start late, yet ReadFrame(0) must still give the first
  // picture.
  int64_t first_pts;
  const char* file;
};

// The file names must differ from row to row, because Fixture() takes an existing file for its
// own. The names become test names, so they may hold only letters, digits and underscores.
const FormatCase kFormats[] = {
    {"Raw24Avi", "", "", 24, 0, true, 0, "raw24.avi"},
    {"Paletted8Avi", "", "", 8, 0, true, 0, "pal8.avi"},
    {"MjpegAvi", "avi", "mjpeg", 0, 0, false, 0, "mjpeg.avi"},
    {"Mpeg4BFramesAvi", "avi", "mpeg4", 0, 2, false, 0, "mpeg4.avi"},
    {"H264BFramesAvi", "avi", "libx264", 0, 3, false, 0, "h264.avi"},
    {"Ffv1Matroska", "matroska", "ffv1", 0, 0, true, 0, "ffv1.mkv"},
    {"Mpeg2ProgramStream", "mpeg", "mpeg2video", 0, 2, false, 7, "mpeg2.mpg"},
    {"H264BFramesMatroska", "matroska", "libx264", 0, 3, false, 5, "h264.mkv"},
    {"H264BFramesMp4", "mp4", "libx264", 0, 3, false, 4, "h264.mp4"},
    {"Mpeg2TransportStream", "mpegts", "mpeg2video", 0, 2, false, 3, "mpeg2.ts"},
    {"H264RawStreamWithoutTimes", "h264", "libx264", 0, 3, false, 0, "raw.h264"},
};

constexpr int kFrames = 30;
constexpr int kWidth = 64;
constexpr int kHeight = 48;
// The largest distance from IdentifyFrame still accepted for a frame that went through a lossy
// codec.
constexpr int kLossyTolerance = 5;

// Each TEST_P below runs once per row of kFormats. The folder is shared by the whole suite, so the
// tests of one row read the same encoded file.
class VideoSourceFormats : public ::testing::TestWithParam<FormatCase> {
 protected:
  // Runs once before the first test of the suite, so the folder outlives the single fixture
  // objects.
  static void SetUpTestSuite() {
    av_log_set_level(AV_LOG_ERROR);
    dir_ = new test::TempDir();
  }
  static void TearDownTestSuite() {
    delete dir_;
    dir_ = nullptr;
  }
  // Writes the fixture of the case once per suite; skips when this FFmpeg lacks the encoder.
  std::string Fixture() {
    const FormatCase& c = GetParam();
    const std::string path = dir_->File(c.file);
    if (test::FileExists(path)) return path;
    if (!*c.container) {
      RawAviOptions o;
      o.width = kWidth, o.height = kHeight, o.frames = kFrames, o.bits = c.bits;
      test::WriteRawAvi(path, o);
      return path;
    }
    EncodedVideoOptions o;
    o.container = c.container, o.encoder = c.encoder, o.width = kWidth, o.height = kHeight;
    o.frames = kFrames, o.max_b_frames = c.max_b_frames, o.first_pts = c.first_pts;
    std::string why;
    // The empty path tells the calling test to skip. GTEST_SKIP returns from the function it
    // stands in without a value, so it cannot be used here.
    if (!test::WriteEncodedVideo(path, o, &why)) return std::string();
    return path;
  }
  // The size is checked first because the comparisons below assume it. A failing ASSERT leaves
  // only this helper; the calling test goes on with its next frame.
  void ExpectFrame(const Bitmap24& got, int n) {
    const FormatCase& c = GetParam();
    ASSERT_EQ(got.width(), kWidth);
    ASSERT_EQ(got.height(), kHeight);
    if (c.exact) {
      EXPECT_TRUE(got == test::FixtureFrame(n, kWidth, kHeight)) << "frame " << n;
    } else {
      // Lossy pixels cannot be compared for equality, so the picture is matched against all
      // kFrames fixture frames and must come out as number n. The distance limit rejects a poor
      // match that happens to be the nearest, and the marker check a picture that is turned over.
      int distance = 0;
      EXPECT_EQ(test::IdentifyFrame(got, kFrames, &distance), n);
      EXPECT_LE(distance, kLossyTolerance) << "frame " << n;
      EXPECT_TRUE(test::MarkerAtTopLeft(got)) << "frame " << n;
    }
  }
  // Static because the suite hooks are static and gtest makes a new fixture object for each test.
  static test::TempDir* dir_;
};
test::TempDir* VideoSourceFormats::dir_ = nullptr;

// Reading 0 to 29 in order must be plain decoding from start to end, also where B-frames are
// stored in another order than they are shown.
TEST_P(VideoSourceFormats, CountSizeAndEveryFrameInOrderWithoutSeeking) {
  const std::string path = Fixture();
  if (path.empty()) GTEST_SKIP() << "encoder " << GetParam().encoder << " missing";
  VideoSource v;
  v.Open(path);
  EXPECT_EQ(v.Width(), kWidth);
  EXPECT_EQ(v.Height(), kHeight);
  EXPECT_DOUBLE_EQ(v.FrameRate(), 25.0);
  EXPECT_EQ(v.FrameCount(), kFrames);
  Bitmap24 frame;
  for (int n = 0; n < kFrames; ++n) {
    ASSERT_TRUE(v.ReadFrame(n, frame)) << "frame " << n;
    ExpectFrame(frame, n);
  }
  // Counted on the same object since Open, so finding the frame count and fetching frame 0 must
  // not show up as seeks either.
  EXPECT_EQ(v.SeekCount(), 0);
}

// Frame numbers must mean the same picture whatever was read before, so one source is kept for the
// whole list. The repeated 29 checks that the last frame can be reached again after jumping
// elsewhere.
TEST_P(VideoSourceFormats, RandomAccessGivesTheRequestedFrame) {
  const std::string path = Fixture();
  if (path.empty()) GTEST_SKIP() << "encoder " << GetParam().encoder << " missing";
  VideoSource v;
  v.Open(path);
  Bitmap24 frame;
  // Last, first, middle, then backwards and forwards across keyframe boundaries.
  for (int n : {29, 0, 15, 11, 12, 13, 10, 25, 24, 1, 23, 29, 2}) {
    ASSERT_TRUE(v.ReadFrame(n, frame)) << "frame " << n;
    ExpectFrame(frame, n);
  }
  // The next frame after the one just read is decoded on, without a seek.
  const int64_t seeks = v.SeekCount();
  // The list above ends on 2, so 3 and then 4 each follow the frame just read. Another last entry
  // would make the first of these reads a jump.
  ASSERT_TRUE(v.ReadFrame(3, frame));
  ExpectFrame(frame, 3);
  ASSERT_TRUE(v.ReadFrame(4, frame));
  ExpectFrame(frame, 4);
  EXPECT_EQ(v.SeekCount(), seeks);
}

// Frames read in order are decoded one ahead while the caller works; a read of another frame
// than the one decoded ahead (the same again, back, a jump, the last) still gives that frame.
TEST_P(VideoSourceFormats, ReadingAheadGivesTheSameFramesInEveryOrder) {
  const std::string path = Fixture();
  if (path.empty()) GTEST_SKIP() << "encoder " << GetParam().encoder << " missing";
  VideoSource v;
  v.Open(path);
  Bitmap24 frame;
  for (int n = 0; n < 10; ++n) {
    ASSERT_TRUE(v.ReadFrame(n, frame)) << "frame " << n;
    ExpectFrame(frame, n);
  }
  EXPECT_EQ(v.ReadAheadCount(), 8);  // frames 2 to 9: the first two reads show the order
  EXPECT_EQ(v.SeekCount(), 0);
  // Each frame twice (a clip read twice a frame, a rate doubled): still no seek.
  for (int n : {9, 10, 10, 11, 11, 12, 12}) {
    ASSERT_TRUE(v.ReadFrame(n, frame)) << "frame " << n;
    ExpectFrame(frame, n);
  }
  EXPECT_EQ(v.SeekCount(), 0);
  for (int n : {20, 5, 6, 7, 28, 29, 28, 0}) {
    ASSERT_TRUE(v.ReadFrame(n, frame)) << "frame " << n;
    ExpectFrame(frame, n);
  }
  // Past the end nothing is read ahead, and a frame outside the video still leaves the picture.
  const Bitmap24 before = frame;
  EXPECT_FALSE(v.ReadFrame(kFrames, frame));
  EXPECT_TRUE(frame == before);
  v.Close();
  EXPECT_EQ(v.ReadAheadCount(), 0);
}

TEST_P(VideoSourceFormats, IndexOutsideTheVideoDeliversNothing) {
  const std::string path = Fixture();
  if (path.empty()) GTEST_SKIP() << "encoder " << GetParam().encoder << " missing";
  VideoSource v;
  v.Open(path);
  // The odd size and colour make both a resize and a pixel write visible in the comparison at the
  // end.
  Bitmap24 frame(3, 2);
  frame.fill(MakeColor(1, 2, 3));
  const Bitmap24 before = frame;
  EXPECT_FALSE(v.ReadFrame(-1, frame));
  EXPECT_FALSE(v.ReadFrame(kFrames, frame));
  // The low 32 bits of 2^40 are zero, so an index cut down to 32 bits would wrongly deliver frame
  // 0.
  EXPECT_FALSE(v.ReadFrame(int64_t(1) << 40, frame));
  EXPECT_TRUE(frame == before);
}

// The generator replaces gtest's numeric suffix with the row's name, as in
// CountSizeAndEveryFrameInOrderWithoutSeeking/Raw24Avi.
INSTANTIATE_TEST_SUITE_P(AllCodecs, VideoSourceFormats, ::testing::ValuesIn(kFormats),
                         [](const ::testing::TestParamInfo<FormatCase>& info) { return std::string(info.param.name); });

// A clip whose last keyframe is followed in the file only by the B-frames shown before it: after
// a seek to that keyframe nothing but the end of the stream brings it out of the decoder.
TEST(VideoSource, BFrameAviEndingOnAKeyframeGivesItsLastFrames) {
  av_log_set_level(AV_LOG_ERROR);
  test::TempDir dir;
  // With a keyframe every 12 frames they fall on 0, 12 and 24, so clips of 13 and 25 frames both
  // end on one.
  for (int frames : {13, 25}) {
    SCOPED_TRACE(frames);
    EncodedVideoOptions o;
    o.encoder = "mpeg4", o.max_b_frames = 2, o.gop = 12, o.frames = frames;
    const std::string path = dir.File("end" + std::to_string(frames) + ".avi");
    std::string why;
    if (!test::WriteEncodedVideo(path, o, &why)) GTEST_SKIP() << why;
    // For 13 frames this reads 10, 11 and 12: the two B-frames shown before the final keyframe,
    // and the keyframe itself.
    for (int n = frames - 3; n < frames; ++n) {
      VideoSource v;  // each read on its own, so it seeks
      v.Open(path);
      Bitmap24 frame;
      ASSERT_TRUE(v.ReadFrame(n, frame)) << "frame " << n;
      EXPECT_EQ(test::IdentifyFrame(frame, frames), n);
    }
    VideoSource v;
    v.Open(path);
    Bitmap24 frame;
    // One source now reaches the end of the stream, steps back, returns to the start and goes to
    // the end again, so the decoder must be usable after it has been drained.
    for (int n : {frames - 1, frames - 2, 0, frames - 1}) {
      ASSERT_TRUE(v.ReadFrame(n, frame)) << "frame " << n;
      EXPECT_EQ(test::IdentifyFrame(frame, frames), n);
    }
  }
}

// Small pictures: several share one 2 KB pack of the program stream, so few carry a stored time.
TEST(VideoSource, ProgramStreamOfSmallPicturesKeepsItsRateAndFrames) {
  av_log_set_level(AV_LOG_ERROR);
  test::TempDir dir;
  EncodedVideoOptions o;
  // A group of 15 and 31 frames put keyframes on 0, 15 and 30, so this clip too ends on a
  // keyframe.
  o.container = "mpeg", o.encoder = "mpeg2video", o.max_b_frames = 2, o.gop = 15, o.frames = 31;
  const std::string path = dir.File("small.mpg");
  std::string why;
  if (!test::WriteEncodedVideo(path, o, &why)) GTEST_SKIP() << why;
  VideoSource v;
  v.Open(path);
  EXPECT_DOUBLE_EQ(v.FrameRate(), 25.0);
  EXPECT_EQ(v.FrameCount(), 31);
  Bitmap24 frame;
  // Reads across the keyframe at 15, then the last frame, the first, and the one before the last.
  for (int n : {14, 15, 16, 30, 0, 29}) {
    ASSERT_TRUE(v.ReadFrame(n, frame)) << "frame " << n;
    EXPECT_EQ(test::IdentifyFrame(frame, o.frames), n);
  }
}

// The tolerance is bounded from both sides: 1.251 s at 23.976 gives 29.994 and must count as 30,
// while 10 s at 29.97 gives 299.7 and must stay 299. So a shortfall of 0.006 is rounding and one
// of 0.3 is not.
TEST(FrameCountFromDuration, CountsFramesLostOnlyToRounding) {
  struct Case {
    double duration, fps;
    int64_t frames;
  } cases[] = {
      {1.2, 25, 30},           // 29.999999... in binary
      {10.0, 29.97, 299},      // a real fraction of a frame is not a frame
      {1.251, 23.976, 30},     // Matroska's millisecond duration of 30 frames
      {9.96, 25, 249},
      {10.0, 25, 250},
      {0, 25, 0},
      {1.0, 0, 0},
      {-1.0, 25, 0},
      {std::nan(""), 25, 0},
      {1e300, 1e300, 0},
  };
  // The last rows give a NaN and an infinite product. Converting either to an integer is
  // undefined, so the function must sort them out before the conversion.
  for (const Case& c : cases)
    EXPECT_EQ(FrameCountFromDuration(c.duration, c.fps), c.frames) << c.duration << " s at " << c.fps;
}

// --- Refused inputs -------------------------------------------------------------------------

// Counts open() calls on a file while it is watched.
class OpenWatch {
 public:
  // inotify reports only what happens after the watch is added, and the file must exist by then.
  // Create the watch after writing the file, or the writing itself would be counted.
  explicit OpenWatch(const std::string& path) {
    fd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    // Reads are watched as well as opens, so a file that is opened and read yields more than one
    // event.
    if (fd_ >= 0) inotify_add_watch(fd_, path.c_str(), IN_OPEN | IN_ACCESS);
  }
  ~OpenWatch() {
    if (fd_ >= 0) close(fd_);
  }
  bool valid() const { return fd_ >= 0; }
  // Drains the queue, so a second call counts only newer events. The descriptor is non-blocking:
  // once the queue is empty, read returns -1 and the loop ends instead of waiting.
  int Events() {
    alignas(inotify_event) char buffer[4096];
    int count = 0;
    for (;;) {
      const ssize_t got = read(fd_, buffer, sizeof buffer);
      if (got <= 0) return count;
      for (ssize_t at = 0; at < got;) {
        const auto* e = reinterpret_cast<const inotify_event*>(buffer + at);
        ++count;
        // Records vary in length: len bytes of name follow the fixed part, and the next record
        // starts after them.
        at += ssize_t(sizeof(inotify_event) + e->len);
      }
    }
  }

 private:
  int fd_ = -1;
};

// A local TCP port that records whether anything connected.
class Listener {
 public:
  // Port 0 lets the kernel choose a free port, which getsockname then reads back for the URLs. The
  // kernel completes connections into the backlog by itself, so a client gets through even though
  // nobody is accepting yet.
  Listener() {
    fd_ = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = 0;
    bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
    listen(fd_, 4);
    socklen_t len = sizeof a;
    getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
    port_ = ntohs(a.sin_port);
  }
  ~Listener() { close(fd_); }
  int port() const { return port_; }
  // Takes one waiting connection off the backlog, so a connection is reported once. The socket is
  // non-blocking, so accept returns -1 at once when none is waiting.
  bool Connected() {
    const int c = accept(fd_, nullptr, nullptr);
    if (c >= 0) close(c);
    return c >= 0;
  }

 private:
  int fd_ = -1;
  int port_ = 0;
};

// The files have an .avi name but playlist content, which FFmpeg could recognise by probing. A
// thrown Error alone is not enough: the watch and the listener show whether the reader followed
// the names before it gave up.
TEST(VideoSourceRefuses, PlaylistsConcatListsAndPatternsWithoutTouchingWhatTheyName) {
  av_log_set_level(AV_LOG_QUIET);
  test::TempDir dir;
  const std::string target = dir.File("target.avi");
  test::RawAviOptions o;
  test::WriteRawAvi(target, o);
  Listener listener;
  const std::string url = "http://127.0.0.1:" + std::to_string(listener.port()) + "/segment.ts";
  struct Case {
    const char* name;
    std::string text;
  } cases[] = {
      {"hls.avi", "#EXTM3U\n#EXT-X-TARGETDURATION:10\n#EXTINF:10,\n" + url + "\n#EXTINF:10,\n" + target +
                      "\n#EXT-X-ENDLIST\n"},
      {"concat.avi", "ffconcat version 1.0\nfile '" + target + "'\nfile '" + url + "'\n"},
      {"dash.avi", "<?xml version=\"1.0\"?>\n<MPD xmlns=\"urn:mpeg:dash:schema:mpd:2011\" "
                   "type=\"static\"><Period><AdaptationSet><Representation id=\"1\" bandwidth=\"1\">"
                   "<BaseURL>" + url + "</BaseURL></Representation></AdaptationSet></Period></MPD>\n"},
      {"list.avi", "file '" + target + "'\n"},
  };
  for (const Case& c : cases) {
    const std::string path = dir.File(c.name);
    test::WriteTextFile(path, c.text);
    // A new watch per case keeps events from being charged to the next one. It is on the target,
    // not on the playlist, which Open may read freely.
    OpenWatch watch(target);
    ASSERT_TRUE(watch.valid());
    VideoSource v;
    EXPECT_THROW(v.Open(path), Error) << c.name;
    EXPECT_FALSE(v.IsOpen());
    EXPECT_EQ(watch.Events(), 0) << c.name << " made the reader open the file it names";
    EXPECT_FALSE(listener.Connected()) << c.name << " made the reader connect to " << url;
  }
  // A name with a sequence pattern is a name, not a pattern.
  test::WriteRawAvi(dir.File("img001.avi"), o);
  VideoSource v;
  // img001.avi exists so that a reader expanding %03d would find a valid file and Open would not
  // throw.
  EXPECT_THROW(v.Open(dir.File("img%03d.avi")), Error);
  // Protocol prefixes are parts of a local file name.
  EXPECT_THROW(v.Open("http://127.0.0.1:" + std::to_string(listener.port()) + "/x.avi"), Error);
  // The target is a real AVI, so a reader that took concat: for a protocol would have something to
  // open.
  EXPECT_THROW(v.Open("concat:" + target + "|" + target), Error);
  EXPECT_FALSE(listener.Connected());
}

TEST(VideoSourceRefuses, MissingAndTextFilesNameTheFile) {
  av_log_set_level(AV_LOG_QUIET);
  test::TempDir dir;
  VideoSource v;
  try {
    v.Open(dir.File("missing.avi"));
    FAIL() << "opened a missing file";
  } catch (const Error& e) {
    // The whole message is compared, so the wording and the full path are both fixed.
    EXPECT_EQ(std::string(e.what()), "Cannot open file " + dir.File("missing.avi"));
  }
  test::WriteTextFile(dir.File("notes.avi"), "just some text, not a video\n");
  EXPECT_THROW(v.Open(dir.File("notes.avi")), Error);
  // The same object has now failed twice; it must look like one never opened, with a count of 0.
  EXPECT_FALSE(v.IsOpen());
  EXPECT_EQ(v.FrameCount(), 0);
}

// The clips differ in size and length, so state shared between the two sources would show as a
// wrong picture or a wrong limit.
TEST(VideoSource, TwoSourcesReadIndependently) {
  test::TempDir dir;
  RawAviOptions a, b;
  a.frames = 5;
  b.frames = 8;
  b.width = 16;
  b.height = 8;
  test::WriteRawAvi(dir.File("a.avi"), a);
  test::WriteRawAvi(dir.File("b.avi"), b);
  VideoSource va, vb;
  va.Open(dir.File("a.avi"));
  vb.Open(dir.File("b.avi"));
  Bitmap24 fa, fb;
  ASSERT_TRUE(va.ReadFrame(4, fa));
  ASSERT_TRUE(vb.ReadFrame(7, fb));
  // Steps back in one source after the other has decoded; fb is compared below only after this
  // read.
  ASSERT_TRUE(va.ReadFrame(2, fa));
  EXPECT_TRUE(fa == test::FixtureFrame(2, a.width, a.height));
  EXPECT_TRUE(fb == test::FixtureFrame(7, b.width, b.height));
  // Index 5 is past the end of the 5-frame clip but inside the 8-frame one.
  EXPECT_FALSE(va.ReadFrame(5, fa));
  EXPECT_TRUE(vb.ReadFrame(5, fb));
}

}  // namespace
}  // namespace qv
