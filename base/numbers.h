#pragma once
// Number <-> text conversion as typed into edits and written into files and captions.
// All texts are byte strings; nothing here depends on the C library's current locale.
#include <cstdint>
#include <string>
#include <string_view>

namespace qv {

// Whole numbers: optional leading blanks, optional sign, decimal digits, or hexadecimal digits
// after "$", "x"/"X" or "0x"/"0X"; nothing after the digits. Decimal text must fit in 32 bits;
// hexadecimal text stands for the 32 bits themselves, so "$FFFFFFFF" is -1 and "$80000000" is
// -2147483648 (a sign in front negates that). Anything else raises
// "'%s' is not a valid integer value" with the text quoted as QuotedField shows it.
int32_t StrToInt(std::string_view text);
// The same, returning false (and leaving value alone) instead of raising.
bool TryStrToInt(std::string_view text, int32_t& value);
std::string IntToStr(int64_t value);

// The regional decimal separator used for floating-point text. Taken from the user's locale
// settings (LC_ALL / LC_NUMERIC / LANG) at first use, "." when they name none; tests and the
// window layer may set it explicitly; setting 0 makes the next use read the locale again.
char DecimalSeparator();
void SetDecimalSeparator(char separator);

// Floating-point text with the regional decimal separator: leading and trailing blanks allowed,
// optional sign, digits with at most one separator (digits on at least one side of it),
// optional exponent "E"/"e" with optional sign and at least one digit. Text that is anything
// else, or whose value is too large for the type, raises
// "'%s' is not a valid floating point value". Values too small become 0.
long double StrToFloat(std::string_view text);
bool TryStrToFloat(std::string_view text, long double& value);
// The same, with "." and "," both taking the separator's place besides the regional one: for
// texts stored under any regional setting (the program's own presets hold "0,6").
long double StrToFloatPointOrComma(std::string_view text);

// General decimal text with up to 15 significant digits and no trailing zeros, the regional
// separator, and a scientific form ("1E15", "1.5E-7") when the decimal exponent is 15 or more
// or below -4: 0.1 -> "0.1", 25 -> "25", 1/3 -> "0.333333333333333". Infinities and NaN give
// "INF", "-INF" and "NAN".
std::string FloatToStr(long double value);

}  // namespace qv
