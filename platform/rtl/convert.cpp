/*
 * Converts numbers to text and back. ParseInteger skips leading spaces and a sign, then picks
 * hexadecimal after "$" or "0x" and decimal otherwise. ParseDigits builds the value and checks it
 * against a limit after every digit. StrToInt, StrToIntDef and TryStrToInt differ only in what
 * they do on failure. FormatFloat rounds on the decimal digits that to_chars gives, not on the
 * binary value.
 */
#include "convert.h"

#include <langinfo.h>

#include <charconv>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <optional>

namespace rtl {
namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Digits from s[i] to the end, at least one; nullopt when the value exceeds limit.
std::optional<std::uint64_t> ParseDigits(std::string_view s, std::size_t i, int base,
                                         std::uint64_t limit) {
  // An empty run of digits fails, so "-", "$" or "0x" alone is not a number.
  if (i >= s.size()) return std::nullopt;
  std::uint64_t v = 0;
  for (; i < s.size(); ++i) {
    int d = base == 16 ? HexDigit(s[i]) : (s[i] >= '0' && s[i] <= '9' ? s[i] - '0' : -1);
    if (d < 0) return std::nullopt;
    v = v * base + d;
    // The limits are at most 0xFFFFFFFF, so v * base + d stays far below 2^64 before this check.
    if (v > limit) return std::nullopt;
  }
  return v;
}

std::size_t SkipSign(std::string_view s, std::size_t i, bool& negative) {
  negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
    negative = s[i] == '-';
    ++i;
  }
  return i;
}

std::optional<int> Decimal(std::string_view s, std::size_t i, bool negative) {
  // The negative limit is one larger, so "-2147483648" fits and is negated in 64 bits before the
  // cast.
  const std::uint64_t limit = negative ? 2147483648u : 2147483647u;
  auto v = ParseDigits(s, i, 10, limit);
  if (!v) return std::nullopt;
  return static_cast<int>(negative ? -static_cast<std::int64_t>(*v)
                                   : static_cast<std::int64_t>(*v));
}

std::optional<int> ParseInteger(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  bool negative;
  i = SkipSign(s, i, negative);
  std::size_t hex = 0;
  if (i < s.size() && s[i] == '$')
    hex = 1;
  else if (i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X'))
    hex = 2;
  if (hex == 0) return Decimal(s, i, negative);
  auto v = ParseDigits(s, i + hex, 16, 0xFFFFFFFFu);
  if (!v) return std::nullopt;
  auto bits = static_cast<std::int32_t>(static_cast<std::uint32_t>(*v));
  // The hexadecimal value is taken as a 32-bit pattern and negated modulo 2^32: "$FFFFFFFF" gives
  // -1, and "-$1" gives -1 too.
  return negative ? static_cast<int>(0u - static_cast<std::uint32_t>(bits)) : bits;
}

[[noreturn]] void ThrowNotInteger(std::string_view s) {
  throw EConvertError("'" + AnsiString(s) + "' is not a valid integer value");
}

}  // namespace

int StrToInt(std::string_view s) {
  auto v = ParseInteger(s);
  if (!v) ThrowNotInteger(s);
  return *v;
}

int StrToIntDef(std::string_view s, int def) { return ParseInteger(s).value_or(def); }

bool TryStrToInt(std::string_view s, int& value) {
  auto v = ParseInteger(s);
  if (v) value = *v;
  return v.has_value();
}

int StrToIntDecimal(std::string_view s) {
  bool negative;
  // Nothing is skipped before the sign, and no hexadecimal prefix is tried: " 5" and "$10" throw.
  std::size_t i = SkipSign(s, 0, negative);
  auto v = Decimal(s, i, negative);
  if (!v) ThrowNotInteger(s);
  return *v;
}

AnsiString IntToStr(std::int64_t value) {
  char buf[24];
  // 24 bytes hold the longest int64, "-9223372036854775808" (20 characters).
  auto r = std::to_chars(buf, buf + sizeof buf, value);
  return AnsiString(buf, r.ptr);
}

std::int64_t RoundHalfEven(long double value) {
  long double floor = std::floor(value);
  long double diff = value - floor;
  if (diff > 0.5L) return static_cast<std::int64_t>(floor) + 1;
  if (diff < 0.5L) return static_cast<std::int64_t>(floor);
  auto f = static_cast<std::int64_t>(floor);
  // At an exact half the even neighbour wins: -2.5 has floor -3, which is odd, so the result is
  // -2.
  return f % 2 == 0 ? f : f + 1;
}

