// Windows-1251 text: every text inside the programs is a byte string in that code page, as in
// every file, INI key and TCP line of the system. Conversion to UTF-8 / UTF-16 happens only at
// the boundaries (Qt, file names, Unicode comparisons), through the one codec below.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace rtl {

using AnsiString = std::string;

namespace cp1251 {

// The Unicode code point of every byte. 0x98 has no character in the code page; it maps to
// U+0098 so that every byte survives a round trip.
inline constexpr std::array<char16_t, 128> kHighHalf = {
    u'\u0402', u'\u0403', u'\u201A', u'\u0453', u'\u201E', u'\u2026', u'\u2020', u'\u2021',
    u'\u20AC', u'\u2030', u'\u0409', u'\u2039', u'\u040A', u'\u040C', u'\u040B', u'\u040F',
    u'\u0452', u'\u2018', u'\u2019', u'\u201C', u'\u201D', u'\u2022', u'\u2013', u'\u2014',
    u'\u0098', u'\u2122', u'\u0459', u'\u203A', u'\u045A', u'\u045C', u'\u045B', u'\u045F',
    u'\u00A0', u'\u040E', u'\u045E', u'\u0408', u'\u00A4', u'\u0490', u'\u00A6', u'\u00A7',
    u'\u0401', u'\u00A9', u'\u0404', u'\u00AB', u'\u00AC', u'\u00AD', u'\u00AE', u'\u0407',
    u'\u00B0', u'\u00B1', u'\u0406', u'\u0456', u'\u0491', u'\u00B5', u'\u00B6', u'\u00B7',
    u'\u0451', u'\u2116', u'\u0454', u'\u00BB', u'\u0458', u'\u0405', u'\u0455', u'\u0457',
    u'\u0410', u'\u0411', u'\u0412', u'\u0413', u'\u0414', u'\u0415', u'\u0416', u'\u0417',
    u'\u0418', u'\u0419', u'\u041A', u'\u041B', u'\u041C', u'\u041D', u'\u041E', u'\u041F',
    u'\u0420', u'\u0421', u'\u0422', u'\u0423', u'\u0424', u'\u0425', u'\u0426', u'\u0427',
    u'\u0428', u'\u0429', u'\u042A', u'\u042B', u'\u042C', u'\u042D', u'\u042E', u'\u042F',
    u'\u0430', u'\u0431', u'\u0432', u'\u0433', u'\u0434', u'\u0435', u'\u0436', u'\u0437',
    u'\u0438', u'\u0439', u'\u043A', u'\u043B', u'\u043C', u'\u043D', u'\u043E', u'\u043F',
    u'\u0440', u'\u0441', u'\u0442', u'\u0443', u'\u0444', u'\u0445', u'\u0446', u'\u0447',
    u'\u0448', u'\u0449', u'\u044A', u'\u044B', u'\u044C', u'\u044D', u'\u044E', u'\u044F',
};

constexpr char16_t ToUnicode(unsigned char byte) {
  return byte < 0x80 ? char16_t(byte) : kHighHalf[byte - 0x80];
}

// The byte of every code point up to U+2122, the highest one the code page holds, "?" for one
// it lacks: one look-up per character, where a scan of the high half made each conversion of
// Cyrillic text slow.
inline constexpr char32_t kByteTableEnd = 0x2123;
inline constexpr auto kBytes = [] {
  std::array<unsigned char, kByteTableEnd> bytes{};
  bytes.fill('?');
  for (int i = 0; i < 0x80; ++i) bytes[std::size_t(i)] = static_cast<unsigned char>(i);
  for (int i = 0; i < 128; ++i)
    bytes[kHighHalf[std::size_t(i)]] = static_cast<unsigned char>(0x80 + i);
  return bytes;
}();

// The byte of a code point, or -1 when the code page has no such character.
constexpr int FromUnicode(char32_t cp) {
  if (cp >= kByteTableEnd || (kBytes[cp] == '?' && cp != '?')) return -1;
  return kBytes[cp];
}

}  // namespace cp1251

