/*
 * Checks the conversions and divisions of base/rounding.h against tables and single values: ties
 * to even, truncation toward zero, and division that raises on zero. Refusals are compared as
 * text, because ErrorText runs a lambda and yields its error message, or kNoError when the call
 * returns. The cases cluster at the edges of the 32-bit and 64-bit ranges, where a result one step
 * off changes the outcome.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "base/rounding.h"
#include "error_text.h"

namespace qv {
namespace {

using qv::testing::ErrorText;
using qv::testing::kNoError;

constexpr long double kInf = std::numeric_limits<long double>::infinity();
constexpr long double kNaN = std::numeric_limits<long double>::quiet_NaN();

TEST(Rounding, TiesGoToTheEvenNeighbour) {
  const struct {
    long double v;
    int64_t rounded;
  } cases[] = {
      {0.5L, 0},       {1.5L, 2},        {2.5L, 2},         {3.5L, 4},      {-0.5L, 0},
      {-1.5L, -2},     {-2.5L, -2},      {2.4999999L, 2},   {2.5000001L, 3}, {-2.5000001L, -3},
      {1e15L + 0.5L, 1000000000000000}, {1e15L + 1.5L, 1000000000000002},
      {0.49999999999999994L, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(double(c.v));
    EXPECT_EQ(RoundTE(c.v), c.rounded);
    // Round32 is compared just where the expected value survives a cast to 32 bits, so the two
    // 1e15 rows exercise RoundTE alone.
    if (c.rounded == int32_t(c.rounded)) {
      EXPECT_EQ(Round32(c.v), c.rounded);
    }
  }
}

TEST(Rounding, RefusesWhatDoesNotFit) {
  // This is 2^63, one more than the largest int64_t. The rows around it need a long double with a
  // 64-bit significand; in a plain double, two63 - 0.5 and two63 - 1 would both collapse into
  // 2^63.
  const long double two63 = 9223372036854775808.0L;
  const struct {
    long double v;
    bool fits64;
    bool fits32;
  } cases[] = {
      {2147483647.4L, true, true},
      {2147483647.5L, true, false},  // rounds up to 2^31
      {-2147483648.5L, true, true},  // ties to even: -2^31
      {-2147483649.0L, true, false},
      {3e9L, true, false},
      {two63 - 1, true, false},
      {two63 - 0.5L, false, false},  // rounds to 2^63
      {two63, false, false},
      {-two63, true, false},
      {-two63 - 1, false, false},
      {kInf, false, false},
      {-kInf, false, false},
      {kNaN, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(double(c.v));
    EXPECT_EQ(ErrorText([&] { RoundTE(c.v); }), c.fits64 ? kNoError : kInvalidFloatOperation);
    EXPECT_EQ(ErrorText([&] { Round32(c.v); }), c.fits32 ? kNoError : kInvalidFloatOperation);
  }
  EXPECT_EQ(RoundTE(two63 - 1), std::numeric_limits<int64_t>::max());
  EXPECT_EQ(RoundTE(-two63), std::numeric_limits<int64_t>::min());
  EXPECT_EQ(Round32(-2147483648.5L), std::numeric_limits<int32_t>::min());
}

TEST(Rounding, TruncationGoesTowardZeroWithTheSameRange) {
  EXPECT_EQ(TruncChecked(2.9L), 2);
  EXPECT_EQ(TruncChecked(-2.9L), -2);
  EXPECT_EQ(TruncChecked(-0.9L), 0);
  const long double two63 = 9223372036854775808.0L;
  EXPECT_EQ(TruncChecked(-two63), std::numeric_limits<int64_t>::min());
  // Truncation drops the half and gives 2^63 - 1, which fits, while RoundTE refuses the same input
  // because its tie goes up to the even 2^63.
  EXPECT_EQ(TruncChecked(two63 - 0.5L), std::numeric_limits<int64_t>::max());
  for (long double v : {two63, -two63 - 1, kInf, kNaN}) {
    SCOPED_TRACE(double(v));
    EXPECT_EQ(ErrorText([&] { TruncChecked(v); }), kInvalidFloatOperation);
  }
}

TEST(CheckedDivision, IntegersTruncateAndRefuseZero) {
  EXPECT_EQ(DivChecked(7, 2), 3);
  EXPECT_EQ(DivChecked(-7, 2), -3);
  EXPECT_EQ(DivChecked(7, -2), -3);
  // The remainder takes the sign of the dividend, so quotient and remainder agree: -7 = -3 * 2 +
  // -1.
  EXPECT_EQ(ModChecked(-7, 2), -1);
  EXPECT_EQ(ModChecked(7, -2), 1);
  EXPECT_EQ(ErrorText([] { DivChecked(5, 0); }), "Division by zero");
  EXPECT_EQ(ErrorText([] { ModChecked(5, 0); }), "Division by zero");
  EXPECT_EQ(ErrorText([] { DivChecked(0, 0); }), "Division by zero");
  // The one quotient that overflows must not be undefined behaviour (the sanitizers would stop).
  const int64_t min = std::numeric_limits<int64_t>::min();
  // The true quotient is 2^63, which int64_t cannot hold; the expected result wraps back to min,
  // with remainder 0.
  EXPECT_EQ(DivChecked(min, -1), min);
  EXPECT_EQ(ModChecked(min, -1), 0);
  EXPECT_EQ(DivChecked(5, -1), -5);
}

// Runs the same checks for each float type. The quotients 0.25 and -1.5 are exact in binary, so
// plain equality works.
template <typename F>
void CheckFloatDivision() {
  EXPECT_EQ(FDivChecked<F>(1, 4), F(0.25));
  EXPECT_EQ(FDivChecked<F>(-3, 2), F(-1.5));
  EXPECT_EQ(ErrorText([] { FDivChecked<F>(1, 0); }), "Floating point division by zero");
  EXPECT_EQ(ErrorText([] { FDivChecked<F>(-1, 0); }), "Floating point division by zero");
  EXPECT_EQ(ErrorText([] { FDivChecked<F>(1, -F(0)); }), "Floating point division by zero");
  // Zero or NaN over zero has no signed infinity as its result, so it reports an invalid operation
  // instead of a division by zero.
  EXPECT_EQ(ErrorText([] { FDivChecked<F>(0, 0); }), "Invalid floating point operation");
  EXPECT_EQ(ErrorText([] { FDivChecked<F>(std::numeric_limits<F>::quiet_NaN(), 0); }),
            "Invalid floating point operation");
}

TEST(CheckedDivision, FloatsRaiseInsteadOfMakingInfinities) {
  CheckFloatDivision<float>();
  CheckFloatDivision<double>();
  CheckFloatDivision<long double>();
}

}  // namespace
}  // namespace qv
