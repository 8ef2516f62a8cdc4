#pragma once
// Number <-> text conversion as typed into edits and written into files and captions.
#include <cstdint>
#include <string>
#include <string_view>

namespace qv {

// Whole numbers: optional leading blanks, optional sign, decimal digits, or hexadecimal digits
// after "$", "x" or "0x"; nothing after the digits; 32-bit range. Anything else raises
// "'%s' is not a valid integer value" with the text as given.
int32_t StrToInt(std::string_view text);
// The same, returning false instead of raising.
bool TryStrToInt(std::string_view text, int32_t& value);
std::string IntToStr(int64_t value);

// The regional decimal separator used for floating-point text. Taken from the system locale at
// first use; tests set it explicitly.
char DecimalSeparator();
void SetDecimalSeparator(char separator);

// Floating-point text with the regional decimal separator (leading and trailing blanks allowed,
// optional sign, digits with at most one separator, optional exponent). Anything else raises
// "'%s' is not a valid floating point value".
long double StrToFloat(std::string_view text);
bool TryStrToFloat(std::string_view text, long double& value);
// Shortest general decimal text with up to 15 significant digits, regional separator.
std::string FloatToStr(long double value);

}  // namespace qv