// Converts UTF-8 to Windows-1251; characters outside the code page become '?'.
AnsiString FromUtf8(std::string_view utf8);
AnsiString FromUtf16(std::u16string_view utf16);
// The lines of a UTF-16 text, each followed by CR LF: every line end (LF, U+2028 or U+2029)
// becomes CR LF, and the text after the last one is one more line.
AnsiString FromUtf16Lines(std::u16string_view utf16);
std::string ToUtf8(std::string_view ansi);
std::u16string ToUtf16(std::string_view ansi);

namespace detail {

template <std::size_t N>
struct Utf8Literal {
  char bytes[N]{};
  constexpr Utf8Literal(const char (&s)[N]) {
    for (std::size_t i = 0; i < N; ++i) bytes[i] = s[i];
  }
};

struct Converted {
  std::array<char, 512> bytes{};
  std::size_t size = 0;
};

template <std::size_t N>
consteval Converted ConvertLiteral(const Utf8Literal<N>& lit) {
  Converted out;
  std::size_t i = 0;
  while (i + 1 < N) {
    auto b = static_cast<unsigned char>(lit.bytes[i]);
    char32_t cp = 0;
    int extra = 0;
    if (b < 0x80) {
      cp = b;
    } else if ((b & 0xE0) == 0xC0) {
      cp = b & 0x1F;
      extra = 1;
    } else if ((b & 0xF0) == 0xE0) {
      cp = b & 0x0F;
      extra = 2;
    } else if ((b & 0xF8) == 0xF0) {
      cp = b & 0x07;
      extra = 3;
    } else
      throw "invalid UTF-8 in a literal";
    for (int k = 1; k <= extra; ++k) {
      if (i + k + 1 >= N + 1) throw "truncated UTF-8 in a literal";
      cp = (cp << 6) | (static_cast<unsigned char>(lit.bytes[i + k]) & 0x3F);
    }
    i += 1 + extra;
    int byte = cp1251::FromUnicode(cp);
    if (byte < 0) throw "character outside Windows-1251 in a literal";
    if (out.size >= out.bytes.size()) throw "literal too long";
    out.bytes[out.size++] = static_cast<char>(byte);
  }
  return out;
}

}  // namespace detail

// "Далее->"_a: a UTF-8 source literal turned into Windows-1251 bytes at compile time.
template <detail::Utf8Literal L>
AnsiString operator""_a() {
  static constexpr detail::Converted converted = detail::ConvertLiteral(L);
  return AnsiString(converted.bytes.data(), converted.size);
}

// Upper-casing by the Windows-1251 rules: Latin and Cyrillic letters, Ё and the other
// Cyrillic letters of the code page. A character whose capital the code page cannot hold
// (the micro sign) stays as it is.
char UpperChar(char c);
AnsiString UpperCase(std::string_view s);
// Upper-casing as UTF-16 (through the codec and Unicode rules), for comparisons that the
// programs make "as UTF-16".
std::u16string UpperCaseUtf16(std::string_view s);
// ASCII letters only (archive item names, media kinds).
AnsiString AsciiLowerCase(std::string_view s);
bool SameText(std::string_view a, std::string_view b);  // Windows-1251 rules, without case

// Removes every character of code 32 or less at both ends.
AnsiString Trim(std::string_view s);
AnsiString TrimLeft(std::string_view s);
AnsiString TrimRight(std::string_view s);

// 1-based position of needle in s, 0 when absent.
int Pos(std::string_view needle, std::string_view s);
// count characters from the 1-based index, clamped to the text.
AnsiString Copy(std::string_view s, int index, int count);

// The pieces of s between the separators, empty pieces dropped ("#a##b#" at '#' gives a, b).
std::vector<AnsiString> Split(std::string_view s, char separator);
AnsiString Join(const std::vector<AnsiString>& pieces, std::string_view separator);
// Every maximal run of the digits 0 to 9, in order ("a1b23" gives 1, 23).
std::vector<AnsiString> DigitRuns(std::string_view s);
bool Contains(std::string_view s, std::string_view needle);

// Russian collation of Windows-1251 text: other signs, then digits, then Latin letters, then
// Cyrillic letters in alphabet order (Ё after Е), all without regard to case; only texts equal
// in that order are told apart by case, a small letter first. Negative, 0 or positive.
int CollateRussian(std::string_view a, std::string_view b);

}  // namespace rtl

using rtl::operator""_a;
