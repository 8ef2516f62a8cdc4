// The RIFF chunk walk shared by the AVI header reader and the writer, on hand-made bytes.
#include "media/riff_chunks.h"

#include <gtest/gtest.h>

#include "avi_fixture.h"
#include "base/le_bytes.h"
#include "media/avi_header.h"

namespace qv {
namespace {

using Bytes = std::vector<uint8_t>;

void Chunk(Bytes& b, const char* id, const Bytes& data) {
  b.insert(b.end(), id, id + 4);
  PutLe32(b, uint32_t(data.size()));
  b.insert(b.end(), data.begin(), data.end());
  if (data.size() & 1) b.push_back(0);
}

Bytes List(const char* type, const Bytes& chunks) {
  Bytes data(type, type + 4);
  data.insert(data.end(), chunks.begin(), chunks.end());
  return data;
}

// A stream header of `type` with the fields the reader reports.
Bytes StreamHeader(const char* type, uint32_t handler, uint32_t scale, uint32_t rate, uint32_t start,
                   uint32_t length) {
  Bytes h(type, type + 4);
  PutLe32(h, handler);
  for (int i = 0; i < 3; ++i) PutLe32(h, 0);  // flags, priority and language, initial frames
  PutLe32(h, scale);
  PutLe32(h, rate);
  PutLe32(h, start);
  PutLe32(h, length);
  h.resize(56, 0);
  return h;
}

TEST(RiffChunks, WalkSkipsPadBytesFindsListsAndStopsAtAChunkThatRunsPastItsEnd) {
  Bytes b;
  Chunk(b, "JUNK", Bytes(3, 7));  // odd size: a pad byte follows
  Bytes inner;
  Chunk(inner, "abcd", Bytes(5, 1));
  Chunk(inner, "strh", Bytes(4, 2));
  Chunk(b, "LIST", List("strl", inner));
  Chunk(b, "LIST", Bytes{'x', 'y'});  // a list too short for its type: only a chunk
  Chunk(b, "tail", Bytes(2, 3));

  const std::optional<RiffChunk> strl = FindRiffList(b.data(), 0, b.size(), "strl");
  ASSERT_TRUE(strl.has_value());
  EXPECT_EQ(strl->data, 8u + 4 + 8 + 4);  // after JUNK with its pad byte, the head and the type
  EXPECT_EQ(strl->size, inner.size());
  const std::optional<RiffChunk> strh = FindRiffChunk(b.data(), strl->data, strl->data + strl->size, "strh");
  ASSERT_TRUE(strh.has_value());
  EXPECT_EQ(strh->size, 4u);
  EXPECT_EQ(b[size_t(strh->data)], 2);
  EXPECT_FALSE(FindRiffChunk(b.data(), strl->data, strl->data + strl->size, "tail").has_value());

  const std::optional<RiffChunk> short_list = FindRiffChunk(b.data(), strl->next, b.size(), "LIST");
  ASSERT_TRUE(short_list.has_value());
  EXPECT_FALSE(short_list->list);
  EXPECT_FALSE(FindRiffList(b.data(), strl->next, b.size(), "xy\0\0").has_value());
  EXPECT_TRUE(FindRiffChunk(b.data(), 0, b.size(), "tail").has_value());

  // A size that runs past the bytes given: the walk ends there.
  Bytes damaged = b;
  SetLe32(damaged.data() + 4, 1000);
  EXPECT_FALSE(FindRiffChunk(damaged.data(), 0, damaged.size(), "tail").has_value());
  EXPECT_FALSE(FindRiffList(b.data(), 0, strl->data + 4, "strl").has_value());  // cut by the range
}

TEST(RiffChunks, HeaderReaderTakesTheFirstVideoStreamBehindJunkAndOtherStreams) {
  test::TempDir dir;
  auto write = [&](const std::string& name, const Bytes& hdrl_chunks, bool junk_first) {
    Bytes body(List("AVI ", {}));
    if (junk_first) Chunk(body, "JUNK", Bytes(301, 0));
    Chunk(body, "LIST", List("hdrl", hdrl_chunks));
    Chunk(body, "LIST", List("movi", {}));
    Bytes file;
    Chunk(file, "RIFF", body);
    std::string text(file.begin(), file.end());
    test::WriteTextFile(dir.File(name), text);
    return dir.File(name);
  };
  Bytes audio, video, hdrl;
  Chunk(audio, "strh", StreamHeader("auds", 1, 1, 44100, 0, 999));
  Chunk(video, "strh", StreamHeader("vids", test::FourCC("XVID"), 1001, 30000, 5, 250));
  Chunk(hdrl, "avih", Bytes(56, 0));
  Chunk(hdrl, "LIST", List("strl", audio));
  Chunk(hdrl, "LIST", List("strl", video));

  const AviHeaderResult ok = ReadAviHeader(write("ok.avi", hdrl, true));
  ASSERT_EQ(ok.status, AviHeaderStatus::kOk);
  EXPECT_EQ(FourCCText(ok.video.handler), "XVID");
  EXPECT_EQ(ok.video.scale, 1001u);
  EXPECT_EQ(ok.video.rate, 30000u);
  EXPECT_EQ(ok.video.start, 5u);
  EXPECT_EQ(ok.video.length, 250u);

  Bytes audio_only;
  Chunk(audio_only, "LIST", List("strl", audio));
  EXPECT_EQ(ReadAviHeader(write("audio.avi", audio_only, false)).status, AviHeaderStatus::kNoVideo);

  // The video stream list claims more bytes than its header list holds.
  Bytes damaged = hdrl;
  SetLe32(damaged.data() + (8 + 56) + (8 + 4 + audio.size()) + 4, 5000);
  EXPECT_EQ(ReadAviHeader(write("damaged.avi", damaged, false)).status, AviHeaderStatus::kNoVideo);
}

}  // namespace
}  // namespace qv
