// The clock and the random generator of the programs, both replaceable so that tests fix
// dates and shuffles.
#pragma once

#include <chrono>
#include <functional>
#include <memory>

#include "rtl/text.h"

namespace rtl {

// A local date and time of day.
struct TDateTime {
  int year = 1899, month = 12, day = 30;
  int hour = 0, minute = 0, second = 0, millisecond = 0;
};

using ClockSource = std::function<std::chrono::system_clock::time_point()>;
// Replaces the clock; an empty source restores the system clock.
void SetClockSource(ClockSource source);
std::chrono::system_clock::time_point NowPoint();
// NowPoint() in local time.
TDateTime Now();
TDateTime ToLocal(std::chrono::system_clock::time_point point);

// "dd.mm.yyyy" (5 March 2011 gives 05.03.2011).
AnsiString DateText(const TDateTime& d);
// Two-digit 24-hour hours, minutes and seconds joined by the locale's time separator.
AnsiString TimeText(const TDateTime& d);
// The separator of hours and minutes in the process locale's time format (LC_TIME): ":" under
// ru_RU.UTF-8 and C.
AnsiString TimeSeparator();
// Compares the days only: negative, 0 or positive.
int CompareDate(const TDateTime& a, const TDateTime& b);

// The one pseudo-random generator. The shells reseed it from the clock before each use.
class RandomGenerator {
 public:
  virtual ~RandomGenerator() = default;
  virtual void Reseed(std::uint64_t seed) = 0;
  // Uniform over 0 .. range - 1; 0 when range is 0 or less.
  virtual int Next(int range) = 0;
};

// Replaces the generator; null restores the default one. Returns the one replaced.
std::unique_ptr<RandomGenerator> SetRandomGenerator(std::unique_ptr<RandomGenerator> generator);
// Reseeds the generator from NowPoint().
void Randomize();
int Random(int range);

}  // namespace rtl
