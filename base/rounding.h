#pragma once
// Rounding and checked arithmetic shared by geometry, rendering and the generator.
// Rounding is to nearest with ties to even; integer division truncates toward zero.
#include <cfenv>
#include <cmath>
#include <cstdint>
#include <limits>

#include "base/error.h"

namespace qv {

inline constexpr const char* kDivisionByZero = "Division by zero";
inline constexpr const char* kFloatDivisionByZero = "Floating point division by zero";
inline constexpr const char* kInvalidFloatOperation = "Invalid floating point operation";

// Round to nearest, ties to even, as a 64-bit integer. A value that is NaN or does not fit raises
// "Invalid floating point operation".
inline int64_t RoundTE(long double v) {
  if (!(v > -9.2233720368547758e18L && v < 9.2233720368547758e18L)) Raise(kInvalidFloatOperation);
  return static_cast<int64_t>(std::nearbyintl(v));  // the default rounding mode is to nearest-even
}

// The same, kept in 32 bits (the result of a coordinate or a value stored in a 32-bit field).
// Out-of-range values raise "Invalid floating point operation".
inline int32_t Round32(long double v) {
  int64_t r = RoundTE(v);
  if (r < std::numeric_limits<int32_t>::min() || r > std::numeric_limits<int32_t>::max())
    Raise(kInvalidFloatOperation);
  return static_cast<int32_t>(r);
}

// Truncation toward zero with the same range check.
inline int64_t TruncChecked(long double v) {
  if (!(v > -9.2233720368547758e18L && v < 9.2233720368547758e18L)) Raise(kInvalidFloatOperation);
  return static_cast<int64_t>(v);
}

// Integer division that raises "Division by zero" instead of trapping.
inline int64_t DivChecked(int64_t a, int64_t b) {
  if (b == 0) Raise(kDivisionByZero);
  if (b == -1) return -a;  // keeps INT64_MIN / -1 defined enough for our ranges
  return a / b;
}
inline int64_t ModChecked(int64_t a, int64_t b) {
  if (b == 0) Raise(kDivisionByZero);
  if (b == -1) return 0;
  return a % b;
}

// Float division that raises "Floating point division by zero" (x / 0) and
// "Invalid floating point operation" (0 / 0) instead of producing infinities or NaN.
template <typename F>
inline F FDivChecked(F a, F b) {
  if (b == 0) {
    if (a == 0 || std::isnan(a)) Raise(kInvalidFloatOperation);
    Raise(kFloatDivisionByZero);
  }
  return a / b;
}

}  // namespace qv
