// Reading AviSynth scripts without running them: the one form the frame-list window writes.
#include "media/avisynth_script.h"

#include <gtest/gtest.h>

#include "avi_fixture.h"
#include "base/error.h"

namespace qv {
namespace {

// The parser gets the script as text; its second argument gives the folder for relative names and
// the name for error messages. In the last row four quotes stand in a row: three open the name and
// the fourth is its first character, giving /scripts/"start.avi.
TEST(AvsScript, AcceptsTheWrittenFormAndItsHarmlessVariants) {
  struct Case {
    const char* text;
    const char* path;
    double fps;  // 0: none given
  } cases[] = {
      {"DirectShowSource(\"/v/clip.avi\")\r\n", "/v/clip.avi", 0},
      {"DirectShowSource(\"/v/clip.mpg\", fps=23.976)\r\n", "/v/clip.mpg", 23.976},
      {"DirectShowSource(\"/v/clip.mpg\", fps=25)", "/v/clip.mpg", 25},
      {"# made by hand\n\n  directshowsource ( \"/v/a b.avi\" , FPS = 12.5 )  # half rate\n\n", "/v/a b.avi", 12.5},
      {"\xEF\xBB\xBF" "DirectShowSource(\"/v/#1.avi\")\n", "/v/#1.avi", 0},
      {"DirectShowSource(\"clip.avi\")\n", "/scripts/clip.avi", 0},         // relative: script's folder
      {"DirectShowSource(\"sub/clip.avi\")\n", "/scripts/sub/clip.avi", 0},
      // Three quotes around a name that holds quotes; the name ends at the next three.
      {"DirectShowSource(\"\"\"/v/clip.avi\"\"\")\n", "/v/clip.avi", 0},
      {"DirectShowSource(\"\"\"/v/say \"hi\".avi\"\"\", fps=10)\n", "/v/say \"hi\".avi", 10},
      {"DirectShowSource( \"\"\"/v/\"\"q.avi\"\"\" )\n", "/v/\"\"q.avi", 0},
      {"DirectShowSource(\"\"\"\"start.avi\"\"\")\n", "/scripts/\"start.avi", 0},
  };
  for (const Case& c : cases) {
    const AvsScript s = ParseAvsScript(c.text, "/scripts/take.avs");
    EXPECT_EQ(s.video_path, c.path) << c.text;
    // 0 can stand for "no rate" without confusion, because the parser refuses a script that says
    // fps=0.
    if (c.fps == 0) {
      EXPECT_FALSE(s.fps.has_value()) << c.text;
    } else {
      ASSERT_TRUE(s.fps.has_value()) << c.text;
      EXPECT_DOUBLE_EQ(*s.fps, c.fps) << c.text;
    }
  }
}

// Most rows take the accepted call and change one thing. The decimal comma matters most:
// fps=23,976 must not pass as a rate of 23 followed by another argument.
TEST(AvsScript, RefusesEverythingElseAndSaysWhichScript) {
  const char* refused[] = {
      "",
      "# only a comment\n",
      "AviSource(\"/v/clip.avi\")\n",
      "DirectShowSource(\"/v/clip.avi\")\nReverse()\n",
      "DirectShowSource(\"/v/clip.avi\").Reverse()\n",
      "DirectShowSource(\"/v/clip.avi\", fps=25, audio=false)\n",
      "DirectShowSource(\"/v/clip.avi\", audio=false)\n",
      "DirectShowSource(\"/v/clip.avi\", fps=23,976)\n",  // a comma typed as decimal point
      "DirectShowSource(\"/v/clip.avi\", fps=0)\n",
      "DirectShowSource(\"/v/clip.avi\", fps=-5)\n",
      "DirectShowSource(\"/v/clip.avi\", fps=)\n",
      "DirectShowSource(\"/v/clip.avi\", fps=1e3)\n",
      "DirectShowSource(\"/v/clip.avi\"\n",
      "DirectShowSource(\"/v/clip.avi)\n",
      "DirectShowSource(/v/clip.avi)\n",
      "DirectShowSource(\"\")\n",
      "DirectShowSource(\"\"\"\"\"\")\n",             // empty, in three quotes
      "DirectShowSource(\"\"\"/v/clip.avi\")\n",        // three quotes closed by one
      "DirectShowSource(\"\"\"/v/clip.avi\"\"\"\")\n",  // a quote left after the name
      "DirectShowSource(\"/v/other.avs\")\n",
      "Import(\"/v/other.avs\")\n",
      "x = DirectShowSource(\"/v/clip.avi\")\n",
  };
  for (const char* text : refused) {
    try {
      // The result is dropped, since only the error counts. Reaching the next line records a
      // failure, and the loop goes on to the remaining texts.
      ParseAvsScript(text, "/scripts/take.avs");
      ADD_FAILURE() << "accepted: " << text;
    } catch (const Error& e) {
      // The user may have several scripts, so every refusal has to say which one it concerns.
      EXPECT_NE(std::string(e.what()).find("/scripts/take.avs"), std::string::npos) << e.what();
    }
  }
}

TEST(AvsScript, ScriptNamesAndFiles) {
  EXPECT_TRUE(IsAvsScriptName("/a/b.avs"));
  // The ending is compared without regard to case.
  EXPECT_TRUE(IsAvsScriptName("/a/B.AvS"));
  EXPECT_FALSE(IsAvsScriptName("/a/b.avi"));
  // Only the end of the whole name counts: a folder ending in .avs does not make the file in it a
  // script, and a bare "avs" without the dot is none either.
  EXPECT_FALSE(IsAvsScriptName("/a.avs/b"));
  EXPECT_FALSE(IsAvsScriptName("avs"));
  test::TempDir dir;
  EXPECT_THROW(ReadAvsScript(dir.File("missing.avs")), Error);
  // 100000 bytes, far more than a one-line script needs.
  test::WriteTextFile(dir.File("big.avs"), std::string(100000, '#'));
  EXPECT_THROW(ReadAvsScript(dir.File("big.avs")), Error);
  test::WriteTextFile(dir.File("ok.avs"), "DirectShowSource(\"clip.avi\", fps=10)\r\n");
  const AvsScript s = ReadAvsScript(dir.File("ok.avs"));
  // The bare name in the script comes back as a full path in the folder of the script, not in the
  // working directory.
  EXPECT_EQ(s.video_path, dir.File("clip.avi"));
  // value_or(0) makes a missing rate fail as 0 against 10, where reading an empty optional would
  // be undefined.
  EXPECT_DOUBLE_EQ(s.fps.value_or(0), 10.0);
}

}  // namespace
}  // namespace qv
