#include "effectimages/text_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "effect_fixture.h"

namespace qv {
namespace {

using Lines = std::vector<std::string>;

TEST(TextLines, LineEndsByteOrderMarkAndEncodings) {
  struct Case {
    std::string bytes;
    Lines lines;
  };
  const Case cases[] = {
      {"", {}},
      {"a.bmp", {"a.bmp"}},
      {"a.bmp\r\nb.bmp\r\n", {"a.bmp", "b.bmp"}},
      {"a.bmp\nb.bmp", {"a.bmp", "b.bmp"}},
      {"a.bmp\rb.bmp\r", {"a.bmp", "b.bmp"}},
      {"a\r\rb", {"a", "", "b"}},        // CR CR is two ends
      {"a\n\r\nb", {"a", "", "b"}},
      {"a\n\rb", {"a", "", "b"}},        // LF CR is two ends as well
      {"\n", {""}},
      {"\r\n\r\n", {"", ""}},
      {" a.bmp \t\r\n", {" a.bmp \t"}},  // verbatim: no trimming
      {"\xEF\xBB\xBF" "a.bmp\r\nb.bmp", {"a.bmp", "b.bmp"}},
      {"\xEF\xBB\xBF", {}},
      {"a\xEF\xBB\xBF", {"a\xEF\xBB\xBF"}},  // a mark elsewhere is text
      {"caf\xC3\xA9.bmp", {"caf\xC3\xA9.bmp"}},  // UTF-8 stays
      {"caf\xE9.bmp", {"caf\xC3\xA9.bmp"}},      // Windows-1252 becomes UTF-8
      {"\x80\x9C\x8A.bmp", {"\xE2\x82\xAC\xC5\x93\xC5\xA0.bmp"}},  // the 0x80..0x9F block
      {"ok\xC3\xA9\n\xE9t\xE9", {"ok\xC3\xA9", "\xC3\xA9t\xC3\xA9"}},  // decided line by line
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.bytes));
    EXPECT_EQ(SplitTextLines(c.bytes), c.lines);
  }
}

TEST(TextLines, FileThatCannotBeReadRaises) {
  test::TempDir dir;
  test::WriteTextFile(dir.File("l.mot"), "x.bmp\r\n");
  EXPECT_EQ(ReadTextLines(dir.File("l.mot")), Lines{"x.bmp"});
  EXPECT_EQ(test::ErrorOf([&] { ReadTextLines(dir.File("none.mot")); }),
            "Cannot open file " + dir.File("none.mot"));
}

}  // namespace
}  // namespace qv
