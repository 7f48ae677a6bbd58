// The ratio lines of the benchmark programs give the median of the pairs' ratios, each pair
// timing both sides one right after the other.
#include "ratios.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Each repetition takes the next of the given times, in milliseconds.
void Timed(benchmark::State& state, std::vector<double> times, size_t* next) {
  for (auto _ : state) state.SetIterationTime(times[(*next)++ % times.size()] / 1e3);
}

TEST(Ratios, MedianOfThePairsRatiosNotTheRatioOfMedians) {
  size_t ours = 0, theirs = 0;
  benchmark::RegisterBenchmark("ours", Timed, std::vector<double>{10, 40, 30}, &ours)
      ->UseManualTime()
      ->Iterations(1);
  benchmark::RegisterBenchmark("theirs", Timed, std::vector<double>{5, 40, 10}, &theirs)
      ->UseManualTime()
      ->Iterations(1);
  char program[] = "ratios_test";
  char repetitions[] = "--benchmark_repetitions=3";
  char* argv[] = {program, repetitions};
  testing::internal::CaptureStdout();
  const char* const suffix = "/iterations:1/manual_time";
  bench::RunAndPrintRatios(
      2, argv,
      {{"pair", std::string("ours") + suffix, std::string("theirs") + suffix, "reference", 0}});
  const std::string printed = testing::internal::GetCapturedStdout();
  EXPECT_EQ(ours, 3u);
  EXPECT_NE(printed.find("  pair                                   2.00x against reference"),
            std::string::npos)
      << printed;
  // The pairs' ratios 2, 1 and 3 lie within 50% of their median; the median times are 30 and 10
  // (whose ratio, 3, is not what is printed).
  EXPECT_NE(printed.find("(+-50%; 30000000.000 / 10000000.000 ns)"), std::string::npos) << printed;
}

}  // namespace
