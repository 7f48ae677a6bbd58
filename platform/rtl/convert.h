// Numbers to text and back, as the programs write and read them in files, lines and captions.
#pragma once

#include <cstdint>
#include <string_view>

#include "rtl/errors.h"
#include "rtl/text.h"

namespace rtl {

// Integer text: leading blanks, an optional sign, then decimal digits or hexadecimal digits
// after "$" or "0x". Nothing may follow the digits. Decimal values must fit in 32 bits;
// hexadecimal ones may use all 32 bits (FFFFFFFF reads as -1). Anything else throws
// EConvertError.
int StrToInt(std::string_view s);
// The same form; def for anything that is not such a number.
int StrToIntDef(std::string_view s, int def);
bool TryStrToInt(std::string_view s, int& value);
// The stricter form: an optional sign and decimal digits, nothing else. Throws EConvertError.
int StrToIntDecimal(std::string_view s);

AnsiString IntToStr(std::int64_t value);

// Nearest integer; halves go to the even neighbour (12.5 gives 12, 37.5 gives 38).
std::int64_t RoundHalfEven(long double value);

// Integer division truncating toward zero; throws EDivByZero when b is 0.
int TruncDiv(int a, int b);

// The process locale's decimal separator (LC_NUMERIC): "," under ru_RU.UTF-8, "." under C.
AnsiString DecimalSeparator();

// value with the format "0" or "0." followed by zeros ("0.00": at least one integer digit and
// exactly two decimals), the decimal separator of the locale. Other formats throw
// EConvertError.
AnsiString FormatFloat(std::string_view format, long double value);

// The countdown text "%d : %2d" of a number of seconds: minutes, " : ", seconds right-aligned
// in two characters (125 gives "2 :  5"). 64 bits, so that a test of any length counts.
AnsiString CountdownText(std::int64_t seconds);

}  // namespace rtl
