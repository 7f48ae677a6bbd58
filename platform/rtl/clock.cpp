/*
 * Keeps the programs' clock and random generator as replaceable process-wide objects behind one
 * mutex, g_mutex, which every public function here takes. The clock source and the generator are
 * function-local statics, built at first use. NowPoint copies the source under the lock and calls
 * it outside. Randomize reads the clock before it takes the lock, since NowPoint takes the same
 * non-recursive mutex.
 */
#include "clock.h"

#include <langinfo.h>

#include <cstdio>
#include <ctime>
#include <mutex>
#include <random>
#include <string_view>
#include <tuple>

namespace rtl {
namespace {

std::mutex g_mutex;

ClockSource& Clock() {
  static ClockSource source;
  return source;
}

class DefaultGenerator : public RandomGenerator {
 public:
  void Reseed(std::uint64_t seed) override { engine_.seed(seed); }
  int Next(int range) override {
    // uniform_int_distribution needs its lower bound no greater than its upper, and (0, -1) would
    // break that.
    if (range <= 0) return 0;
    return std::uniform_int_distribution<int>(0, range - 1)(engine_);
  }

 private:
  // Seeded from random_device, so runs differ until Reseed or Randomize fixes the sequence.
  std::mt19937_64 engine_{std::random_device{}()};
};

std::unique_ptr<RandomGenerator>& Generator() {
  static std::unique_ptr<RandomGenerator> generator = std::make_unique<DefaultGenerator>();
  return generator;
}

AnsiString TwoDigits(int v) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d", v);
  return buf;
}

}  // namespace

void SetClockSource(ClockSource source) {
  std::lock_guard lock(g_mutex);
  Clock() = std::move(source);
}

std::chrono::system_clock::time_point NowPoint() {
  ClockSource source;
  {
    std::lock_guard lock(g_mutex);
    // The copy lets the source run without the lock, so a source that calls SetClockSource or
    // NowPoint itself does not deadlock.
    source = Clock();
  }
  return source ? source() : std::chrono::system_clock::now();
}

TDateTime ToLocal(std::chrono::system_clock::time_point point) {
  using namespace std::chrono;
  auto ms = duration_cast<milliseconds>(point.time_since_epoch()).count();
  std::time_t seconds = static_cast<std::time_t>(ms / 1000);
  int millis = static_cast<int>(ms % 1000);
  // The division and remainder truncate toward zero, so points before the epoch are moved one
  // second back: -1500 ms gives seconds -1 and millis -500, then -2 and 500.
  if (millis < 0) {
    millis += 1000;
    --seconds;
  }
  std::tm tm{};
  localtime_r(&seconds, &tm);
  // tm_year counts from 1900 and tm_mon from 0.
  return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, millis};
}

TDateTime Now() { return ToLocal(NowPoint()); }

AnsiString DateText(const TDateTime& d) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02d.%02d.%04d", d.day, d.month, d.year);
  return buf;
}

AnsiString TimeSeparator() {
  std::string_view format = nl_langinfo(T_FMT);
  // %T and %R stand for %H:%M:%S and %H:%M.
  for (std::size_t i = 0; i + 1 < format.size(); ++i) {
    if (format[i] != '%') continue;
    char c = format[i + 1];
    if (c == 'T' || c == 'R') return ":";
    // The hour conversion's following text, up to the next %, is the separator: "%H.%M" gives ".".
    // A format with no such text falls through to ":".
    if (c == 'H' || c == 'I' || c == 'k' || c == 'l') {
      std::size_t end = format.find('%', i + 2);
      if (end != std::string_view::npos && end > i + 2)
        return FromUtf8(format.substr(i + 2, end - i - 2));
    }
    // Skips the conversion letter, so the second % of "%%" is not read as the start of a
    // conversion.
    ++i;
  }
  return ":";
}

AnsiString TimeText(const TDateTime& d) {
  AnsiString sep = TimeSeparator();
  return TwoDigits(d.hour) + sep + TwoDigits(d.minute) + sep + TwoDigits(d.second);
}

int CompareDate(const TDateTime& a, const TDateTime& b) {
  auto ka = std::tie(a.year, a.month, a.day);
  auto kb = std::tie(b.year, b.month, b.day);
  // Tuples compare year, then month, then day; the time fields are never looked at.
  return ka < kb ? -1 : ka == kb ? 0 : 1;
}

std::unique_ptr<RandomGenerator> SetRandomGenerator(std::unique_ptr<RandomGenerator> generator) {
  std::lock_guard lock(g_mutex);
  if (!generator) generator = std::make_unique<DefaultGenerator>();
  std::swap(generator, Generator());
  // After the swap, generator holds the replaced one, which the caller now owns.
  return generator;
}

void Randomize() {
  auto now = NowPoint();
  std::lock_guard lock(g_mutex);
  Generator()->Reseed(static_cast<std::uint64_t>(now.time_since_epoch().count()));
}

int Random(int range) {
  std::lock_guard lock(g_mutex);
  return Generator()->Next(range);
}

}  // namespace rtl
