/*
 * Pins how bytes are told apart as UTF-8 or Windows-1252 and what they become. The first test
 * lists byte strings that are or are not well-formed UTF-8, the second converts Windows-1252
 * bytes, and the third covers the choice between the two, which is made once for a whole line.
 */
#include <gtest/gtest.h>

#include <string>

#include "base/text_encoding.h"

namespace qv {
namespace {

TEST(IsUtf8, AcceptsWellFormedTextOnly) {
  const struct {
    const char* what;
    // A std::string rather than a char pointer, so that the case with a zero byte keeps its full
    // length of 3.
    std::string bytes;
    bool utf8;
  } cases[] = {
      {"ASCII", "Set positions", true},
      {"empty", "", true},
      {"two-byte letter", "caf\xC3\xA9", true},
      {"three-byte letter", "\xE2\x82\xAC 5", true},
      {"four-byte letter", "\xF0\x9F\x98\x80", true},
      {"highest letter", "\xF4\x8F\xBF\xBF", true},
      {"zero byte", std::string("a\0b", 3), true},
      {"Windows-1252 letter", "caf\xE9", false},
      {"Windows-1252 euro sign", "\x80", false},
      {"continuation byte alone", "a\xA9", false},
      {"cut short", "caf\xC3", false},
      {"cut short in three bytes", "\xE2\x82", false},
      {"overlong two bytes", "\xC0\xAF", false},
      {"overlong three bytes", "\xE0\x80\xAF", false},
      {"overlong four bytes", "\xF0\x80\x80\xAF", false},
      {"surrogate", "\xED\xA0\x80", false},
      {"above U+10FFFF", "\xF4\x90\x80\x80", false},
      {"no lead byte above F4", "\xF5\x80\x80\x80", false},
      {"second byte not a continuation", "\xE2\x28\xA1", false},
      {"third byte not a continuation", "\xE2\x82\x28", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsUtf8(c.bytes), c.utf8) << c.what;
}

TEST(Windows1252ToUtf8, GivesTheLettersOfTheCodePage) {
  EXPECT_EQ(Windows1252ToUtf8("caf\xE9"), "caf\xC3\xA9");
  // The literal is split before the e because a hex escape takes in every hex digit after it, so
  // DF and e would become one escape too large for a char.
  EXPECT_EQ(Windows1252ToUtf8("Gr\xF6\xDF" "e"), "Gr\xC3\xB6\xC3\x9F" "e");
  EXPECT_EQ(Windows1252ToUtf8("\x80\x8A\x9F\xA0\xFF"), "\xE2\x82\xAC\xC5\xA0\xC5\xB8\xC2\xA0\xC3\xBF");
  EXPECT_EQ(Windows1252ToUtf8("\x93quoted\x94 \x85"), "\xE2\x80\x9Cquoted\xE2\x80\x9D \xE2\x80\xA6");
  // The unused bytes become the control characters of the same number.
  EXPECT_EQ(Windows1252ToUtf8("\x81\x8D\x8F\x90\x9D"), "\xC2\x81\xC2\x8D\xC2\x8F\xC2\x90\xC2\x9D");
  // The explicit length of 2 keeps the trailing zero byte in both strings, which shows that the
  // conversion does not stop there.
  EXPECT_EQ(Windows1252ToUtf8(std::string("a\0", 2)), std::string("a\0", 2));
}

TEST(LineTextToUtf8, KeepsUtf8AndReadsAnythingElseAsWindows1252) {
  EXPECT_EQ(LineTextToUtf8("caf\xC3\xA9"), "caf\xC3\xA9");
  // E9 would lead a three-byte sequence in UTF-8, but nothing follows it here, so the line is
  // converted as Windows-1252.
  EXPECT_EQ(LineTextToUtf8("caf\xE9"), "caf\xC3\xA9");
  EXPECT_EQ(LineTextToUtf8("plain"), "plain");
  // One stray byte makes the whole line Windows-1252.
  EXPECT_EQ(LineTextToUtf8("\xC3\xA9 \xE9"), "\xC3\x83\xC2\xA9 \xC3\xA9");
}

}  // namespace
}  // namespace qv
