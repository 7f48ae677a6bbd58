// What every benchmark program prints after its runs: for each pair of the library and its
// reference, the ratio of their median times over the repetitions, with how far the repetitions
// of each side spread around their median.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace bench {

// The time of every repetition of every benchmark, by name.
class Repetitions {
 public:
  void Add(const std::string& name, double time) { times_[name].push_back(time); }

  // The median of the repetitions (the mean of the middle two of an even count); 0 for none.
  double Median(const std::string& name) const {
    std::vector<double> t = Sorted(name);
    if (t.empty()) return 0;
    const size_t half = t.size() / 2;
    return t.size() % 2 ? t[half] : (t[half - 1] + t[half]) / 2;
  }

  // The largest distance of a repetition from the median, as a fraction of the median.
  double Spread(const std::string& name) const {
    const std::vector<double> t = Sorted(name);
    const double median = Median(name);
    if (t.empty() || median <= 0) return 0;
    return std::max(median - t.front(), t.back() - median) / median;
  }

 private:
  std::vector<double> Sorted(const std::string& name) const {
    const auto found = times_.find(name);
    if (found == times_.end()) return {};
    std::vector<double> t = found->second;
    std::sort(t.begin(), t.end());
    return t;
  }
  std::map<std::string, std::vector<double>> times_;
};

// Shows only the summaries of repeated runs and keeps every repetition's time.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    std::vector<Run> shown;
    for (const Run& run : runs) {
      if (run.run_type == Run::RT_Iteration) {
        repetitions_.Add(run.benchmark_name(), run.GetAdjustedRealTime());
        if (run.repetitions <= 1) shown.push_back(run);
      } else {
        shown.push_back(run);
      }
    }
    ConsoleReporter::ReportRuns(shown);
  }
  const Repetitions& repetitions() const { return repetitions_; }

 private:
  Repetitions repetitions_;
};

struct Ratio {
  std::string label;      // what is compared, with its size
  std::string ours;       // benchmark name of the library's side
  std::string reference;  // benchmark name of the reference
  std::string against;    // the reference as it is named in the line
  double goal;            // largest acceptable ratio, 0 for none
};

// Runs the registered benchmarks, each repeated 5 times for at least 0.1 s unless the command
// line says otherwise, and prints one line per ratio.
inline int RunAndPrintRatios(int argc, char** argv, const std::vector<Ratio>& ratios) {
  std::vector<char*> args(argv, argv + argc);
  std::string defaults[] = {"--benchmark_repetitions=5", "--benchmark_min_time=0.1"};
  for (std::string& flag : defaults) {
    const std::string name = flag.substr(0, flag.find('='));
    if (std::none_of(args.begin(), args.end(),
                     [&](const char* a) { return std::string(a).rfind(name, 0) == 0; }))
      args.insert(args.begin() + 1, flag.data());
  }
  int count = static_cast<int>(args.size());
  benchmark::Initialize(&count, args.data());
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const Repetitions& r = reporter.repetitions();
  std::printf("\nzandril time / reference time (medians; largest spread of a repetition):\n");
  for (const Ratio& ratio : ratios) {
    const double ours = r.Median(ratio.ours), theirs = r.Median(ratio.reference);
    if (ours <= 0 || theirs <= 0) continue;
    std::printf("  %-36s %6.2fx against %-22s (+-%2.0f%%, +-%2.0f%%)", ratio.label.c_str(),
                ours / theirs, ratio.against.c_str(), 100 * r.Spread(ratio.ours),
                100 * r.Spread(ratio.reference));
    if (ratio.goal > 0)
      std::printf(" goal <= %.2fx%s", ratio.goal, ours / theirs <= ratio.goal ? "" : " MISSED");
    std::printf("\n");
  }
  benchmark::Shutdown();
  return 0;
}

}  // namespace bench
