/*
 * Checks the rtl conversions between integers and text, the rounding helpers and the formats
 * FormatFloat refuses. Every StrToInt case also runs through StrToIntDef, which must return its
 * default, 777 here, wherever StrToInt throws.
 */
#include "rtl/convert.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

TEST(IntegerText, AcceptsTheIntegerFormsAndRefusesTheRest) {
  struct Case {
    const char* text;
    std::optional<int> value;
  } cases[] = {
      {"42", 42},
      {"  -17", -17},
      {"+5", 5},
      {"$1E", 30},
      {"0x1e", 30},
      {"0X1F", 31},
      {"-$10", -16},
      {"$FFFFFFFF", -1},
      {"2147483647", 2147483647},
      {"-2147483648", -2147483647 - 1},
      {"", std::nullopt},
      {"   ", std::nullopt},
      {"5 ", std::nullopt},
      {"\t5", std::nullopt},
      {"1.5", std::nullopt},
      {"abc", std::nullopt},
      {"$", std::nullopt},
      {"0x", std::nullopt},
      {"-", std::nullopt},
      {"2147483648", std::nullopt},
      {"-2147483649", std::nullopt},
      {"$100000000", std::nullopt},
      {"1E", std::nullopt},
      {"- 5", std::nullopt},
      {"x10", std::nullopt},
  };
  // Leading blanks, a sign and the hexadecimal prefixes $ and 0x are taken. Trailing blanks, tabs
  // and decimal values outside int are refused. Eight hex digits wrap, so $FFFFFFFF gives -1, but
  // nine are refused.
  for (const auto& c : cases) {
    if (c.value) {
      EXPECT_EQ(rtl::StrToInt(c.text), *c.value) << c.text;
    } else {
      EXPECT_THROW(rtl::StrToInt(c.text), rtl::EConvertError) << c.text;
    }
    EXPECT_EQ(rtl::StrToIntDef(c.text, 777), c.value.value_or(777)) << c.text;
  }
}

// Unlike StrToInt, this refuses even a leading blank and any hexadecimal prefix.
TEST(IntegerText, StrictDecimalFormTakesOnlySignAndDigits) {
  EXPECT_EQ(rtl::StrToIntDecimal("-12"), -12);
  EXPECT_EQ(rtl::StrToIntDecimal("+7"), 7);
  for (const char* bad : {"", " 1", "$10", "0x10", "1 ", "99999999999"})
    EXPECT_THROW(rtl::StrToIntDecimal(bad), rtl::EConvertError) << bad;
}

TEST(IntegerText, ErrorMessageNamesTheText) {
  try {
    rtl::StrToInt("abc");
    FAIL();
  } catch (const rtl::Exception& e) {
    EXPECT_EQ(e.Message(), "'abc' is not a valid integer value");
  }
}

TEST(IntegerText, IntToStrAndTruncatingDivision) {
  EXPECT_EQ(rtl::IntToStr(0), "0");
  EXPECT_EQ(rtl::IntToStr(-905), "-905");
  EXPECT_EQ(rtl::IntToStr(9000000000LL), "9000000000");
  // TruncDiv truncates toward zero: -7 / 2 gives -3, not -4.
  EXPECT_EQ(rtl::TruncDiv(250, 3), 83);
  EXPECT_EQ(rtl::TruncDiv(-7, 2), -3);
  EXPECT_THROW(rtl::TruncDiv(1, 0), rtl::EDivByZero);
}

// Only exact halves go to the even neighbour. 2.4999 and 2.5001 round to the nearest as usual, and
// -2.5 gives -2.
TEST(Rounding, HalvesGoToTheEvenNeighbour) {
  struct Case {
    long double in;
    long long out;
  } cases[] = {
      {12.5L, 12},
      {37.5L, 38},
      {62.5L, 62},
      {1.5L, 2},
      {0.5L, 0},
      {2.4999L, 2},
      {2.5001L, 3},
      {-2.5L, -2},
      {-3.5L, -4},
      {-0.4L, 0},
      {100.0L, 100},
      {200.0L / 3.0L, 67},
      {50.0L / 3.0L * 3.0L, 50},
  };
  for (const auto& c : cases)
    EXPECT_EQ(rtl::RoundHalfEven(c.in), c.out) << static_cast<double>(c.in);
}

// Seconds are padded with a blank to two places and minutes are not padded, so 125 seconds become
// 2 minutes and 5 seconds, "2 :  5".
TEST(Countdown, MinutesAndBlankPaddedSeconds) {
  EXPECT_EQ(rtl::CountdownText(600), "10 :  0");
  EXPECT_EQ(rtl::CountdownText(125), "2 :  5");
  EXPECT_EQ(rtl::CountdownText(59), "0 : 59");
  EXPECT_EQ(rtl::CountdownText(6000), "100 :  0");
  EXPECT_EQ(rtl::CountdownText(std::int64_t{2147483647} * 60 + 7), "2147483647 :  7");
}

TEST(FormatFloat, RefusesFormatsItDoesNotKnow) {
  for (const char* bad : {"", "0.", "#.##", "0.0#", "00"})
    EXPECT_THROW(rtl::FormatFloat(bad, 1.0L), rtl::EConvertError) << bad;
}

}  // namespace
