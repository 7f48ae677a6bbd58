// What every benchmark program prints: for each pair of the library and its reference, the
// ratio of their times. The two sides are timed one right after the other, in pairs repeated
// with the order inside a pair alternating, so that both sides meet the same state of the
// machine (caches, clock speed, other load) whatever ran before; the ratio is the median of the
// pairs' ratios.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

namespace bench {

// The median (the mean of the middle two of an even count); 0 for none.
inline double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const size_t half = v.size() / 2;
  return v.size() % 2 ? v[half] : (v[half - 1] + v[half]) / 2;
}

// The largest distance of a value from the median, as a fraction of the median.
inline double Spread(const std::vector<double>& v) {
  const double median = Median(v);
  if (v.empty() || median <= 0) return 0;
  const auto [low, high] = std::minmax_element(v.begin(), v.end());
  return std::max(median - *low, *high - median) / median;
}

// Keeps the time of the last run and prints the machine's context once.
class PairReporter : public benchmark::ConsoleReporter {
 public:
  bool ReportContext(const Context& context) override {
    if (reported_context_) return true;
    reported_context_ = true;
    return ConsoleReporter::ReportContext(context);
  }
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Iteration) continue;
      time_ = run.error_occurred ? 0 : run.GetAdjustedRealTime();
      unit_ = benchmark::GetTimeUnitString(run.time_unit);
      if (run.error_occurred)
        std::printf("%s: %s\n", run.benchmark_name().c_str(), run.error_message.c_str());
    }
  }

  // The time of one run of the benchmark of that name, in its unit; 0 when it did not run.
  double Time(const std::string& name) {
    time_ = 0;
    static const std::regex special(R"([.^$|()\[\]{}*+?\\])");
    const std::string exact = "^" + std::regex_replace(name, special, R"(\$&)") + "$";
    return benchmark::RunSpecifiedBenchmarks(this, exact) ? time_ : 0;
  }
  const char* unit() const { return unit_; }

 private:
  bool reported_context_ = false;
  double time_ = 0;
  const char* unit_ = "";
};

struct Ratio {
  std::string label;      // what is compared, with its size
  std::string ours;       // benchmark name of the library's side
  std::string reference;  // benchmark name of the reference
  std::string against;    // the reference as it is named in the line
  double goal;            // largest acceptable ratio, 0 for none
};

// Whether a benchmark name passes the command line's filter, read as the library reads it: an
// extended regular expression, negated by a leading '-'.
inline bool Selected(const std::string& name) {
  std::string filter = benchmark::GetBenchmarkFilter();
  if (filter.empty() || filter == "all") return true;
  const bool negated = filter[0] == '-';
  if (negated) filter.erase(0, 1);
  return std::regex_search(name, std::regex(filter, std::regex::extended)) != negated;
}

// Runs the pairs of the ratios that the filter selects (either side may be named) and prints
// one line per ratio. --benchmark_repetitions gives the number of pairs (7 unless the command
// line says otherwise); each run lasts at least 0.1 s unless --benchmark_min_time says
// otherwise.
inline int RunAndPrintRatios(int argc, char** argv, const std::vector<Ratio>& ratios) {
  std::vector<std::string> args(argv, argv + argc);
  int pairs = 7;
  const std::string repetitions = "--benchmark_repetitions=", min_time = "--benchmark_min_time";
  for (std::string& a : args) {
    if (a.rfind(repetitions, 0) != 0) continue;
    pairs = std::max(1, std::atoi(a.c_str() + repetitions.size()));
    a = repetitions + "1";
  }
  if (std::none_of(args.begin(), args.end(),
                   [&](const std::string& a) { return a.rfind(min_time, 0) == 0; }))
    args.insert(args.begin() + 1, min_time + "=0.1");
  args.insert(args.begin() + 1, repetitions + "1");
  std::vector<char*> pointers;
  for (std::string& a : args) pointers.push_back(a.data());
  int count = static_cast<int>(pointers.size());
  benchmark::Initialize(&count, pointers.data());

  PairReporter reporter;
  bool first_line = true;
  for (const Ratio& ratio : ratios) {
    if (!Selected(ratio.ours) && !Selected(ratio.reference)) continue;
    std::vector<double> ours, theirs, quotients;
    for (int i = 0; i < pairs; ++i) {
      const bool ours_first = i % 2 == 0;
      const double first = reporter.Time(ours_first ? ratio.ours : ratio.reference);
      const double second = reporter.Time(ours_first ? ratio.reference : ratio.ours);
      const double mine = ours_first ? first : second, other = ours_first ? second : first;
      if (mine <= 0 || other <= 0) break;
      ours.push_back(mine);
      theirs.push_back(other);
      quotients.push_back(mine / other);
    }
    if (quotients.empty()) continue;
    const double median = Median(quotients);
    if (first_line)
      std::printf(
          "\ntime / reference time (median of %d pairs; largest spread of a pair's"
          " ratio; median times):\n",
          pairs);
    first_line = false;
    std::printf("  %-36s %6.2fx against %-22s (+-%2.0f%%; %9.3f / %9.3f %s)", ratio.label.c_str(),
                median, ratio.against.c_str(), 100 * Spread(quotients), Median(ours),
                Median(theirs), reporter.unit());
    if (ratio.goal > 0)
      std::printf(" goal <= %.2fx%s", ratio.goal, median <= ratio.goal ? "" : " MISSED");
    std::printf("\n");
    std::fflush(stdout);
  }
  benchmark::Shutdown();
  return 0;
}

}  // namespace bench
