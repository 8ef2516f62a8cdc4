#include "base/numbers.h"

#include <langinfo.h>
#include <locale.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>

#include "base/error.h"

namespace qv {
namespace {

// 0 until the separator has been taken from the locale or set.
std::atomic<char> g_separator{0};

int DigitValue(char c, int base) {
  int d = -1;
  if (c >= '0' && c <= '9') {
    d = c - '0';
  } else if (c >= 'a' && c <= 'f') {
    d = c - 'a' + 10;
  } else if (c >= 'A' && c <= 'F') {
    d = c - 'A' + 10;
  }
  return d < base ? d : -1;
}

// The radix character of the user's numeric locale, read without touching the process-wide
// locale (Qt sets that itself, and strtod and printf here must not depend on it).
char SeparatorFromEnvironment() {
  char result = '.';
  locale_t loc = newlocale(LC_NUMERIC_MASK, "", locale_t(0));
  if (loc != locale_t(0)) {
    const char* radix = nl_langinfo_l(RADIXCHAR, loc);
    // A separator of more than one byte (not one of the program's byte characters) keeps ".".
    if (radix && radix[0] && !radix[1]) result = radix[0];
    freelocale(loc);
  }
  return result;
}

// The "C" locale for the conversions, made once.
locale_t CLocale() {
  static const locale_t loc = newlocale(LC_ALL_MASK, "C", locale_t(0));
  return loc;
}

bool IsBlank(char c) { return c == ' '; }

}  // namespace

bool TryStrToInt(std::string_view s, int32_t& value) {
  size_t i = 0;
  while (i < s.size() && IsBlank(s[i])) ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  int base = 10;
  if (i < s.size() && (s[i] == '$' || s[i] == 'x' || s[i] == 'X')) {
    base = 16;
    ++i;
  } else if (i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
    base = 16;
    i += 2;
  }
  if (i >= s.size()) return false;
  // Accumulate in 64 bits and stop as soon as the value is beyond 32 bits of either kind, so
  // long runs of digits cannot overflow.
  uint64_t v = 0;
  for (; i < s.size(); ++i) {
    const int d = DigitValue(s[i], base);
    if (d < 0) return false;
    v = v * unsigned(base) + unsigned(d);
    if (v > 0xFFFFFFFFu) return false;
  }
  if (base == 16) {
    const uint32_t bits = negative ? 0u - uint32_t(v) : uint32_t(v);
    value = int32_t(bits);
    return true;
  }
  const int64_t signedValue = negative ? -int64_t(v) : int64_t(v);
  if (signedValue < INT32_MIN || signedValue > INT32_MAX) return false;
  value = int32_t(signedValue);
  return true;
}

int32_t StrToInt(std::string_view text) {
  int32_t v = 0;
  if (!TryStrToInt(text, v)) Raise(FormatMessage("'%s' is not a valid integer value", {QuotedField(text)}));
  return v;
}

std::string IntToStr(int64_t value) { return std::to_string(value); }

char DecimalSeparator() {
  char sep = g_separator.load(std::memory_order_relaxed);
  if (sep == 0) {
    sep = SeparatorFromEnvironment();
    char expected = 0;
    if (!g_separator.compare_exchange_strong(expected, sep)) sep = expected;
  }
  return sep;
}

void SetDecimalSeparator(char separator) { g_separator.store(separator); }

namespace {

// The floating-point text rule with the given decimal separators.
bool ParseFloat(std::string_view s, std::string_view separators, long double& value) {
  size_t b = 0, e = s.size();
  while (b < e && IsBlank(s[b])) ++b;
  while (e > b && IsBlank(s[e - 1])) --e;
  // Rebuild the number in the C form ("." as separator) so the C library parses exactly what
  // was checked here.
  std::string t;
  size_t i = b;
  if (i < e && (s[i] == '+' || s[i] == '-')) t += s[i++];
  bool digits = false, seenSep = false;
  for (; i < e; ++i) {
    const char c = s[i];
    if (c >= '0' && c <= '9') {
      t += c;
      digits = true;
    } else if (separators.find(c) != std::string_view::npos && !seenSep) {
      t += '.';
      seenSep = true;
    } else {
      break;
    }
  }
  if (!digits) return false;
  if (i < e && (s[i] == 'e' || s[i] == 'E')) {
    t += 'e';
    ++i;
    if (i < e && (s[i] == '+' || s[i] == '-')) t += s[i++];
    bool expDigits = false;
    for (; i < e && s[i] >= '0' && s[i] <= '9'; ++i) {
      t += s[i];
      expDigits = true;
    }
    if (!expDigits) return false;
  }
  if (i != e) return false;
  errno = 0;
  const long double v = strtold_l(t.c_str(), nullptr, CLocale());
  // ERANGE is also set for values that merely underflow towards zero; only an overflow (an
  // infinite result) is refused.
  if (errno == ERANGE && std::isinf(v)) return false;
  value = v;
  return true;
}

[[noreturn]] void RaiseNotAFloat(std::string_view text) {
  Raise(FormatMessage("'%s' is not a valid floating point value", {QuotedField(text)}));
}

}  // namespace

bool TryStrToFloat(std::string_view s, long double& value) {
  const char sep = DecimalSeparator();
  return ParseFloat(s, std::string_view(&sep, 1), value);
}

long double StrToFloat(std::string_view text) {
  long double v = 0;
  if (!TryStrToFloat(text, v)) RaiseNotAFloat(text);
  return v;
}

long double StrToFloatPointOrComma(std::string_view text) {
  const char separators[] = {'.', ',', DecimalSeparator()};
  long double v = 0;
  if (!ParseFloat(text, std::string_view(separators, 3), v)) RaiseNotAFloat(text);
  return v;
}

std::string FloatToStr(long double value) {
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
  if (value == 0) return "0";

  // 15 significant digits, rounded once: "d.dddddddddddddde[+-]x".
  char buf[64];
  const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, 14);
  const std::string_view sci(buf, size_t(res.ptr - buf));
  const bool negative = sci[0] == '-';
  const size_t ePos = sci.find('e');
  std::string digits;
  for (size_t i = negative ? 1 : 0; i < ePos; ++i)
    if (sci[i] != '.') digits += sci[i];
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  int exponent = 0;  // value = d.ddd * 10^exponent
  std::from_chars(sci.data() + ePos + 1 + (sci[ePos + 1] == '+' ? 1 : 0), sci.data() + sci.size(), exponent);

  const char sep = DecimalSeparator();
  std::string out = negative ? "-" : "";
  if (exponent >= 15 || exponent < -4) {
    out += digits[0];
    if (digits.size() > 1) {
      out += sep;
      out.append(digits, 1);
    }
    out += 'E';
    out += std::to_string(exponent);
  } else if (exponent >= 0) {
    const size_t intDigits = size_t(exponent) + 1;
    if (digits.size() <= intDigits) {
      out += digits;
      out.append(intDigits - digits.size(), '0');
    } else {
      out.append(digits, 0, intDigits);
      out += sep;
      out.append(digits, intDigits);
    }
  } else {
    out += '0';
    out += sep;
    out.append(size_t(-exponent - 1), '0');
    out += digits;
  }
  return out;
}

}  // namespace qv
