/*
 * Tests the conversions between text and numbers: accepted and refused integers, floating point
 * text under either separator, the wording of errors, and the text that numbers are written as.
 * The tests mostly walk tables of cases, with the text as trace so that a failure names its row.
 * The decimal separator is state shared by the whole process, so tests that depend on it set it
 * first and hand it back to the locale afterwards. The last test builds a German locale of its own
 * and changes the environment and the C library, which it puts back step by step.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

#include "base/numbers.h"
#include "error_text.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace qv {
namespace {

using qv::testing::ErrorText;

// Sets the separator for one test and lets the next test start from the locale again.
class SeparatorScope {
 public:
  explicit SeparatorScope(char sep) { SetDecimalSeparator(sep); }
  // Zero means "take it from the locale", not "restore the former value", so scopes do not nest:
  // when an inner one ends, the outer one's separator is gone too.
  ~SeparatorScope() { SetDecimalSeparator(0); }
};

// Hexadecimal text fills the 32 bits first and the sign is applied afterwards: $FFFFFFFF is -1, so
// -$FFFFFFFF is 1. The lowest value is written as -2147483647 - 1 because 2147483648 does not fit
// an int.
TEST(StrToInt, AcceptsDecimalAndHexadecimalForms) {
  const struct {
    const char* text;
    int32_t value;
  } cases[] = {
      {" 12", 12},
      {"-7", -7},
      {"+5", 5},
      {"$1F", 31},
      {"0x1F", 31},
      {"0X1f", 31},
      {"x1F", 31},
      {"X1f", 31},
      {"   -0x10", -16},
      {"007", 7},
      {"00000000000000000000042", 42},
      {"2147483647", 2147483647},
      {"-2147483648", -2147483647 - 1},
      // Hexadecimal text is the 32 bits themselves.
      {"$7FFFFFFF", 2147483647},
      {"$80000000", -2147483647 - 1},
      {"$FFFFFFFF", -1},
      {"-$1", -1},
      {"-$FFFFFFFF", 1},
      {"$000000000000FF", 255},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(StrToInt(c.text), c.value);
    // No case expects 0, so a call that returns true without storing its result still fails.
    int32_t v = 0;
    EXPECT_TRUE(TryStrToInt(c.text, v));
    EXPECT_EQ(v, c.value);
  }
}

// Blanks are taken in front only, and a tab is not one. 4294967296 is 2^32, which would wrap to 0
// if the overflow went unnoticed.
TEST(StrToInt, RefusesEverythingElseWithTheTextAsGiven) {
  const char* cases[] = {"12 ",  "",     "1.5",  "2147483648", "-2147483649", "4294967296", "$100000000",
                         "$",    "0x",   "x",    "-",          "+",           " ",          "1 2",
                         "\t12", "12a",  "$1G",  "--1",        "-+1",         "0x-1",       "$ 1",
                         "1e3",  "0b11", "１２", "99999999999999999999999999"};
  for (const char* text : cases) {
    SCOPED_TRACE(text);
    EXPECT_EQ(ErrorText([&] { StrToInt(text); }), "'" + std::string(text) + "' is not a valid integer value");
    int32_t v = 99;
    EXPECT_FALSE(TryStrToInt(text, v));
    // A failed conversion must leave the caller's variable alone, so a default put there
    // beforehand survives.
    EXPECT_EQ(v, 99);
  }
  // A zero byte inside the text is not the end of it.
  int32_t v = 0;
  // The length 4 is needed, as a view made from the bare literal would end at the zero byte and
  // hold a valid "12". The literal is split because \03 would be read as one octal escape.
  EXPECT_FALSE(TryStrToInt(std::string_view("12\0" "3", 4), v));
}

// Unlike integers, these texts may also end in a blank. Too small a number, such as 1e-5000, reads
// as 0 and is no error, while 1e5000 is refused in the next test.
TEST(StrToFloat, UsesTheRegionalSeparator) {
  const struct {
    char sep;
    const char* text;
    long double value;
  } cases[] = {
      {'.', "1.5", 1.5L},         {'.', " -2.25 ", -2.25L},  {'.', "+3", 3.0L},
      {'.', ".5", 0.5L},          {'.', "5.", 5.0L},         {'.', "1e3", 1000.0L},
      {'.', "1.5E-7", 1.5e-7L},   {'.', "29.97", 29.97L},    {'.', "0.1", 0.1L},
      {'.', "1e-5000", 0.0L},     {',', "1,5", 1.5L},        {',', " -0,25e2 ", -25.0L},
      {',', "29,97", 29.97L},     {',', "7", 7.0L},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(1, c.sep) + " " + c.text);
    SeparatorScope scope(c.sep);
    // The comparison is exact and against long double literals, so where long double is wider than
    // double, parsing 29.97 by way of a double would fail here.
    EXPECT_EQ(StrToFloat(c.text), c.value);
  }
}

TEST(StrToFloat, RefusesMalformedAndOverflowingText) {
  const struct {
    char sep;
    const char* text;
  } cases[] = {
      {'.', ""},    {'.', " "},     {'.', "."},      {'.', "1,5"},   {',', "1.5"},    {'.', "1.2.3"},
      {'.', "1e"},  {'.', "1e+"},   {'.', "e5"},     {'.', "abc"},   {'.', "1 5"},    {'.', "1.5x"},
      {'.', "inf"}, {'.', "nan"},   {'.', "0x1p3"},  {'.', "--1"},   {'.', "1e5000"}, {'.', "\t1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(1, c.sep) + " " + c.text);
    SeparatorScope scope(c.sep);
    EXPECT_EQ(ErrorText([&] { StrToFloat(c.text); }),
              "'" + std::string(c.text) + "' is not a valid floating point value");
    long double v = 42;
    EXPECT_FALSE(TryStrToFloat(c.text, v));
    EXPECT_EQ(v, 42);
  }
}

// A 10 MB field must not give a 10 MB message, nor one that ends at a zero byte.
TEST(ConversionErrors, QuoteTheTextCutShortWithZeroBytesShown) {
  SeparatorScope scope('.');
  const std::string huge(10 << 20, 'x');
  const std::string withZero("12\0" "3", 4);
  // Only the first 60 characters are quoted, followed by three dots.
  EXPECT_EQ(ErrorText([&] { StrToInt(huge); }), "'" + std::string(60, 'x') + "...' is not a valid integer value");
  EXPECT_EQ(ErrorText([&] { StrToFloat(huge); }),
            "'" + std::string(60, 'x') + "...' is not a valid floating point value");
  EXPECT_EQ(ErrorText([&] { StrToInt(withZero); }), "'12\\03' is not a valid integer value");
  EXPECT_EQ(ErrorText([&] { StrToFloatPointOrComma(withZero); }), "'12\\03' is not a valid floating point value");
}

TEST(StrToFloatPointOrComma, TakesBothSeparatorsUnderEitherSetting) {
  for (char sep : {'.', ','}) {
    SCOPED_TRACE(std::string(1, sep));
    SeparatorScope scope(sep);
    EXPECT_EQ(StrToFloatPointOrComma("0,6"), 0.6L);
    EXPECT_EQ(StrToFloatPointOrComma("0.6"), 0.6L);
    EXPECT_EQ(StrToFloatPointOrComma(" -1,5e2 "), -150.0L);
    EXPECT_EQ(StrToFloatPointOrComma("7"), 7.0L);
    // Still one separator at most, and nothing else is taken for one.
    for (const char* bad : {"1.5,5", "1,,5", "1;5", "", "1,5x"})
      EXPECT_EQ(ErrorText([&] { StrToFloatPointOrComma(bad); }),
                "'" + std::string(bad) + "' is not a valid floating point value")
          << bad;
  }
  // Other texts keep the regional rule.
  SeparatorScope scope(',');
  EXPECT_EQ(ErrorText([] { StrToFloat("0.6"); }), "'0.6' is not a valid floating point value");
}

// Rounding to 15 digits comes before the choice of form: 999999999999999.9 has 16 digits, rounds
// up to 10^15 and so gets an exponent, while 1e14 is still written out. At the small end 0.0001 is
// plain and 0.00001 is not. Negative zero loses its sign.
TEST(FloatToStr, GivesShortestTextWithFifteenDigits) {
  const struct {
    long double value;
    const char* dot;
    const char* comma;
  } cases[] = {
      {0.1, "0.1", "0,1"},
      {1.0L / 3, "0.333333333333333", "0,333333333333333"},
      {2.0 / 3, "0.666666666666667", "0,666666666666667"},
      {1e15, "1E15", "1E15"},
      {1e14, "100000000000000", "100000000000000"},
      {999999999999999.9L, "1E15", "1E15"},
      {123456789012345678.0L, "1.23456789012346E17", "1,23456789012346E17"},
      {1.5e-7, "1.5E-7", "1,5E-7"},
      {0.0001, "0.0001", "0,0001"},
      {0.00001, "1E-5", "1E-5"},
      {-1e-10, "-1E-10", "-1E-10"},
      {1e100, "1E100", "1E100"},
      {12.5, "12.5", "12,5"},
      {25, "25", "25"},
      {-2.5, "-2.5", "-2,5"},
      {29.97, "29.97", "29,97"},
      {0, "0", "0"},
      {-0.0, "0", "0"},
      {std::numeric_limits<long double>::infinity(), "INF", "INF"},
      {-std::numeric_limits<long double>::infinity(), "-INF", "-INF"},
      {std::numeric_limits<long double>::quiet_NaN(), "NAN", "NAN"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dot);
    {
      SeparatorScope scope('.');
      EXPECT_EQ(FloatToStr(c.value), c.dot);
    }
    SeparatorScope scope(',');
    EXPECT_EQ(FloatToStr(c.value), c.comma);
  }
}

TEST(FloatToStr, TextReadsBackToTheSameFifteenDigits) {
  SeparatorScope scope(',');
  for (long double v : {29.97L, 1.0L / 7, -12345.678L, 6.02214076e23L, 1.5e-300L}) {
    const std::string text = FloatToStr(v);
    SCOPED_TRACE(text);
    EXPECT_EQ(FloatToStr(StrToFloat(text)), text);
    // Digits past the fifteenth are lost, so 1/7 comes back only nearly equal. The ratio gives one
    // relative tolerance for values from 1.5e-300 to 6e23.
    EXPECT_NEAR(double(StrToFloat(text) / v), 1.0, 1e-14);
  }
}

// The window toolkit switches the C library to the user's locale at start. With a locale whose
// separator is "," the conversions must still do exactly what the separator setting says, and
// the setting itself must come from that locale.
TEST(DecimalSeparator, ComesFromTheLocaleAndIsTheOnlyThingThatCounts) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const std::string locales = dir.path().toStdString();
  const std::string make = "localedef -i de_DE -f UTF-8 '" + locales + "/de_DE.UTF-8' >/dev/null 2>&1";
  // Skipping here is harmless to later tests, since neither the environment nor the locale has
  // been touched yet.
  if (std::system(make.c_str()) != 0) GTEST_SKIP() << "localedef or the de_DE locale source is not available";

#if defined(__SANITIZE_ADDRESS__)
  // glibc's locale loader leaks its copy of LOCPATH on every load; that is not ours to find.
  __lsan_disable();
#endif
  const char* oldAll = std::getenv("LC_ALL");
  // Copied because setenv below may invalidate the pointer from getenv. After that oldAll only
  // tells whether the variable was set, which an empty copy could not.
  const std::string savedAll = oldAll ? oldAll : "";
  setenv("LOCPATH", locales.c_str(), 1);
  setenv("LC_ALL", "de_DE.UTF-8", 1);
  SetDecimalSeparator(0);
  // Checked before setlocale runs, so the comma has to come from the environment and not from the
  // C library's current locale.
  EXPECT_EQ(DecimalSeparator(), ',');
  ASSERT_NE(std::setlocale(LC_ALL, ""), nullptr);  // what the toolkit does

  EXPECT_EQ(StrToFloat("1,5"), 1.5L);
  EXPECT_EQ(FloatToStr(1.25L), "1,25");
  // The C library still uses a comma here, so a conversion that leaned on it would stop at the
  // point in "1.5".
  SetDecimalSeparator('.');
  EXPECT_EQ(StrToFloat("1.5"), 1.5L);
  EXPECT_EQ(StrToFloat("2.75e1"), 27.5L);
  EXPECT_EQ(FloatToStr(1.25L), "1.25");
  EXPECT_EQ(FloatToStr(1.5e-7L), "1.5E-7");

  std::setlocale(LC_ALL, "C");
  setenv("LC_ALL", "C", 1);
  unsetenv("LOCPATH");
  SetDecimalSeparator(0);
  EXPECT_EQ(DecimalSeparator(), '.');
  if (oldAll) {
    setenv("LC_ALL", savedAll.c_str(), 1);
  } else {
    unsetenv("LC_ALL");
  }
  // Reads the separator again now that the real LC_ALL is back; otherwise later tests could keep
  // the point taken from the "C" locale.
  SetDecimalSeparator(0);
#if defined(__SANITIZE_ADDRESS__)
  __lsan_enable();
#endif
}

}  // namespace
}  // namespace qv
