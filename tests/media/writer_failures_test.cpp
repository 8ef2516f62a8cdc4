// Write failures: a full disk during the frames or at the index is reported, and the old file
// stays as it was with nothing left beside it.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

extern "C" {
#include <libavutil/log.h>
}

#include <fstream>

#include "media/avi_writer.h"
#include "avi_fixture.h"
#include "writer_support.h"

namespace qv {
namespace {

// Limits the size of files this process writes (as a full disk would), for the guard's lifetime.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    previousHandler_ = signal(SIGXFSZ, SIG_IGN);  // the write fails with EFBIG instead
    rlimit l = saved_;
    l.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &l);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &saved_);
    signal(SIGXFSZ, previousHandler_);
  }

 private:
  rlimit saved_{};
  sighandler_t previousHandler_{};
};

TAVIOptions FullFrames(int w, int h) {
  TAVIOptions o;
  InitAVIOptions(o);
  o.Width = w;
  o.Height = h;
  o.Scale = 40000;
  o.Compress = false;
  return o;
}

std::string Text(const std::filesystem::path& p) {
  auto bytes = test::FileBytes(p);
  return std::string(bytes.begin(), bytes.end());
}

TEST(AviWriterFailures, FullDiskWhileWritingFramesIsReported) {
  av_log_set_level(AV_LOG_QUIET);
  for (const char* handler : {"DIB ", "FFV1"}) {
    SCOPED_TRACE(handler);
    test::TempDir dir;
    auto target = dir.File("export.avi");
    test::WriteTextFile(target, "last week's export");
    TAVIOptions o = FullFrames(64, 48);
    o.Compress = std::string(handler) != "DIB ";
    o.ShowDialog = false;
    o.Handler = handler;
    TAVICompressor writer;
    int32_t failedAt = -1, result = 0;
    {
      FileSizeLimit limit(60000);
      ASSERT_EQ(writer.Open(target, o), 0) << writer.LastError();
      for (int i = 0; i < 40 && failedAt < 0; ++i) {
        result = writer.WriteFrame(test::TestPicture(64, 48, i));
        if (result != 0) failedAt = i;
      }
      ASSERT_GE(failedAt, 0) << "no write failed";
      EXPECT_EQ(result, kAviErrFileWrite);
      EXPECT_NE(writer.LastError().find("Cannot write file"), std::string::npos);
      // Stays failed: the frame numbering of the file would be wrong from here on.
      EXPECT_EQ(writer.WriteFrame(test::TestPicture(64, 48, 0)), kAviErrFileWrite);
      EXPECT_NE(writer.Close(), 0u);
    }
    EXPECT_EQ(Text(target), "last week's export");
    EXPECT_EQ(test::FolderEntries(dir.path()), std::vector<std::string>{"export.avi"});
  }
}

TEST(AviWriterFailures, FullDiskAtTheIndexIsReportedByClose) {
  av_log_set_level(AV_LOG_QUIET);
  test::TempDir dir;
  auto target = dir.File("export.avi");
  test::WriteTextFile(target, "old");
  TAVICompressor writer;
  ASSERT_EQ(writer.Open(target, FullFrames(64, 48)), 0);
  for (int i = 0; i < 5; ++i) ASSERT_EQ(writer.WriteFrame(test::TestPicture(64, 48, i)), 0);
  // The frames are on disk in the temporary file (which may have no name yet: look for it among
  // the open files); the index does not fit any more.
  uintmax_t size = 0;
  for (const auto& fd : std::filesystem::directory_iterator("/proc/self/fd")) {
    std::error_code ec;
    auto link = std::filesystem::read_symlink(fd.path(), ec).string();
    if (!ec && link.rfind(dir.path() + "/", 0) == 0 && link != target)
      size = std::filesystem::file_size(fd.path(), ec);
  }
  ASSERT_GT(size, 5u * 9216);
  {
    FileSizeLimit limit(size);
    EXPECT_EQ(writer.Close(), uint32_t(kAviErrFileWrite));
  }
  EXPECT_NE(writer.LastError().find("Cannot write file"), std::string::npos);
  EXPECT_EQ(Text(target), "old");
  EXPECT_EQ(test::FolderEntries(dir.path()), std::vector<std::string>{"export.avi"});
  EXPECT_EQ(writer.Close(), 0u);
}

TEST(AviWriterFailures, FileThatCannotBeMadeFailsOpen) {
  test::TempDir dir;
  auto target = dir.File("no such folder/x.avi");
  TAVICompressor writer;
  EXPECT_EQ(writer.Open(target, FullFrames(64, 48)), kAviErrFileOpen);
  EXPECT_NE(writer.LastError().find("Cannot create file"), std::string::npos);
  EXPECT_FALSE(writer.IsOpen());
  EXPECT_TRUE(test::FolderEntries(dir.path()).empty());
}

}  // namespace
}  // namespace qv