int TruncDiv(int a, int b) {
  if (b == 0) throw EDivByZero("Division by zero");
  // The one quotient that does not fit wraps, as 32-bit machine division does.
  if (a == std::numeric_limits<int>::min() && b == -1) return a;
  return a / b;
}

AnsiString DecimalSeparator() { return FromUtf8(nl_langinfo(RADIXCHAR)); }

AnsiString FormatFloat(std::string_view format, long double value) {
  int decimals = 0;
  if (format.empty() || format[0] != '0') throw EConvertError("Unsupported float format");
  if (format.size() > 1) {
    // "0." with no zeros after it is rejected; "0" means no decimals.
    if (format[1] != '.' || format.size() == 2) throw EConvertError("Unsupported float format");
    for (char c : format.substr(2))
      if (c != '0') throw EConvertError("Unsupported float format");
    decimals = static_cast<int>(format.size() - 2);
  }
  if (!std::isfinite(value)) throw EConvertError("Float value out of range");
  // Round the 18 significant decimal digits of extended precision, halves away from zero,
  // so that 4.145 gives 4.15 although its binary value lies a little below.
  char buf[64];
  // Precision 17 in scientific form gives 18 significant digits of |value|. For 4.145 with "0.00"
  // the mantissa is 4145 followed by zeros and keep is 3; the digit at index 3 is 5, so 414
  // becomes 415.
  auto r =
      std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific, 17);
  std::string_view sci(buf, static_cast<std::size_t>(r.ptr - buf));  // d.ddd…de±x
  std::size_t e = sci.find('e');
  std::string mantissa = sci[0] + std::string(sci.substr(2, e - 2));
  int exponent = std::atoi(std::string(sci.substr(e + 1)).c_str());
  int integerDigits = exponent + 1;  // digits of mantissa before the point
  int keep = integerDigits + decimals;
  // A negative keep means |value| lies below a tenth of the last decimal, so the result is all
  // zeros. Keep 0 still rounds: 0.006 with "0.00" becomes "1", padded to 001, giving 0.01.
  if (keep < 0) {
    mantissa.assign(1, '0');
    integerDigits = 1;
  } else if (keep < static_cast<int>(mantissa.size())) {
    bool up = mantissa[static_cast<std::size_t>(keep)] >= '5';
    mantissa.resize(static_cast<std::size_t>(keep));
    // The carry runs left through nines: 9.995 turns 999 into 000, and the inserted 1 makes 10.00.
    for (int i = keep - 1; up && i >= 0; --i) {
      char& d = mantissa[static_cast<std::size_t>(i)];
      up = d == '9';
      d = up ? '0' : static_cast<char>(d + 1);
    }
    if (up) {
      mantissa.insert(0, 1, '1');
      ++integerDigits;
    }
  }
  // Place the point: pad with zeros on either side as needed.
  if (integerDigits <= 0) {
    mantissa.insert(0, static_cast<std::size_t>(1 - integerDigits), '0');
    integerDigits = 1;
  }
  std::size_t total = static_cast<std::size_t>(integerDigits + decimals);
  if (mantissa.size() < total) mantissa.append(total - mantissa.size(), '0');
  mantissa.resize(total);
  AnsiString text = mantissa.substr(0, static_cast<std::size_t>(integerDigits));
  // Strips leading zeros from the integer part but keeps at least one digit.
  text.erase(0, std::min(text.find_first_not_of('0'), text.size() - 1));
  if (decimals > 0)
    text += DecimalSeparator() + mantissa.substr(static_cast<std::size_t>(integerDigits));
  bool zero = mantissa.find_first_not_of('0') == std::string::npos;
  // The minus sign is dropped when every shown digit is zero, so -0.001 with "0.00" gives 0.00.
  return value < 0 && !zero ? "-" + text : text;
}

AnsiString CountdownText(std::int64_t seconds) {
  char buf[48];
  // Division and remainder truncate toward zero, so a negative count gives negative parts: -5
  // gives "0 : -5".
  std::snprintf(buf, sizeof buf, "%" PRId64 " : %2" PRId64, seconds / 60, seconds % 60);
  return buf;
}

}  // namespace rtl
