#include "base/numbers.h"

#include <cctype>
#include <clocale>
#include <cstdio>
#include <cstdlib>

#include "base/error.h"

namespace qv {
namespace {
char g_separator = 0;

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
}  // namespace

bool TryStrToInt(std::string_view s, int32_t& value) {
  size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  int base = 10;
  if (i < s.size() && s[i] == '$') {
    base = 16;
    ++i;
  } else if (i < s.size() && (s[i] == 'x' || s[i] == 'X')) {
    base = 16;
    ++i;
  } else if (i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
    base = 16;
    i += 2;
  }
  if (i >= s.size()) return false;
  int64_t v = 0;
  for (; i < s.size(); ++i) {
    int d = base == 16 ? HexDigit(s[i]) : (s[i] >= '0' && s[i] <= '9' ? s[i] - '0' : -1);
    if (d < 0) return false;
    v = v * base + d;
    if (v > int64_t(1) << 32) return false;
  }
  if (base == 16) {
    // Hexadecimal text covers the 32 bits as they stand: $FFFFFFFF is -1.
    if (v > 0xFFFFFFFFLL) return false;
    int32_t bits = int32_t(uint32_t(v));
    value = negative ? int32_t(0u - uint32_t(bits)) : bits;
    return true;
  }
  if (negative) v = -v;
  if (v < INT32_MIN || v > INT32_MAX) return false;
  value = int32_t(v);
  return true;
}

int32_t StrToInt(std::string_view text) {
  int32_t v = 0;
  if (!TryStrToInt(text, v)) Raise("'" + std::string(text) + "' is not a valid integer value");
  return v;
}

std::string IntToStr(int64_t value) { return std::to_string(value); }

char DecimalSeparator() {
  if (g_separator == 0) {
    std::setlocale(LC_NUMERIC, "");
    const lconv* lc = std::localeconv();
    g_separator = (lc && lc->decimal_point && lc->decimal_point[0]) ? lc->decimal_point[0] : '.';
    std::setlocale(LC_NUMERIC, "C");
  }
  return g_separator;
}

void SetDecimalSeparator(char separator) { g_separator = separator; }

bool TryStrToFloat(std::string_view s, long double& value) {
  const char sep = DecimalSeparator();
  size_t b = 0, e = s.size();
  while (b < e && s[b] == ' ') ++b;
  while (e > b && s[e - 1] == ' ') --e;
  std::string t;
  size_t i = b;
  if (i < e && (s[i] == '+' || s[i] == '-')) t += s[i++];
  bool digits = false, seenSep = false;
  for (; i < e; ++i) {
    char c = s[i];
    if (c >= '0' && c <= '9') {
      t += c;
      digits = true;
    } else if (c == sep && !seenSep) {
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
  value = std::strtold(t.c_str(), nullptr);
  return true;
}

long double StrToFloat(std::string_view text) {
  long double v = 0;
  if (!TryStrToFloat(text, v)) Raise("'" + std::string(text) + "' is not a valid floating point value");
  return v;
}

std::string FloatToStr(long double value) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.15Lg", value);
  std::string out(buf);
  for (char& c : out)
    if (c == '.') c = DecimalSeparator();
  return out;
}

}  // namespace qv
