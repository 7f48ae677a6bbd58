/*
 * Tests the Windows-1251 layer of rtl: conversion between code-page strings and UTF-8 or UTF-16,
 * the compile-time "_a" literal, the byte tables in rtl::cp1251, case mapping with SameText, and
 * small string helpers. A character that has no byte in the code page becomes a single '?'.
 */
#include "rtl/text.h"

#include <gtest/gtest.h>

namespace {

// All 256 byte values go through each Unicode form and come back unchanged, so every byte maps to
// its own code point.
TEST(Cp1251Codec, EveryByteSurvivesUtf8AndUtf16RoundTrips) {
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  EXPECT_EQ(rtl::FromUtf8(rtl::ToUtf8(all)), all);
  EXPECT_EQ(rtl::FromUtf16(rtl::ToUtf16(all)), all);
}

TEST(Cp1251Codec, LiteralConvertsAtCompileTime) {
  // The expected values are written as raw bytes, so this check does not itself rely on the "_a"
  // operator.
  EXPECT_EQ("Далее->"_a, std::string("\xC4\xE0\xEB\xE5\xE5->"));
  EXPECT_EQ("Ёё№"_a, std::string("\xA8\xB8\xB9"));
  EXPECT_EQ(""_a, std::string());
}

// Each character that cannot be mapped becomes exactly one '?': a three-byte CJK sequence, a stray
// invalid byte, or a two-unit surrogate pair.
TEST(Cp1251Codec, CharactersOutsideTheCodePageBecomeQuestionMarks) {
  EXPECT_EQ(rtl::FromUtf8("a\xE4\xB8\xAD"
                          "b"),
            "a?b");  // a CJK character
  EXPECT_EQ(rtl::FromUtf8("\xFF"
                          "x"),
            "?x");                                  // not UTF-8 at all
  EXPECT_EQ(rtl::FromUtf16(u"\U0001F600z"), "?z");  // a surrogate pair
}

TEST(Cp1251Codec, CodePointsOfTheTableRangeOutsideTheCodePageHaveNoByte) {
  int mapped = 0;
  // FromUnicode returns a negative value for a code point with no byte. Exactly 256 code points in
  // the scanned range map, and each maps back to its own code point, so the two tables are
  // inverses.
  for (char32_t cp = 0; cp < 0x2200; ++cp) {
    const int byte = rtl::cp1251::FromUnicode(cp);
    if (byte < 0) continue;
    ++mapped;
    EXPECT_EQ(rtl::cp1251::ToUnicode(static_cast<unsigned char>(byte)), cp) << int(cp);
  }
  EXPECT_EQ(mapped, 256);
  // Four code points with no byte become '?', and the real '?' stays as it is.
  EXPECT_EQ(rtl::FromUtf16(u"\u2028\u2029\u2123\uFFFD?"), "?????");
}

// Every line gets CRLF, including a last line that had no terminator. LF, U+2028 and U+2029 each
// end a line, and a final terminator adds no empty line. A lone CR is not a terminator: it stays a
// character of its line.
TEST(Cp1251Codec, LinesOfAUtf16TextEachEndWithCrLf) {
  const struct {
    std::u16string in;
    std::string out;
  } cases[] = {
      {u"", ""},
      {u"а", "\xE0\r\n"},
      {u"a\n", "a\r\n"},
      {u"\n", "\r\n"},
      {u"a\n\nb", "a\r\n\r\nb\r\n"},
      {u"a\u2029b\u2028", "a\r\nb\r\n"},  // Qt's paragraph and line separators
      {u"\U0001F600\rz", "?\rz\r\n"},     // a lone CR stays a character of its line
  };
  for (const auto& c : cases) EXPECT_EQ(rtl::FromUtf16Lines(c.in), c.out);
}

// Case mapping covers the non-Russian Cyrillic letters of the code page too. Digits and "№" stay
// unchanged.
TEST(Cp1251Case, UpperCaseFollowsTheCodePage) {
  struct Case {
    std::string in, out;
  } cases[] = {
      {"abc xyz", "ABC XYZ"},
      {"привет, ёж", "ПРИВЕТ, ЁЖ"},
      {"ђѓљњќћџўјґєїіѕ", "ЂЃЉЊЌЋЏЎЈҐЄЇІЅ"},
      {"123 №", "123 №"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(rtl::UpperCase(rtl::FromUtf8(c.in)), rtl::FromUtf8(c.out)) << c.in;
  EXPECT_TRUE(rtl::SameText(rtl::FromUtf8("Вопрос"), rtl::FromUtf8("вОПРОС")));
  EXPECT_FALSE(rtl::SameText("abc", "abd"));
}

// The micro sign's Unicode capital, Greek Mu, has no place in the code page: upper-cased
// either way it stays a micro sign, never "?", so it matches itself and not "?".
TEST(Cp1251Case, ACharacterWhoseCapitalTheCodePageLacksStaysAsItIs) {
  const rtl::AnsiString micro = rtl::FromUtf8("5 µм");
  EXPECT_EQ(rtl::UpperCase(micro), rtl::FromUtf8("5 µМ"));
  EXPECT_EQ(rtl::FromUtf16(rtl::UpperCaseUtf16(micro)), rtl::FromUtf8("5 µМ"));
  EXPECT_EQ(rtl::UpperCaseUtf16(micro), u"5 µМ");
  EXPECT_NE(rtl::UpperCaseUtf16(rtl::FromUtf8("5 ?м")), rtl::UpperCaseUtf16(micro));
  EXPECT_TRUE(rtl::SameText(micro, rtl::FromUtf8("5 µМ")));
}

TEST(TextHelpers, TrimPosCopy) {
  // Trim removes every leading and trailing character up to and including space, such as tab, CR,
  // LF and \x01. Inner spaces stay.
  EXPECT_EQ(rtl::Trim(" \t\x01 a b \r\n"), "a b");
  EXPECT_EQ(rtl::Trim("   "), "");
  // Pos counts from 1 and returns 0 when nothing is found.
  EXPECT_EQ(rtl::Pos("=", "a=b=c"), 2);
  EXPECT_EQ(rtl::Pos("x", "abc"), 0);
  // Copy(s, index, count) counts from 1. A count past the end stops at the end, index 0 acts like
  // 1, and an index past the length gives "".
  EXPECT_EQ(rtl::Copy("abcdef", 2, 3), "bcd");
  EXPECT_EQ(rtl::Copy("abcdef", 5, 100), "ef");
  EXPECT_EQ(rtl::Copy("abcdef", 0, 2), "ab");
  EXPECT_EQ(rtl::Copy("abcdef", 7, 1), "");
}

// Split skips the empty pieces left by leading, repeated or trailing separators. Join keeps empty
// pieces, so "a", "", "b" gives two separators in a row.
TEST(TextHelpers, SplitDropsEmptyPiecesAndJoinPutsSeparatorsBetween) {
  using V = std::vector<std::string>;
  struct Case {
    const char* in;
    char sep;
    V pieces;
  } cases[] = {
      {"a#b#c", '#', {"a", "b", "c"}},
      {"##a###b#", '#', {"a", "b"}},
      {"", '#', {}},
      {"###", '#', {}},
      {"a&b", '#', {"a&b"}},
      {"1-2", '-', {"1", "2"}},
  };
  for (const auto& c : cases) EXPECT_EQ(rtl::Split(c.in, c.sep), c.pieces) << c.in;
  EXPECT_EQ(rtl::Join({"a", "", "b"}, "#"), "a##b");
  EXPECT_EQ(rtl::Join({}, "#"), "");
}

// Each longest run of ASCII digits is one piece, with its leading zeros kept. A sign or decimal
// point only separates runs, so "-4.25" gives "4" and "25".
TEST(TextHelpers, EveryRunOfDigitsIsOneNumber) {
  using V = std::vector<std::string>;
  struct Case {
    const char* in;
    V runs;
  } cases[] = {
      {"1,3", {"1", "3"}}, {"1 3", {"1", "3"}},    {"a1b3", {"1", "3"}},
      {"12", {"12"}},      {"x007y", {"007"}},     {"", {}},
      {"abc", {}},         {"-4.25", {"4", "25"}},
  };
  for (const auto& c : cases) EXPECT_EQ(rtl::DigitRuns(c.in), c.runs) << c.in;
  EXPECT_TRUE(rtl::Contains("Вопрос № 3 = верно"_a, " верно"_a));
  // Contains compares case-sensitively, so a capital "Н" does not match a lower-case "н".
  EXPECT_FALSE(rtl::Contains("Неверно"_a, "неверно"_a));
}

}  // namespace
