/*
 * Checks the time, date and random-number helpers of rtl and the locale-dependent part of
 * FormatFloat. Now reads a clock source and Random draws from a generator, and a test can replace
 * either for the whole process. Each test that swaps the locale, the clock source or the generator
 * puts the default back before it ends.
 */
#include "rtl/clock.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <vector>

#include "rtl/convert.h"

namespace {

// Runs a test under a named locale and puts the C locale back afterwards.
class LocaleTest : public testing::Test {
 protected:
  // A failed assertion here ends only Use, not the test; the calling test goes on, already marked
  // as failed.
  void Use(const char* name) {
    ASSERT_NE(std::setlocale(LC_ALL, name), nullptr)
        << name << " is missing; run scripts/install-deps";
  }
  void TearDown() override { std::setlocale(LC_ALL, "C"); }
};

TEST_F(LocaleTest, SeparatorsFollowTheLocale) {
  struct Case {
    const char* locale;
    const char* grade;
    const char* time;
  } cases[] = {
      {"C", "4.15", "09:05:07"},
      {"ru_RU.UTF-8", "4,15", "09:05:07"},
  };
  for (const auto& c : cases) {
    Use(c.locale);
    // 415 / 100.0L gives 4.15, which prints with a point under C and with a comma under
    // ru_RU.UTF-8.
    EXPECT_EQ(rtl::FormatFloat("0.00", 415 / 100.0L), c.grade) << c.locale;
    EXPECT_EQ(rtl::TimeText({2011, 3, 5, 9, 5, 7, 0}), c.time) << c.locale;
  }
}

TEST_F(LocaleTest, FormatFloatGivesTheAskedDecimals) {
  Use("ru_RU.UTF-8");
  struct Case {
    const char* format;
    long double value;
    const char* text;
  } cases[] = {
      {"0.00", 4.5L, "4,50"},
      {"0.00", 0.0L, "0,00"},
      {"0.00", 0.25L / 100, "0,00"},
      {"0.00", 5.0L * 83 / 100, "4,15"},
      {"0.00", 1234.5L, "1234,50"},
      {"0.00", -2.0L, "-2,00"},
      {"0.00", 0.999L, "1,00"},
      {"0.00", 4.145L, "4,15"},
      {"0.00", 99.995L, "100,00"},
      {"0.00", -0.001L, "0,00"},
      {"0.00", 1e-30L, "0,00"},
      {"0", 2.5L, "3"},
      {"0", 0.4L, "0"},
      {"0.0", 7.25L, "7,3"},
      {"0.00", 123456789.0L, "123456789,00"},
  };
  // A half rounds up here, so 2.5 with "0" gives 3 and 7.25 with "0.0" gives 7,3, unlike
  // RoundHalfEven. A value that rounds to zero prints with no minus sign, as -0.001 gives 0,00.
  for (const auto& c : cases) EXPECT_EQ(rtl::FormatFloat(c.format, c.value), c.text) << c.text;
}

// Both functions ignore the time of day. CompareDate gives zero, a negative number or a positive
// number as the first day equals, comes before or comes after the second.
TEST(Dates, DateTextAndComparisonByDay) {
  EXPECT_EQ(rtl::DateText({2011, 3, 5, 23, 59, 59, 0}), "05.03.2011");
  EXPECT_EQ(rtl::DateText({2026, 12, 31, 0, 0, 0, 0}), "31.12.2026");
  rtl::TDateTime morning{2026, 3, 7, 8, 0, 0, 0}, evening{2026, 3, 7, 22, 30, 0, 0};
  EXPECT_EQ(rtl::CompareDate(morning, evening), 0);
  EXPECT_LT(rtl::CompareDate(morning, {2026, 3, 8, 0, 0, 0, 0}), 0);
  EXPECT_GT(rtl::CompareDate(morning, {2025, 12, 31, 23, 0, 0, 0}), 0);
}

// TZ is set to UTC so that the fixed instant gives the same day and hour on any machine.
TEST(Clock, NowComesFromTheReplaceableSource) {
  setenv("TZ", "UTC", 1);
  tzset();
  // 2011-03-05 09:05:07.250 UTC
  std::chrono::system_clock::time_point fixed{std::chrono::milliseconds(1299315907250LL)};
  rtl::SetClockSource([fixed] { return fixed; });
  rtl::TDateTime now = rtl::Now();
  rtl::SetClockSource({});
  EXPECT_EQ(rtl::DateText(now), "05.03.2011");
  EXPECT_EQ(rtl::TimeText(now), "09:05:07");
  EXPECT_EQ(now.millisecond, 250);
  EXPECT_GE(rtl::Now().year, 2024);
}

// Replays its values in turn and starts over after the last. Next reduces each value modulo the
// range, so with 3, 1, 4 a draw from 3 gives 4 % 3 = 1.
class Sequence : public rtl::RandomGenerator {
 public:
  explicit Sequence(std::vector<int> values) : values_(std::move(values)) {}
  void Reseed(std::uint64_t) override { next_ = 0; }
  int Next(int range) override { return values_[next_++ % values_.size()] % range; }

 private:
  std::vector<int> values_;
  std::size_t next_ = 0;
};

TEST(RandomGenerator, TestsCanFixTheSequence) {
  auto previous = rtl::SetRandomGenerator(std::make_unique<Sequence>(std::vector<int>{3, 1, 4}));
  // Randomize reseeds the installed generator, so Sequence starts its list again.
  rtl::Randomize();
  EXPECT_EQ(rtl::Random(10), 3);
  EXPECT_EQ(rtl::Random(10), 1);
  EXPECT_EQ(rtl::Random(3), 1);
  rtl::Randomize();
  EXPECT_EQ(rtl::Random(10), 3);
  rtl::SetRandomGenerator(std::move(previous));
}

// With the clock fixed, both Randomize calls give the generator the same seed, so the two runs of
// draws must match.
TEST(RandomGenerator, DefaultOneRepeatsForTheSameClockAndStaysInRange) {
  std::chrono::system_clock::time_point fixed{std::chrono::seconds(1000)};
  rtl::SetClockSource([fixed] { return fixed; });
  std::vector<int> first, second;
  rtl::Randomize();
  for (int i = 0; i < 50; ++i) first.push_back(rtl::Random(7));
  rtl::Randomize();
  for (int i = 0; i < 50; ++i) second.push_back(rtl::Random(7));
  rtl::SetClockSource({});
  EXPECT_EQ(first, second);
  for (int v : first) EXPECT_TRUE(v >= 0 && v < 7) << v;
  EXPECT_EQ(rtl::Random(0), 0);
}

}  // namespace
