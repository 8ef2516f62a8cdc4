#pragma once
// Rounding and checked arithmetic shared by geometry, rendering and the generator.
// Rounding is to nearest with ties to even; integer division truncates toward zero. Every
// operation that would trap or be undefined raises the program's error text instead.
#include <cmath>
#include <cstdint>
#include <limits>

#include "base/error.h"

namespace qv {

inline constexpr const char* kDivisionByZero = "Division by zero";
inline constexpr const char* kFloatDivisionByZero = "Floating point division by zero";
inline constexpr const char* kInvalidFloatOperation = "Invalid floating point operation";

namespace detail {
// 2^63 as a long double (exact): the first value that no longer fits in int64_t.
inline constexpr long double kTwo63 = 9223372036854775808.0L;
inline bool FitsInt64(long double integral) { return integral >= -kTwo63 && integral < kTwo63; }
}  // namespace detail

// Round to nearest, ties to even, as a 64-bit integer. NaN, infinities and results that do not
// fit raise "Invalid floating point operation". The input is checked so that its rounded value
// lies in [-2^63, 2^63): below 2^63 the only long double that rounds up to 2^63 is 2^63 - 0.5,
// and nothing below -2^63 rounds back into range. llrintl uses the processor's rounding
// (nearest-even by default) and is several times faster than nearbyintl, which saves and
// restores the floating-point state on each call.
inline int64_t RoundTE(long double v) {
  if (!(v >= -detail::kTwo63 && v < detail::kTwo63 - 0.5L)) Raise(kInvalidFloatOperation);
  return static_cast<int64_t>(std::llrintl(v));
}

// The same, kept in 32 bits (the result of a coordinate or a value stored in a 32-bit field).
// Out-of-range values raise "Invalid floating point operation".
inline int32_t Round32(long double v) {
  const int64_t r = RoundTE(v);
  if (r < std::numeric_limits<int32_t>::min() || r > std::numeric_limits<int32_t>::max())
    Raise(kInvalidFloatOperation);
  return static_cast<int32_t>(r);
}

// Truncation toward zero with the same range check.
inline int64_t TruncChecked(long double v) {
  const long double t = std::truncl(v);
  if (!detail::FitsInt64(t)) Raise(kInvalidFloatOperation);
  return static_cast<int64_t>(t);
}

// A 64-bit intermediate held to the 32-bit range: a value beyond it takes the nearest end (a
// frame count or index, a position, a coordinate).
inline int32_t ClampToInt32(int64_t v) {
  if (v > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (v < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(v);
}

// Integer division that raises "Division by zero" instead of trapping. INT64_MIN / -1, the one
// quotient that does not fit, wraps to INT64_MIN as two's complement arithmetic does.
inline int64_t DivChecked(int64_t a, int64_t b) {
  if (b == 0) Raise(kDivisionByZero);
  if (b == -1) return static_cast<int64_t>(0u - static_cast<uint64_t>(a));
  return a / b;
}
// The remainder of the same division; its sign follows the dividend.
inline int64_t ModChecked(int64_t a, int64_t b) {
  if (b == 0) Raise(kDivisionByZero);
  if (b == -1) return 0;
  return a % b;
}

// Float division that raises "Floating point division by zero" (x / 0) and
// "Invalid floating point operation" (0 / 0, NaN / 0) instead of producing infinities or NaN.
template <typename F>
inline F FDivChecked(F a, F b) {
  if (b == 0) {
    if (a == 0 || std::isnan(a)) Raise(kInvalidFloatOperation);
    Raise(kFloatDivisionByZero);
  }
  return a / b;
}

}  // namespace qv
