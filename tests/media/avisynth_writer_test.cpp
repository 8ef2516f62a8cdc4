// The AviSynth script writer: its bytes, what it refuses, the file, and the reader reading back
// what it wrote.
#include "media/avisynth_writer.h"

#include <gtest/gtest.h>

#include <fstream>

#include "avi_fixture.h"
#include "base/error.h"
#include "media/avisynth_script.h"

namespace qv {
namespace {

// Binary mode keeps each \r\n as it is on every platform. A file that cannot be opened gives an
// empty string.
std::string Bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(AviSynthWriterTest, ScriptBytes) {
  struct Case {
    std::string video, answer, script;
  } cases[] = {
      {"/v/clip.mpg", "", "DirectShowSource(\"/v/clip.mpg\")\r\n"},  // empty: no fps
      {"/v/clip.mpg", "25", "DirectShowSource(\"/v/clip.mpg\", fps=25)\r\n"},  // also Cancel's answer
      {"D:\\v\\clip.mpg", "23.976", "DirectShowSource(\"D:\\v\\clip.mpg\", fps=23.976)\r\n"},
      {"/v/clip.mpg", " 12.5 ", "DirectShowSource(\"/v/clip.mpg\", fps=12.5)\r\n"},
      {"/v/a\"b.avi", "", "DirectShowSource(\"\"\"/v/a\"b.avi\"\"\")\r\n"},
      {"\"/v/quoted\".avi", "30", "DirectShowSource(\"\"\"\"/v/quoted\".avi\"\"\", fps=30)\r\n"},
      {"/v/\xC3\xA9t\xC3\xA9 clip.avi", "", "DirectShowSource(\"/v/\xC3\xA9t\xC3\xA9 clip.avi\")\r\n"},
  };
  // The rate is carried over as typed, with only the spaces around it removed: " 12.5 " becomes
  // fps=12.5. A quote anywhere in the path switches to triple quotes, and backslashes are not
  // doubled in the script.
  for (const Case& c : cases) EXPECT_EQ(AviSynthScriptText(c.video, c.answer), c.script) << c.video << " " << c.answer;
}

TEST(AviSynthWriterTest, RefusedAnswersAndPaths) {
  // Forms that a number parser might accept, such as "+5", "1e3" and "inf", are refused along with
  // plain nonsense. "2,5" would put a second argument into the script.
  for (const char* answer : {"abc", "0", "0.0", "-5", "+5", "2,5", "1e3", "25 fps", "1.2.3", ".", "inf"}) {
    try {
      AviSynthScriptText("/v/clip.mpg", answer);
      ADD_FAILURE() << answer << " was taken";
    } catch (const Error& e) {
      // The message repeats the answer in single quotes, so the user sees exactly what was
      // refused.
      EXPECT_NE(std::string(e.what()).find(std::string("'") + answer + "'"), std::string::npos) << e.what();
    }
  }
  // Three quotes in a row, or a quote at the end, would end the triple-quoted name early.
  for (const char* path : {"/v/a\"\"\"b.avi", "/v/clip\"", "/v/a\nb.avi", "/v/a\rb.avi"})
    EXPECT_THROW(AviSynthScriptText(path, "25"), Error) << path;
}

TEST(AviSynthWriterTest, TheFileIsWrittenOnlyForAnAnswerItCanHold) {
  test::TempDir dir;
  const std::string script = dir.File("s.avs");
  EXPECT_THROW(WriteAviSynthScript(script, "/v/clip.mpg", "abc"), Error);
  // The answer has to be checked before the file is created, or a refusal would leave an empty
  // script behind.
  EXPECT_FALSE(test::FileExists(script));

  test::WriteTextFile(script, "old script");
  EXPECT_THROW(WriteAviSynthScript(script, "/v/clip.mpg", "fast"), Error);
  // The same order protects an existing script, which opening for writing would already have
  // emptied.
  EXPECT_EQ(Bytes(script), "old script");
  WriteAviSynthScript(script, "/v/clip.mpg", "");
  EXPECT_EQ(Bytes(script), "DirectShowSource(\"/v/clip.mpg\")\r\n");  // replaced

  try {
    WriteAviSynthScript(dir.File("no/such/folder/s.avs"), "/v/clip.mpg", "25");
    ADD_FAILURE() << "no error";
  } catch (const Error& e) {
    EXPECT_EQ(std::string(e.what()), "Cannot create file " + dir.File("no/such/folder/s.avs"));
  }
}

// What the writer writes, the reader reads: the video and the rate come back as given.
void ExpectRoundTrip(const std::string& videoName) {
  test::TempDir dir;
  const std::string video = dir.File(videoName);
  for (const char* answer : {"", "23.976", "25"}) {
    // The same script name serves all three answers, so each pass also replaces the script of the
    // one before.
    const std::string script = dir.File("s.avs");
    WriteAviSynthScript(script, video, answer);
    const AvsScript read = ReadAvsScript(script);
    EXPECT_EQ(read.video_path, video) << answer;
    // False for the empty answer, whose first character is the terminator; no rate must come back
    // then.
    if (*answer) {
      ASSERT_TRUE(read.fps.has_value()) << answer;
      EXPECT_DOUBLE_EQ(*read.fps, std::stod(answer));
    } else {
      EXPECT_FALSE(read.fps.has_value());
    }
  }
}

TEST(AviSynthWriterTest, PlainPathsRoundTripThroughTheReader) {
  ExpectRoundTrip("clip.mpg");
  // The comma and the brackets are part of the name and must not be read as the end of an argument
  // or of the call.
  ExpectRoundTrip("my clip (1), final.avi");
}

TEST(AviSynthWriterTest, QuotedPathsRoundTripThroughTheReader) {
  ExpectRoundTrip("say \"cheese\" take.avi");
  // The file name begins with a quote, but the path does not, since the folder comes before it.
  ExpectRoundTrip("\"quoted\" first.avi");
}

}  // namespace
}  // namespace qv
